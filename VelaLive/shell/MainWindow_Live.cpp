/*
 * Runs the live side of the main window: the floating notice, host changes from the realtime hub,
 * start and stop of publishing, the reconnect prompt, device and network messages, and the close
 * sequence. Every notice goes through placeSuspension, which hides the current one, finds the
 * middle widget for the current mode and positions the notice from suspensionRect. Host changes
 * update CRoomInfo and the bus at once, but a lost-host or stream-end message is delayed through
 * m_hostTipTimer, and showHostNotice builds its text when it fires. Closing asks while live, stops
 * publishing (waiting up to ten seconds), saves the scenes, releases the engine and ends the
 * process.
 */
#include "MainWindow.h"

#include "CBroadcastEngine.h"
#include "CPromptDialog.h"
#include "CQSMainWidget.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CStatusBar.h"
#include "CSuspensionWidget.h"
#include "CSystemSettingWindow.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "ServiceAddress.h"
#include "VelaRunoMessage.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QUrl>

#include <cstdlib>

namespace {

// How long the close sequence waits for the engine's stop report.
const int kStopReportWaitMs = 10000;

// The room API server; the environment overrides the stored setting.
const char* const kApiServerVariable = "VELALIVE_API_SERVER";

} // namespace

QWidget* MainWindow::suspensionAnchor() const
{
    // The anchor is found by object name among all descendants; null when the current mode's
    // widget does not exist.
    const QString name = CRoomInfo::instance()->isDocumentMode() ? QStringLiteral("docMiddleWidget")
                                                                 : QStringLiteral("bigScreenMiddleWidget");
    return findChild<QWidget*>(name);
}

QRect MainWindow::suspensionRect() const
{
    // The notice is centred over the anchor in window coordinates at a fixed top of 43, and
    // left-aligned with it when wider: an anchor at x 200 and 800 px wide with a 460x50 notice
    // gives (370, 43, 460, 50).
    QWidget* anchor = suspensionAnchor();
    if (!anchor)
        return QRect();
    const QSize size = m_pSuspensionWidget->preferredSize();
    // mapTo takes a non-const target widget, hence the cast.
    const QPoint p = anchor->mapTo(const_cast<MainWindow*>(this), QPoint(0, 0));
    const int dx = size.width() < anchor->width() ? (anchor->width() - size.width()) / 2 : 0;
    return QRect(p.x() + dx, 43, size.width(), size.height());
}

void MainWindow::placeSuspension(const QString& text, bool keep)
{
    // The old notice is hidden even when no anchor exists and nothing new is shown.
    if (m_pSuspensionWidget->isVisible())
        m_pSuspensionWidget->hide();
    if (!suspensionAnchor())
        return;
    // The text is set before suspensionRect reads preferredSize.
    m_pSuspensionWidget->showText(text, keep);
    m_pSuspensionWidget->setGeometry(suspensionRect());
    m_pSuspensionWidget->show();
}

void MainWindow::showSuspensionText(const QString& text)
{
    placeSuspension(text, false);
}

void MainWindow::showKeptSuspensionText(const QString& text)
{
    placeSuspension(text, true);
}

void MainWindow::showLongSuspensionText(const QString& text)
{
    // The interval is set on the widget before the text is shown.
    m_pSuspensionWidget->setHideInterval(8000);
    showSuspensionText(text);
}

void MainWindow::slotSocketIO_switchStream(QString id)
{
    // id is the new stream host. wasHost is read before setStreamHostId overwrites the room's host
    // id.
    CRoomInfo* room = CRoomInfo::instance();
    const QString own = room->streamLoginId();
    const bool wasHost = room->streamHost();
    // The document goes with the stream.
    if (room->switchStreamDoc() && room->docHost() && id != own)
        slotSocketIO_switchDoc(id);
    qDebug() << "slotSocketIO_switchStream    当前登录的ID" << own << "服务器返回的当前主讲ID: " << id << wasHost;
    room->setStreamHostId(id);
    // Losing the stream: the button goes away at once, but the written notice only follows 4 s
    // later and only while live.
    if (wasHost && id != own) {
        room->setStreamHost(false);
        GEosNotify("showBaseNumBtn", QVariantList{false});
        if (room->liveStatus()) {
            armHostNotice(4000, HostNotice::StreamLost);
            GEosNotifyValue("SWITCHSTREAM", QObject::tr("you are not host"));
        }
    }
    // Any other host ends here after stopping the published questionnaire.
    if (id != own) {
        CQSMainWidget::instance()->stopPublishedQuestionnaire();
        return;
    }
    room->setStreamHost(true);
    GEosNotify("showBaseNumBtn", QVariantList{true});
    // Gaining the stream while not live sets the host flag and button but shows no notice and
    // changes no layout.
    if (!room->liveStatus())
        return;
    QString text = QObject::tr("you are host");
    if (room->switchStreamDoc()) {
        // With stream and document tied together, this client also takes the document and its old
        // drawings are cleared.
        text = QObject::tr("you are doc and host");
        room->setDocHost(true);
        GEosNotifyValue("clearDocPaintInfo", QVariant());
    }
    showLongSuspensionText(text);
    VelaRunoMessageChangeLayout(true);
    CQSMainWidget::instance()->stopPublishedQuestionnaire();
}

