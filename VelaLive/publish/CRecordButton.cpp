/*
 * Drives the room's server-side recording from a button: a click asks the record service with a
 * blocking HTTP request, and only an answer whose result holds "OK" turns recording on or off in
 * the room info and the engine. Bus posts can also set the recording state or the enabled flag
 * directly, and a "StopPublish" post clears the duration notices. A 500 ms timer watches the
 * room's record clock, shows three notices for 30 seconds each and past 7 hours runs the click
 * handler itself. BusyScope counts the nested waits so that a timer tick never starts a second
 * request while one is pending.
 */
#include "CRecordButton.h"

#include "CBroadcastEngine.h"
#include "CPublishButton.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "ServiceAddress.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <QTimer>
#include <QUrl>

namespace {

const int kRequestTimeoutSeconds = 10;
const int kWatchIntervalMs = 500;
const int kStopLookDelayMs = 2000;
// 30 seconds of 500 ms ticks.
const int kNoticeTicks = 60;

// Watched recording time in seconds; every bound is exclusive.
const qint64 kWatchFrom = 21600;
// In seconds: 23400 is 6.5 hours, 24600 is 6 h 50 min, 25200 is 7 hours and 27000 is 7.5 hours,
// after which the watch does nothing.
const qint64 kHalfPastSix = 23400;
const qint64 kTenToSeven = 24600;
const qint64 kSevenHours = 25200;
const qint64 kWatchUntil = 27000;

} // namespace

CRecordButton::CRecordButton(QWidget* parent)
    : VelaRunoChangeIconButton(parent)
{
    connect(this, &QToolButton::clicked, this, &CRecordButton::on_RecordButton_clicked);
    initButtonStyle();
    setIconSize(QSize(24, 24));
    setEnabled(false);
    // Bus posts reach the button by name; each slot reads only the first list entry.
    GEosSubscribe("setRecordButtonEnable", this, SLOT(slotSetRecordButtonEnable(QVariantList)));
    GEosSubscribe("sigRecordRequest", this, SLOT(slotHandleRecordRequest(QVariantList)));
    GEosSubscribe("StopPublish", this, SLOT(resetRecordInfo(QVariantList)));
    // In open host mode the button is hidden and the duration watch is never started.
    const bool openHost = CRoomInfo::instance()->openHostMode();
    if (openHost)
        hide();
    warnTimer = new QTimer(this);
    warnTimer->setObjectName(QStringLiteral("warnTimer"));
    connect(warnTimer, &QTimer::timeout, this, &CRecordButton::waringRecordTime);
    if (!openHost)
        warnTimer->start(kWatchIntervalMs);
}

void CRecordButton::initButtonStyle()
{
    documentMode = CRoomInfo::instance()->isDocumentMode();
    // Document mode uses the smaller 60x24 button; otherwise it is 92x32.
    const QSize size = documentMode ? QSize(60, 24) : QSize(92, 32);
    CPublishButton::setLiveButtonSize(this, size);
    setButtonState(true, QStringLiteral("start"));
}

void CRecordButton::setButtonState(bool enable, const QString& state)
{
    // The enabled state is applied even when the state string is neither "start" nor "stop".
    setEnabled(enable);
    const bool start = state == QLatin1String("start");
    if (!start && state != QLatin1String("stop"))
        return;
    CPublishButton::setLiveButtonLook(this, state, documentMode);
    if (start)
        setText(tr("StartRecord"));
    else
        setText(documentMode ? tr("stopRecord") : tr("StopRecord"));
}

void CRecordButton::on_RecordButton_clicked()
{
    // The guard spans the whole blocking request, so timer ticks that run inside its nested loop
    // return at once.
    const BusyScope busy(busyDepth);
    setEnabled(false);
    // The button controls the recording from now on, not the live's own.
    CRoomInfo::instance()->setRecordEnabled(false);
    // Set before the request because the start path below returns without asking the service while
    // this is false.
    startArmed = true;
    // Asks for the opposite of the button's own flag, not of the room's recording state.
    sendRecordRequest(!recording);
}

