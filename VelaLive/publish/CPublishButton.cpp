/*
 * Drives the start and stop of a live stream from one button. A click that would stop a running
 * recording first asks for confirmation. A start asks whether to record (outside open host mode),
 * then requests a live id, and the id's arrival starts publishing. Engine reports, queued back
 * here, set the button's look, the room state and any messages. Three flags tie the steps
 * together: started follows the stream, startArmed lets the pending start request go out, and
 * failureShown allows at most one failure message per attempt. While live outside open host mode,
 * a timer sends the live id every three seconds.
 */
#include "CPublishButton.h"

#include "CBroadcastEngine.h"
#include "CQSMainWidget.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "VelaRunoMessage.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

namespace {

// Period of the live id heartbeat sent while publishing.
const int kLiveIdIntervalMs = 3000;

} // namespace

CPublishButton::CPublishButton(QWidget* parent)
    : VelaRunoChangeIconButton(parent)
{
    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    // Each report is queued, so it runs as an event in this button's thread and never inside the
    // engine call that raised it.
    connect(adapter, &CBroadcastEngine::signalStartPublish, this, &CPublishButton::slotOnStartPublish,
            Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalStopPublish, this, &CPublishButton::slotOnStopPublish,
            Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalCreateLiveIdNotify, this, &CPublishButton::slotOnCreateLiveIdNotify,
            Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalStreamTimeout, this, &CPublishButton::slotStopTimer,
            Qt::QueuedConnection);
    connect(this, &QToolButton::clicked, this, &CPublishButton::on_PublishStreamButton_clicked);
    initButtonStyle();
    setIconSize(QSize(24, 24));
    connect(&liveIdTimer, &QTimer::timeout, this, &CPublishButton::slotSendLiveIdHeartbeat);
    liveIdTimer.setInterval(kLiveIdIntervalMs);
}

void CPublishButton::initButtonStyle()
{
    CRoomInfo* room = CRoomInfo::instance();
    // Both modes are read once here and then used for every later look and text; a later mode
    // change is seen only where CRoomInfo is asked again.
    documentMode = room->isDocumentMode();
    openHostMode = room->openHostMode();
    // Normal mode is 92 by 32, document mode 60 by 24 and open host mode 70 by 28; document mode
    // wins when both modes hold.
    QSize size(92, 32);
    if (documentMode)
        size = QSize(60, 24);
    else if (openHostMode)
        size = QSize(70, 28);
    setLiveButtonSize(this, size);
    setButtonState(true, QStringLiteral("start"));
}

void CPublishButton::setButtonState(bool enable, const QString& state)
{
    const bool start = state == QLatin1String("start");
    // Any state other than start or stop is ignored.
    if (!start && state != QLatin1String("stop"))
        return;
    // An enabled stop button in open host mode is turned on a second later; until then it keeps
    // its enabled state, which after a click is disabled.
    if (!start && CRoomInfo::instance()->openHostMode() && enable)
        QTimer::singleShot(1000, this, [this] { setEnabled(true); });
    else
        setEnabled(enable);
    setLiveButtonLook(this, state, documentMode);
    if (start) {
        if (documentMode)
            setText(openHostMode ? tr("StreamStart") : tr("startLesson"));
        else
            setText(openHostMode ? tr("StreamStart") + QStringLiteral("  ") : tr("StartStream"));
    } else {
        if (documentMode)
            setText(openHostMode ? tr("StreamStop") : tr("stopLesson"));
        else
            setText(openHostMode ? tr("StreamStop") + QStringLiteral("  ") : tr("StopStream"));
    }
}

// Document mode uses lighter colours and 14-pixel text. Start is blue and stop orange in both
// modes, and outside document mode the stop button's hover colour equals its background.
QString CPublishButton::lookStyleSheet(const QString& state, bool documentMode)
{
    const bool start = state == QLatin1String("start");
    QString font, background, hover, disabled;
    if (documentMode) {
        font = QStringLiteral("font-size:14px;");
        background = start ? QStringLiteral("#5FACEE") : QStringLiteral("#EF9F59");
        hover = start ? QStringLiteral("#4398E1") : QStringLiteral("#E68F43");
        disabled = start ? QStringLiteral("#82BEF1") : QStringLiteral("#F2B178");
    } else {
        font = QStringLiteral("font-size:12px;text-align:center;");
        background = start ? QStringLiteral("#2490eb") : QStringLiteral("#E1710F");
        hover = start ? QStringLiteral("#1983DC") : QStringLiteral("#E1710F");
        disabled = start ? QStringLiteral("#56A8ED") : QStringLiteral("#EEA96C");
    }
    return QStringLiteral("QToolButton{font-family:HiraginoSansGB-W3;%1color:#ffffff;border-radius:1px;"
                          "border:0px;background:%2;}"
                          "QToolButton:hover{background:%3;}"
                          "QToolButton:disabled{background:%4;}")
        .arg(font, background, hover, disabled);
}