void MainWindow::slotSocketIO_switchDoc(QString id)
{
    CRoomInfo* room = CRoomInfo::instance();
    // The document host is compared with loginId, while the stream host uses streamLoginId.
    const QString own = room->loginId();
    const bool wasDocHost = room->docHost();
    qDebug() << "slotSocketIO_switchDoc    当前登录的ID" << own << "服务器返回的当前主讲ID: " << id << wasDocHost;
    room->setDocHostId(id);
    if (wasDocHost && id != own) {
        room->setDocHost(false);
        GEosNotify("showPenControlWidget", QVariantList{false});
        // Unlike the stream case, the delayed notice is armed whether or not the room is live.
        armHostNotice(4000, HostNotice::DocumentLost);
    }
    // Gaining the document shows its notice and the pen controls with no live check.
    if (id == own) {
        room->setDocHost(true);
        GEosNotifyValue("clearDocPaintInfo", QVariant());
        showLongSuspensionText(room->switchStreamDoc() ? QObject::tr("you are doc and host") : QObject::tr("you are doc host"));
        GEosNotify("showPenControlWidget", QVariantList{true});
    }
}

void MainWindow::armHostNotice(int interval, HostNotice notice)
{
    // A later call replaces the pending notice and restarts the timer, so only the last one is
    // shown.
    m_hostNotice = notice;
    m_hostTipTimer->setInterval(interval);
    m_hostTipTimer->start();
}

// The text is worked out when the notice fires, from the room as it is then.
void MainWindow::showHostNotice()
{
    // Stopped first so each armed notice shows once.
    m_hostTipTimer->stop();
    const bool together = CRoomInfo::instance()->switchStreamDoc();
    QString text;
    switch (m_hostNotice) {
    case HostNotice::StreamLost:
        text = together ? QObject::tr("you are not doc and host") : QObject::tr("you are not host");
        break;
    case HostNotice::DocumentLost:
        text = together ? QObject::tr("you are not doc and host") : QObject::tr("you are not doc host");
        break;
    case HostNotice::StreamEnded:
        text = QObject::tr("this stream is end");
        break;
    }
    showLongSuspensionText(text);
}

void MainWindow::slotMsg_toStartPublish()
{
    CRoomInfo* room = CRoomInfo::instance();
    // Outside open host mode publishing only triggers the layout change.
    if (!room->openHostMode()) {
        VelaRunoMessageChangeLayout(true);
        return;
    }
    room->setPublishing(true);
    room->setLiveStatus(true);
    // Start time in whole seconds, so pts() just below reports 0.
    m_liveStartTime = QDateTime::currentDateTime().toTime_t();
    pts();
    // The stored host id is numeric and compared as text with the stream login id.
    if (QString::number(room->streamHostId()) == room->streamLoginId()) {
        room->setStreamHost(true);
        const bool both = room->docHost() && room->streamHost();
        showLongSuspensionText(both ? QObject::tr("you are doc and host") : QObject::tr("you are host"));
        VelaRunoMessageChangeLayout(true);
    }
    // Runs whether or not this client is the host.
    CQSMainWidget::instance()->updateQuestionnaireList();
}

void MainWindow::slotMsg_toStopPublish()
{
    CRoomInfo* room = CRoomInfo::instance();
    // The host id is cleared in every mode, before the mode check.
    room->setStreamHostId(QString());
    if (!room->openHostMode())
        return;
    room->setLiveStatus(false);
    GEosNotifyValue("StopPublish", false);
    if (m_hostTipTimer->isActive())
        m_hostTipTimer->stop();
    // The "stream is end" notice appears 10 s after the stop.
    armHostNotice(10000, HostNotice::StreamEnded);
    room->setStreamHost(false);
    CQSMainWidget::instance()->stopPublishedQuestionnaire();
}