QString CRecordButton::recordServiceUrl(bool start)
{
    const QString base = readServiceAddress("VELALIVE_API_SERVER", QStringLiteral("Service/ApiServer"),
                                            QStringLiteral("http://127.0.0.1:18640"));
    const QString path = start ? QStringLiteral("/api/record/start?liveid=") : QStringLiteral("/api/record/stop?liveid=");
    // The live id is percent-encoded so characters such as '&' or spaces cannot break the query
    // string.
    return base + path + QString::fromLatin1(QUrl::toPercentEncoding(CRoomInfo::instance()->liveId()));
}

QString CRecordButton::reasonText(const QString& reason, bool start)
{
    if (reason == QLatin1String("invalid param liveid"))
        return tr("invalid param liveid");
    // "live isn't start" is translated only for a start; on a stop it is shown as the raw reason.
    if (start && reason == QLatin1String("live isn't start"))
        return tr("live isn't start");
    if (reason == QLatin1String("db error"))
        return tr("db error");
    if (reason == QLatin1String("system error"))
        return tr("system error");
    if (reason == QLatin1String("error"))
        return tr("error");
    return reason;
}

void CRecordButton::warn(const QString& text)
{
    // The warning box is modal, so it counts as a pending wait for the duration watch.
    const BusyScope busy(busyDepth);
    KivMessageBox::warning(text, nullptr);
}

void CRecordButton::sendRecordRequest(bool start)
{
    const BusyScope busy(busyDepth);
    // The flag takes the requested value at once; the failure paths below put it back.
    recording = start;
    CRoomInfo* room = CRoomInfo::instance();
    QByteArray body;
    if (start) {
        if (!startArmed)
            return;
        // While the service is asked, the button shows the disabled stop look.
        setButtonState(false, QStringLiteral("stop"));
        const bool answered = httpSyncRequest(recordServiceUrl(true), body, kRequestTimeoutSeconds);
        if (!answered)
            cancelRequest(0);
        const QJsonDocument reply = QJsonDocument::fromJson(body);
        // No answer and a body that is not a JSON object are both reported as a timeout.
        if (!answered || !reply.isObject()) {
            warn(tr("start record timeout"));
            setRecordingState(false);
            setButtonState(true, QStringLiteral("start"));
            return;
        }
        const QJsonObject object = reply.object();
        qDebug() << object;
        // A substring test: any result text containing "OK" counts as agreement.
        if (object.value(QStringLiteral("result")).toString().contains(QLatin1String("OK"))) {
            // The live stopped while the service was asked: recording stays off.
            if (!room->publishing()) {
                qDebug() << "record start agreed after the live stopped; left off";
                return;
            }
            setRecordingState(true);
            // The click handler always clears the room's record flag, so a presenter's start is
            // followed by a "clearDocPaintInfo" post.
            if (!room->recordEnabled())
                GEosNotifyValue("clearDocPaintInfo", QVariant());
            return;
        }
        setRecordingState(false);
        setButtonState(true, QStringLiteral("start"));
        warn(reasonText(object.value(QStringLiteral("reason")).toString(), true));
        return;
    }

    const bool answered = httpSyncRequest(recordServiceUrl(false), body, kRequestTimeoutSeconds);
    if (!answered)
        cancelRequest(0);
    const QJsonDocument reply = QJsonDocument::fromJson(body);
    // A failed stop leaves the button in the enabled stop look and the flag back on, so the next
    // click asks for a stop again.
    if (!answered || !reply.isObject()) {
        setButtonState(true, QStringLiteral("stop"));
        recording = true;
        warn(tr("stop record timeout"));
        return;
    }
    const QJsonObject object = reply.object();
    qDebug() << object;
    if (object.value(QStringLiteral("result")).toString().contains(QLatin1String("OK"))) {
        setRecordingState(false);
        return;
    }
    setButtonState(true, QStringLiteral("stop"));
    recording = true;
    const QString reason = object.value(QStringLiteral("reason")).toString();
    if (reason == QLatin1String("there isn't record need stop")) {
        // Nothing was recording: quietly off.
        setRecordingState(false);
        recording = false;
        return;
    }
    warn(reasonText(reason, false));
}