void CPublishButton::setLiveButtonSize(VelaRunoChangeIconButton* button, const QSize& size)
{
    // Equal minimum and maximum sizes fix the size.
    button->setMinimumSize(size);
    button->setMaximumSize(size);
    QSizePolicy policy = button->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    button->setSizePolicy(policy);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void CPublishButton::setLiveButtonLook(VelaRunoChangeIconButton* button, const QString& state, bool documentMode)
{
    // Icons are set only outside document mode; the normal icon is also shown at once, because the
    // setters change nothing on display.
    if (!documentMode) {
        const bool start = state == QLatin1String("start");
        const QString icon = start ? QStringLiteral(":/res/streamIcon") : QStringLiteral(":/res/streamStopIcon");
        button->setIcon(QIcon(icon));
        button->setNormalIcon(icon);
        button->setHoverIcon(start ? QStringLiteral(":/res/streamStartIcon_hover")
                                   : QStringLiteral(":/res/streamStopIcon_hover"));
    }
    button->setStyleSheet(lookStyleSheet(state, documentMode));
}

void CPublishButton::debugClickTime()
{
    // Logged with milliseconds so that click and start times can be compared in the log.
    qDebug() << "on_clicked publish button time: " << QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz"));
}

void CPublishButton::on_PublishStreamButton_clicked()
{
    CRoomInfo* room = CRoomInfo::instance();
    // Only a stop during a recording outside open host mode needs confirmation; a refusal leaves
    // everything as it was.
    if (started && room->recording() && !room->openHostMode()) {
        const QString text = room->isDocumentMode() ? tr("Recording will stop, Are you sure stopLesson?")
                                                    : tr("Recording will stop, Are you sure stopLive?");
        if (KivMessageBox::question(text, nullptr, QString()) != KivMessageBox::Ok)
            return;
    }
    setEnabled(false);
    // Armed before the state change so the start request can go out; any start report clears it.
    startArmed = true;
    // Enables the node chooser when stopping and disables it when starting, since started still
    // holds the old state here.
    GEosNotifyValue("setSpeedtestBtnStatus", started);
    changePublishState(!started);
}

void CPublishButton::changePublishState(bool start)
{
    debugClickTime();
    started = start;
    // The button stays disabled until an engine report or the answer to the question restores it.
    setEnabled(false);
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!start) {
        // Marks the stop as requested, so its report shows no message.
        failureShown = true;
        setButtonState(false, QStringLiteral("start"));
        CQSMainWidget::instance()->stopPublishedQuestionnaire();
        if (engine)
            engine->stopPublish();
        GEosNotifyValue("setRecordButtonEnable", false);
        return;
    }
    CRoomInfo* room = CRoomInfo::instance();
    if (!room->openHostMode()) {
        // Ok records and Cancel does not; any other answer, such as closing the box, abandons the
        // start and restores the start look.
        const int answer = KivMessageBox::questionWithButtons(tr("Record all the same?"), tr("Record"),
                                                              tr("NotRecord"), nullptr, QString(), false);
        if (answer == KivMessageBox::Ok) {
            room->setRecordEnabled(true);
        } else if (answer == KivMessageBox::Cancel) {
            room->setRecordEnabled(false);
        } else {
            failureShown = true;
            setButtonState(true, QStringLiteral("start"));
            startArmed = true;
            started = false;
            GEosNotifyValue("setSpeedtestBtnStatus", true);
            return;
        }
    }
    // A new attempt may show one failure message again.
    failureShown = false;
    setButtonState(false, QStringLiteral("stop"));
    // A start result that came while the question was open disarmed the request.
    if (startArmed && engine)
        engine->createLiveId();
}

void CPublishButton::slotOnCreateLiveIdNotify(QString liveid, QString strResData)
{
    qDebug() << "OnCreateLiveIdNotify: " << liveid;
    // An empty id means the request failed, so the button returns to start.
    if (liveid.isEmpty()) {
        started = false;
        setButtonState(true, QStringLiteral("start"));
        // Not live: the node chooser is usable again.
        GEosNotifyValue("setSpeedtestBtnStatus", true);
        KivMessageBox::information(tr("Create liveid failed"));
        return;
    }
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->startPublish();
    CRoomInfo::instance()->parseLiveInfo(strResData);
}