void MainWindow::pts()
{
    int value;
    if (CRoomInfo::instance()->openHostMode()) {
        // Whole seconds since the last start, clamped at 0 if the clock moved back; outside open
        // host mode the status bar's count is used.
        const qint64 elapsed = qint64(QDateTime::currentDateTime().toTime_t()) - qint64(m_liveStartTime);
        value = int(qMax<qint64>(0, elapsed));
    } else {
        value = ui->statusBar->elapsedSeconds();
    }
    CRoomInfo::instance()->setPts(value);
}

void MainWindow::slotMsg_KickOut()
{
    // A kick-out while publishing is ignored; otherwise the message box is shown before close()
    // runs closeEvent.
    if (CRoomInfo::instance()->publishing())
        return;
    KivMessageBox::information(QObject::tr("other login, will close this client"), nullptr, false);
    close();
}

void MainWindow::slotReconnectStream()
{
    // The prompt is made once; later calls only change its text and show it again.
    if (!m_pReconnectPrompt) {
        // A top-level window of its own, kept for the life of the process.
        m_pReconnectPrompt = new CPromptDialog;
        m_pReconnectPrompt->show();
    }
    m_pReconnectPrompt->setText(QObject::tr("network is fail, reconnecting, please check your net"));
    m_pReconnectPrompt->setVisible(true);
}

void MainWindow::slotReconnectStreamSuccess()
{
    // Nothing is shown when no reconnect prompt was ever made; startCloseTimer is set on the
    // existing one.
    if (m_pReconnectPrompt) {
        m_pReconnectPrompt->setText(QObject::tr("reconnect success"));
        m_pReconnectPrompt->startCloseTimer();
        if (!m_pReconnectPrompt->isVisible()) {
            m_pReconnectPrompt->setVisible(true);
            m_pReconnectPrompt->show();
        }
    }
    CRoomInfo* room = CRoomInfo::instance();
    // Only the stream host in open host mode sends the request; the path is sent as written,
    // "redirct" included.
    if (!room->openHostMode() || !room->streamHost())
        return;
    // The room id comes from the launch URL: encode it so it stays one value.
    httpGet(roomApiServer() + QStringLiteral("/api/stream/redirct?roomid=")
                + QString::fromLatin1(QUrl::toPercentEncoding(room->roomId())) + QStringLiteral("&userid=")
                + QString::fromLatin1(QUrl::toPercentEncoding(room->viewerId())),
            0, 10);
}

QString MainWindow::roomApiServer()
{
    return readServiceAddress(kApiServerVariable, QStringLiteral("Service/ApiServer"),
                              QStringLiteral("http://127.0.0.1:18640"));
}

void MainWindow::slotCloseReconnectPromptBox()
{
    if (m_pReconnectPrompt)
        m_pReconnectPrompt->close();
}

void MainWindow::VolumeMuteChanged(QVariantList args)
{
    // args is muted, device name, and an optional third flag; a false third flag shows nothing.
    if (args.size() < 2)
        return;
    if (args.size() > 2 && !args.at(2).toBool())
        return;
    const bool muted = args.at(0).toBool();
    const QString name = args.at(1).toString();
    const QString state = muted ? QObject::tr("closed") : QObject::tr("opened");
    const QString permission = muted ? QObject::tr("not") : QObject::tr("allow");
    QString direction;
    QString whose;
    // A name containing "output" is the output side; which voice it names follows
    // Audio/OSAudioCapture, read as true when unset.
    if (name.contains(QLatin1String("output"))) {
        direction = QObject::tr("output");
        whose = CSettings::instance()->value(QStringLiteral("Audio/OSAudioCapture"), true).toBool()
            ? QObject::tr("sytstemsVoice")
            : QObject::tr("client emited");
    } else {
        direction = QObject::tr("input");
        whose = QObject::tr("yoursVoice");
    }
    // Muted output with capture on fills the template with "closed", "output", "not" and
    // "sytstemsVoice".
    showSuspensionText(QObject::tr("you are %1%2, view %3 %4 voice").arg(state, direction, permission, whose));
}