void CRecordButton::setRecordingState(bool on)
{
    qDebug() << "on_clicked publish button time: " << QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz"));
    recording = on;
    CRoomInfo* room = CRoomInfo::instance();
    // The record clock is reset on both changes, so the duration watch counts from this change.
    room->resetRecordClock();
    room->setRecording(on);
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (on) {
        // When the room's record flag is still set, the state did not come from a click, and the
        // stop look is shown at once; otherwise it follows after 2000 ms.
        if (room->recordEnabled()) {
            setButtonState(true, QStringLiteral("stop"));
        } else {
            // A recording stopped meanwhile keeps the look its stop gave.
            QTimer::singleShot(kStopLookDelayMs, this, [this] {
                if (recording)
                    setButtonState(true, QStringLiteral("stop"));
            });
        }
        // The engine records only once the presenter has clicked at least once.
        if (startArmed && engine)
            engine->startRecord();
        return;
    }
    setButtonState(true, QStringLiteral("start"));
    if (engine)
        engine->stopRecord();
    // Turning off also clears the three notices and hides any shown one.
    resetRecordInfo(QVariantList{true});
}

void CRecordButton::slotHandleRecordRequest(QVariantList args)
{
    if (args.isEmpty())
        return;
    const bool on = args.first().toBool();
    // A bus request sets the state without asking the service, then enables the button only when
    // recording is on.
    setRecordingState(on);
    slotSetRecordButtonEnable(QVariantList{on});
}

void CRecordButton::slotSetRecordButtonEnable(QVariantList args)
{
    if (!args.isEmpty())
        setEnabled(args.first().toBool());
}

void CRecordButton::waringRecordTime()
{
    // One forced stop at a time: ticks that come while a request or a box of
    // the button waits would otherwise start another request.
    if (busyDepth > 0)
        return;
    CRoomInfo* room = CRoomInfo::instance();
    const qint64 t = room->recordElapsed();
    // Ticks outside recording or outside 21600 to 27000 seconds do nothing; at exactly 21600 no
    // branch below matches either.
    if (!room->recording() || t < kWatchFrom || t > kWatchUntil)
        return;
    // The branches are tried in order, so at t = 24700 with the 6.5-hour notice unfinished, that
    // notice keeps counting its 60 ticks before the 6 h 50 min one starts.
    if (t > kWatchFrom && t < kHalfPastSix && !warned[0]) {
        showRecordWarning(tr("max record time: 7 hours, you had recorded for 6 hours"), 0);
    } else if (t > kHalfPastSix && !warned[1]) {
        showRecordWarning(tr("max record time: 7 hours, you had recorded for 6.5 hours"), 1);
    } else if (t > kTenToSeven && !warned[2]) {
        showRecordWarning(tr("max record time: 7 hours, you had recorded for 6 hours 50 mintues"), 2);
    } else if (t > kSevenHours) {
        const BusyScope busy(busyDepth);
        on_RecordButton_clicked();
        // The notices start over for any later recording.
        warned[0] = warned[1] = warned[2] = false;
        warnTicks = 0;
        warn(tr("record time over 7 hours, stop record"));
    }
}

void CRecordButton::showRecordWarning(const QString& text, int index)
{
    // warnTicks is shared by the three notices: the first tick shows the text, the 60th hides it
    // and marks that notice done.
    if (warnTicks == 0)
        GEosNotify("showRecordStopMsg", QVariantList{text, true});
    ++warnTicks;
    if (warnTicks == kNoticeTicks) {
        warnTicks = 0;
        warned[index] = true;
        GEosNotify("showRecordStopMsg", QVariantList{text, false});
    }
}

void CRecordButton::resetRecordInfo(QVariantList args)
{
    // Ignored for an empty list, in open host mode, or when the first entry is false.
    if (args.isEmpty() || CRoomInfo::instance()->openHostMode() || !args.first().toBool())
        return;
    warned[0] = warned[1] = warned[2] = false;
    warnTicks = 0;
    GEosNotify("showRecordStopMsg", QVariantList{QStringLiteral("stop"), false});
}

void CRecordButton::onHttpReply(bool, int, const QByteArray&, qint64)
{
}