void CPublishButton::slotOnStartPublish(int result, QString strStartData)
{
    qDebug() << "slotStartPublish: " << result;
    // Any report disarms a pending start request.
    startArmed = false;
    CRoomInfo* room = CRoomInfo::instance();
    QString message;
    switch (result) {
    case StartPublishStarted:
        debugClickTime();
        started = true;
        room->setPublishing(true);
        setButtonState(true, QStringLiteral("stop"));
        VelaRunoMessageIoSendOnlyAction("room_context");
        // Open host mode skips the heartbeat and recording; only the stream host changes the
        // layout.
        if (room->openHostMode()) {
            if (room->streamHost())
                VelaRunoMessageChangeLayout(true);
            break;
        }
        liveIdTimer.start();
        GEosNotifyValue("clearDocPaintInfo", QVariant());
        if (room->recordEnabled())
            GEosNotifyValue("sigRecordRequest", true);
        GEosNotifyValue("setRecordButtonEnable", true);
        break;
    case StartPublishNoHeartLive:
        message = tr("StartPublish_No_Heart_Live");
        break;
    case StartPublishNetwork:
        message = strStartData.isEmpty() ? tr("Please check your network") : strStartData;
        break;
    case StartPublishFailed:
        message = strStartData.isEmpty() ? tr("Start Live Fail!") : strStartData;
        break;
    case StartPublishCodec:
        message = tr("Init Codec Fail!");
        break;
    default:
        break;
    }
    // Every result from StartPublishNoHeartLive through StartPublishCodec counts as a failure and
    // restores the start look; any other result leaves started as it was.
    if (result >= StartPublishNoHeartLive && result <= StartPublishCodec) {
        started = false;
        setButtonState(true, QStringLiteral("start"));
        // Not live: the node chooser is usable again.
        GEosNotifyValue("setSpeedtestBtnStatus", true);
    }
    room->setPublishing(started);
    // A failure already shown in this attempt, or a stop that was requested, gets no second
    // message and no abort.
    if (message.isEmpty() || failureShown)
        return;
    failureShown = true;
    KivMessageBox::information(message);
    // After the message, the engine's attempt is aborted and the record button disabled.
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->abortPublish();
    GEosNotifyValue("setRecordButtonEnable", false);
}

void CPublishButton::slotOnStopPublish(int reault)
{
    qDebug() << "OnStopPublish: " << reault;
    started = false;
    CRoomInfo::instance()->setPublishing(false);
    // Heartbeats end with the stream.
    if (liveIdTimer.isActive())
        liveIdTimer.stop();
    setButtonState(true, QStringLiteral("start"));
    // Every stop report, requested or not, resets the look and tells listeners that publishing and
    // recording have stopped.
    GEosNotifyValue("StopPublish", true);
    GEosNotifyValue("sigRecordRequest", false);
    QString message;
    switch (reault) {
    case StopPublishBadPath:
        message = tr("StopPublish_BAD_PATH");
        break;
    case StopPublishConnectFailed:
        message = tr("StopPublish_CONNECT_FAILED");
        break;
    case StopPublishInvalidStream:
        message = tr("StartPublish_INVALID_STREAM");
        break;
    case StopPublishError:
        message = tr("StopPublish_ERROR");
        break;
    case StopPublishDisconnected:
        message = tr("StopPublish_DISCONNECTED");
        break;
    case StopPublishHeartLiveTimeout:
        message = tr("StopPublish_Heart_Live_Timeout");
        break;
    default:
        break;
    }
    if (!message.isEmpty()) {
        // Shown once per attempt; the stop the user asked for shows nothing.
        if (failureShown)
            return;
        failureShown = true;
        KivMessageBox::information(message);
    }
    // Reached when there was no message or when one was just shown; a message held back by
    // failureShown returns above without this step.
    GEosNotifyValue("setSpeedtestBtnStatus", true);
}

void CPublishButton::slotStopTimer()
{
    CQSMainWidget::instance()->stopPublishedQuestionnaire();
    // The presenter is told here, once: the stop report that follows says nothing more.
    failureShown = true;
    GEosNotifyValue("setSpeedtestBtnStatus", true);
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->stopPublish();
    // The look follows the stop report.
    KivMessageBox::information(tr("StopPublish_DISCONNECTED"), CRoomInfo::instance()->mainWidget());
}

void CPublishButton::slotSendLiveIdHeartbeat()
{
    // The payload is compact JSON with one key, liveId, holding the room's current id.
    const QJsonObject value{{QStringLiteral("liveId"), CRoomInfo::instance()->liveId()}};
    VelaRunoMessage::instance()->emitMessageWithoutBuffer("pi", QJsonDocument(value).toJson(QJsonDocument::Compact));
}