void MainWindow::VideoChanged(QVariantList args)
{
    if (args.isEmpty())
        return;
    // A true first argument means the video is hidden.
    if (args.at(0).toBool()) {
        qDebug() << "HideShow false";
        showLongSuspensionText(QObject::tr("video is hide"));
    } else {
        qDebug() << "HideShow true";
        showLongSuspensionText(QObject::tr("video is showing"));
    }
}

void MainWindow::setVisibleSsuspensionWidget(QVariantList)
{
    // Hides the notice only when the room asks for it; the argument list is ignored.
    if (CRoomInfo::instance()->hideSuspensionOnStop() && m_pSuspensionWidget->isVisible())
        m_pSuspensionWidget->hide();
}

void MainWindow::showCpuWaringMsg()
{
    showSuspensionText(QObject::tr("CPU Usage is too high"));
}

void MainWindow::showPushNetworkMsg(QVariantList args)
{
    if (args.isEmpty())
        return;
    // A lost connection keeps its notice up; the all-clear hides whatever notice is visible.
    if (args.at(0).toBool())
        showKeptSuspensionText(QObject::tr("network is disconnect, please check your network"));
    else if (m_pSuspensionWidget->isVisible())
        m_pSuspensionWidget->hide();
}

void MainWindow::showRecordStopMsg(QVariantList args)
{
    if (args.size() < 2)
        return;
    // args is the text, then whether to show it; hiding happens only after this slot has shown
    // one.
    if (args.at(1).toBool()) {
        m_recordStopShown = true;
        showKeptSuspensionText(args.at(0).toString());
    } else if (m_recordStopShown) {
        m_pSuspensionWidget->hide();
        m_recordStopShown = false;
    }
}

void MainWindow::slotUpdateAudioDevice()
{
    CSystemSettingWindow::refreshAudioDevices();
}

void MainWindow::slotUpdateSuspentionWidgetPos(QVariantList)
{
    // Only a visible notice is re-centred, for example after the layout changes.
    if (!m_pSuspensionWidget->isVisible())
        return;
    m_pSuspensionWidget->setGeometry(suspensionRect());
    m_pSuspensionWidget->show();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The sequence waits in local event loops; a close arriving meanwhile
    // (a "kick_out", say) must not start it a second time.
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    CRoomInfo* room = CRoomInfo::instance();
    const bool openHost = room->openHostMode();
    // Asks when live in open host mode, or publishing otherwise.
    const bool ask = (openHost && room->liveStatus()) || (!openHost && room->publishing());
    if (ask && KivMessageBox::question(QObject::tr("now is streaming, would you exit?"), this, QString(), false, false)
                   != KivMessageBox::Ok) {
        // A refused close clears the flag so a later close can run the sequence.
        m_closing = false;
        event->ignore();
        return;
    }
    // runCloseSequence ends the process, so the event is neither accepted nor ignored past this
    // point.
    runCloseSequence();
}

void MainWindow::runCloseSequence()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (CRoomInfo::instance()->publishing() && engine) {
        // An engine that never reports must not keep the window open forever.
        QEventLoop loop;
        // Queued, so a stop signal emitted inside stopPublish reaches the loop once exec runs
        // instead of calling quit before it.
        connect(CBroadcastEngine::instance(), &CBroadcastEngine::signalStopPublish, &loop, &QEventLoop::quit,
                Qt::QueuedConnection);
        QTimer::singleShot(kStopReportWaitMs, &loop, &QEventLoop::quit);
        engine->stopPublish();
        loop.exec();
    }
    GEosNotify("showPaintWidget", QVariantList{false});
    GEosNotify("releaseOpenGLWidget", QVariantList());
    setSystemSleepEnable(true);
    // The byte array stays alive for the save calls that read its pointer.
    const QByteArray folder = (CSettings::dataPath() + QLatin1Char('/')).toUtf8();
    if (engine) {
        // Scene 0 is always saved; the second save is the template scene in document mode, else
        // scene 1.
        engine->saveScene(folder.constData(), 0);
        if (CRoomInfo::instance()->isDocumentMode())
            engine->saveTemplateScene(folder.constData());
        else
            engine->saveScene(folder.constData(), 1);
    }
    // The co-hosts' pictures feed the engine: their threads end first.
    GEosNotify("releaseMediaChat", QVariantList());
    CBroadcastEngine::releaseEngine();
    // std::exit does not unwind the stack, so the window's destructor never runs; everything that
    // must persist is saved above.
    std::exit(0);
}
