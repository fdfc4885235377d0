#pragma once

#include "ShadowDialogBase.h"

#include <QButtonGroup>
#include <QSize>

#include <functional>
#include <memory>

class AudioInputSourceProperty;
class QAbstractButton;
class QComboBox;
class Ui_CSystemSettingWindow;
class VideoEncodeParam;

// Shows or hides the settings dialog's video bitrate row; set only while a
// settings dialog exists.
extern std::function<void(bool)> g_settingResizeCallback;

// The system settings dialog, and the appliers that push the stored
// settings into the engine without it.
class CSystemSettingWindow : public ShadowDialogBase
{
    Q_OBJECT

public:
    explicit CSystemSettingWindow(QWidget* parent = nullptr);
    ~CSystemSettingWindow() override;

    // Locks the encoder controls while the stream is live.
    void setLiveState(bool live);

    // Binds the standard microphone and speaker sources to the first real
    // device when none is current, and applies the system-sound capture and
    // the noise suppression.
    static void applyAudioDevices();
    static void applyDesktopOptimization();
    // The stored output size becomes the engine's output and canvas size,
    // and the stored frame rate its rate.
    static void applyResolution();
    static void applyRecording();
    static void applyEncoderDefaults();
    // Re-binds or switches off the standard audio sources after a device change.
    static void refreshAudioDevices();
    // Rate control and video bitrate for the stored output size.
    static void applyVideoEncodeParam();
    // "Encoder/QP" when it lies in 1 to 49, else 33.
    static int encoderQP();
    static int maxBitrateForResolution(const QString& resolution);

    // The choices of the lists and shape buttons; the lists' activated(int)
    // and the shape group's buttonClicked reach them.
    void on_comboBox_mic_activated(int index, bool isLoad = false);
    void on_comboBox_speaker_activated(int index, bool isLoad = false);
    void on_buttonGroup_buttonToggled(QAbstractButton* button);
    // No field of the form is named so; it does nothing.
    void on_llineEdit_cx_textChanged(const QString& text);

signals:
    void closeWidget();

public slots:
    void on_comboBox_Abitrate_activated(int index);
    void on_comboBox_samplerate_activated(int index);
    void on_comboBox_channel_activated(int index);
    void on_lineEdit_Vbitrate_textChanged(const QString& text);
    void on_comboBox_resolution_activated(int index);
    void on_lineEdit_path_returnPressed();
    void on_pushButton_select_clicked();
    void on_checkBox_isSave_stateChanged(int state);
    void on_audioOffsetBtn_clicked();
    void videoDeviceActive();
    void on_lineEdit_cy_textChanged(const QString& text);
    void on_checkBox_optimization_stateChanged(int state);
    void slotUpdateAudioDevice();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape and every other dismissal take the close path with its checks.
    void reject() override;

private:
    void resizeForBitrateRow(bool show);
    void initDesktopOptimization();
    void initVideoRatio();
    void initRecording();
    void initAudioBitrate();
    void initSampleRate();
    void initAudioChannels();
    void fillMicList();
    void fillSpeakerList();
    // Lists a device unless it is a "default" entry; the walk goes on.
    bool addDevice(QComboBox* list, const char* name, const char* id);
    void selectDevice(QComboBox* list, const QString& id);
    void selectResolution();
    void fillResolutionList();
    void initVideoBitrate();
    void initFrameRate();
    void initDocumentOption();
    void logSettings();
    // "EncodeParam/CustomResolution", or the size of the screen showing the
    // dialog when none is stored.
    QString storedCustomResolution() const;
    void fillCustomFields(const QString& resolution);

    // Helpers shared by the appliers and the dialog.
    static QVariant setting(const QString& key, const QVariant& defaultValue);
    static void store(const QString& key, const QVariant& value);
    // The stored output size as text: the custom size for the "custom"
    // shape, else the listed one.
    static QString storedResolution();
    // "EncodeParam/FrameRate" when the dialog offers it (2 to 30), else 15.
    static int storedFrameRate();
    // Width before the first "x", height between the first and second; 0
    // for a side that is not a number.
    static QSize resolutionSides(const QString& resolution);
    // Entries named "default" in any case are never listed or bound.
    static bool isDefaultDevice(const char* name);
    // Constant-QP encoding for screen sharing: QP record, rate control 3,
    // key frames every 10 s, preset "superfast".
    static void setDesktopEncoding(VideoEncodeParam& param);

    Ui_CSystemSettingWindow* ui;
    QString cameraSourceName;
    QButtonGroup buttonGroup;
    int lastResolutionIndex = -1;
    std::shared_ptr<VideoEncodeParam> encodeParam;
    std::shared_ptr<AudioInputSourceProperty> micProperty;
    bool m_closing = false;
};
