#pragma once

#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QWidget>

class QCheckBox;
class QSlider;

// One row of the volume strip: a mute box and a volume slider whose filled
// part shows the source's level. The microphone row runs to 110 and can be
// boosted by up to 90 more from the keyboard.
class VolControl : public QWidget
{
    Q_OBJECT

public:
    VolControl(const char* sourceName, bool documentMode, QWidget* parent = nullptr);

    // Shows an engine volume in percent and applies it.
    void setVolume(int percent);
    // Level as a fraction of the groove.
    void setLevel(float level);
    // "input" for the microphone row, "output" otherwise: picks the mute pictures.
    void setKindName(const QString& name);
    QString sourceName() const;

public slots:
    void slotValueChanged(int value);
    void slotMuteStateChange(int s);
    void slotSliderReleased();
    void slotMicValueChange(QVariantList varList);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void volumeUp();
    void volumeDown();
    void restartApplyTimer();
    bool isMicrophone() const;
    // Sets the box without running slotMuteStateChange.
    void setMutedQuietly(bool muted);
    void postMuteChanged(bool muted);

    QString m_sourceName;
    bool m_documentMode;
    QCheckBox* m_muteBox;
    QSlider* m_slider;
    int m_boost = 0;
    int m_savedVolume = 100;
    // Only the last change of a burst reaches the engine.
    QTimer m_applyTimer;
};
