#pragma once

#include "CHttpBase.h"

#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QVariantList>

class CMMNotificationClient;
class CPromptDialog;
class CSuspensionWidget;
class ITemplateBase;
class QRadioButton;

namespace Ui {
class MainWindow;
}

// The program's one main window: a frameless window with a title strip, one
// of the six layouts and the status bar. It wires the running client
// together: the layout, the engine's scene and settings, the realtime hub,
// the engine adapter, the audio-device notifier and the bus.
class MainWindow : public QMainWindow, public CHttpBase
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The floating notice over the layout's middle; it hides itself after its interval.
    void showSuspensionText(const QString& text);
    // The same, but the notice stays until it is hidden.
    void showKeptSuspensionText(const QString& text);
    // The same with an 8000 ms interval.
    void showLongSuspensionText(const QString& text);
    // Where the notice goes; empty without an anchor.
    QRect suspensionRect() const;

    bool isShowMini() const;
    // 0 mini client, 1 normal, 2 maximised.
    int sizeState() const;
    void applyWindowState();
    void applyBaseResolution();

public slots:
    void VolumeMuteChanged(QVariantList args);
    void VideoChanged(QVariantList args);
    void setVisibleSsuspensionWidget(QVariantList args);
    void pts();
    void setSystemSleepEnable(bool enable);

private slots:
    void on_toolButtonMaxSize_clicked();
    void on_toolButtonClose_clicked();
    void on_toolButtonMinSize_clicked();
    void on_toolButtonLiveSetting_clicked();
    void on_toolButtonChangeLayout_clicked();
    void setMaxBtnIcon(bool bIsShowMax);
    void refreshMainWindow();
    void showCpuWaringMsg();
    void showPushNetworkMsg(QVariantList args);
    void showRecordStopMsg(QVariantList args);
    void slotSocketIO_switchStream(QString id);
    void slotSocketIO_switchDoc(QString id);
    void slotMsg_toStartPublish();
    void slotMsg_toStopPublish();
    void on_miniClientBtn_clicked();
    void slotReconnectStream();
    void slotReconnectStreamSuccess();
    void slotCloseReconnectPromptBox();
    void slotDelayResize();
    void slotMsg_KickOut();
    void slotResizeRenderSize(QVariantList);
    void slotUpdateAudioDevice();
    void slotUpdateSuspentionWidgetPos(QVariantList);
    void slotShowMainWindows(QVariantList);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void onHttpReply(bool ok, int requestId, const QByteArray& body, qint64 handle) override;

private:
    enum class HostNotice { StreamLost, DocumentLost, StreamEnded };

    void buildTemplate();
    void applyResolutionDefault();
    void loadScene();
    void showVersionAndRoomName();
    void connectEngineAdapter();
    void subscribeBus();
    void reportSystemInfo();
    void appendCpuCores(QString& cpu) const;
    void appendPhysicalMemory(QString& cpu) const;
    void initLayoutMenu();
    void fitLayoutMenu();
    QWidget* suspensionAnchor() const;
    void placeSuspension(const QString& text, bool keep);
    void armHostNotice(int interval, HostNotice notice);
    void showHostNotice();
    void postRefreshMaskData(const char* where);
    void minimiseWindow();
    void runCloseSequence();
    static QString roomApiServer();

    Ui::MainWindow* ui;
    ITemplateBase* m_pTemplate = nullptr;
    CMMNotificationClient* m_pNotificationClient = nullptr;
    CSuspensionWidget* m_pSuspensionWidget = nullptr;
    CPromptDialog* m_pReconnectPrompt = nullptr;
    QTimer* m_hostTipTimer = nullptr;
    HostNotice m_hostNotice = HostNotice::StreamEnded;
    uint m_liveStartTime = 0;
    QTimer m_delayResizeTimer;
    bool m_bShowMini = false;
    bool m_recordStopShown = false;
    QMenu m_layoutMenu;
    QRadioButton* m_pVideoLayoutBtn = nullptr;
    QRadioButton* m_pDocLayoutBtn = nullptr;
    int m_sizeState = 1;
    int m_lastSizeState = 1;
    // Where the normal window was when the mini client replaced it.
    QRect m_normalGeometryBeforeMini;
    // Set while the close sequence runs, so a second close does not start it again.
    bool m_closing = false;
};
