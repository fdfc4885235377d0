/*
 * Drives a hidden web page that is created when first needed, over Qt's web channel. page() makes
 * the view and registers this object, loadPage() points the view at socketio.html, and
 * loadFinished() then connects to the room and starts a timer that asks for the room context every
 * 8 seconds. Outgoing events leave as pageSendRequested on this object's thread, and events from
 * the page come in through javaReadMsg and are emitted again. Every logged text has the session id
 * masked, and each value put into the connect script is escaped as a string literal.
 */
#include "NodejsSocketIO.h"

#include "CLogger.h"
#include "SendObserver.h"
#include "VelaRunoMessage.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

namespace {
// Pause between two room_context requests; the pause counts from the end of the previous request,
// because slotTimeOut stops the timer while it sends.
const int kContextIntervalMs = 8000;
const int kLogDebug = 700;
const int kSocketIoChannel = 1;
// Longest wait for a shown window's first expose before the page is loaded anyway.
const int kPaintWaitMs = 1000;

bool isLifeCycleEvent(const QString &func)
{
    // Socket.io connection life-cycle event names; for a match, javaReadMsg writes its log line
    // once more.
    static const QStringList names{
        QStringLiteral("reconnecting"), QStringLiteral("reconnect_error"), QStringLiteral("reconnect_failed"),
        QStringLiteral("reconnect_attempt"), QStringLiteral("reconnect"), QStringLiteral("error"),
        QStringLiteral("connect_timeout"), QStringLiteral("connect_error")};
    return names.contains(func);
}
} // namespace

NodejsSocketIO::NodejsSocketIO(QObject *parent)
    : QObject(parent)
{
    // Only created here; loadFinished starts it after a successful load.
    contextTimer = new QTimer(this);
    contextTimer->setObjectName(QStringLiteral("contextTimer"));
    contextTimer->setInterval(kContextIntervalMs);
    connect(contextTimer, &QTimer::timeout, this, &NodejsSocketIO::slotTimeOut);

    // Both flags stay "0" and are passed as the last two arguments of socketIOConnect.
    connectFlag1 = QStringLiteral("0");
    connectFlag2 = QStringLiteral("0");
}

NodejsSocketIO::~NodejsSocketIO()
{
    // The channel is a child of the view's page, so it must be deleted before the view; deleting
    // the view would free it and leave this pointer dangling. Both are null when page() was never
    // called.
    delete webChannel;
    delete webView;
}

QWebEnginePage *NodejsSocketIO::page()
{
    if (webView)
        return webView->page();
    // The process's first page starts the web engine, which takes a good part
    // of a second: it is made when first needed, not with the channel.
    webView = new QWebEngineView;
    connect(webView, &QWebEngineView::loadFinished, this, &NodejsSocketIO::loadFinished);
    qDebug() << "page:" << webView->page();

    // Through the channel, the page's script reaches this object's slots and signals under the
    // name "MainWindow".
    webChannel = new QWebChannel(webView->page());
    webChannel->registerObject(QStringLiteral("MainWindow"), this);
    webView->page()->setWebChannel(webChannel);
    return webView->page();
}

void NodejsSocketIO::setRoomId(const QString &id)
{
    qDebug() << "roomid: " << id;
    roomId = id;
}

void NodejsSocketIO::setChatHosts(const QString &chatUrl, const QString &backupChatUrl)
{
    qDebug() << chatUrl;
    qDebug() << backupChatUrl;
    this->chatUrl = chatUrl;
    this->backupChatUrl = backupChatUrl;
}

void NodejsSocketIO::setSessionId(const QString &id)
{
    sessionId = id;
}

void NodejsSocketIO::loadPage()
{
    // Resolved against the current working directory.
    const QUrl url = QUrl::fromLocalFile(QDir::currentPath() + QStringLiteral("/socketio.html"));
    qDebug() << url.toString();
    page()->load(url);
}

void NodejsSocketIO::loadPageAfterShownWindows()
{
    // Queued, so the scan runs once the event loop turns. Only the first visible window that is
    // not yet exposed is awaited, and it gets both the expose filter and the fallback timer.
    QMetaObject::invokeMethod(this, [this] {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && !window->isExposed()) {
                awaitedWindow = window;
                window->installEventFilter(this);
                // A window that is never exposed holds the room back only so long.
                QTimer::singleShot(kPaintWaitMs, this, &NodejsSocketIO::loadPageOnce);
                return;
            }
        }
        loadPageOnce();
    }, Qt::QueuedConnection);
}

// Reached from the expose filter, from the fallback timer or directly. Each call removes the
// filter, and pageLoadRequested lets only the first call load the page.
void NodejsSocketIO::loadPageOnce()
{
    if (awaitedWindow)
        awaitedWindow->removeEventFilter(this);
    awaitedWindow = nullptr;
    if (pageLoadRequested)
        return;
    pageLoadRequested = true;
    loadPage();
}

// Queued, so the load starts after the window has finished handling its expose and painting.
bool NodejsSocketIO::eventFilter(QObject *watched, QEvent *event)
{
    // The window paints as it handles its expose; the page loads after that.
    if (event->type() == QEvent::Expose && watched == awaitedWindow)
        QMetaObject::invokeMethod(this, &NodejsSocketIO::loadPageOnce, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void NodejsSocketIO::connectSocketIO(const QString &url, const QString &backupUrl)
{
    // The script carries the session id, so only its masked form is logged.
    const QString script = connectScript(url, backupUrl, sessionId, connectFlag1, connectFlag2);
    qDebug().noquote() << masked(script);
    page()->runJavaScript(script, QWebEngineScript::MainWorld, [](const QVariant &result) {
        qDebug() << "connectSocketIO result: " << result.toString();
    });
}

void NodejsSocketIO::connectToRoom()
{
    // With chatUrl "host" and roomId "42", the page is given "host/42" and the backup host with
    // "/42".
    connectSocketIO(chatUrl + QLatin1Char('/') + roomId, backupChatUrl + QLatin1Char('/') + roomId);
}

bool NodejsSocketIO::socketIOEmit(const QString &event, const QString &json)
{
    // Always true: nothing reports whether the page received the event.
    emitThroughPage(true, QStringLiteral("send:[FUNC]"), event, json);
    return true;
}

bool NodejsSocketIO::socketIOEmitWithOutBuffer(const QString &event, const QString &json)
{
    emitThroughPage(false, QStringLiteral("send:socketIOEmitWithOutBuffer[FUNC]"), event, json);
    return true;
}

void NodejsSocketIO::emitThroughPage(bool buffered, const QString &logPrefix, const QString &event,
                                     const QString &json)
{
    // A call from another thread re-enters this method through a queued call on the object's
    // thread.
    if (QThread::currentThread() != thread()) {
        // The page may only be driven from its own thread; queued calls keep their order.
        QMetaObject::invokeMethod(this, [this, buffered, logPrefix, event, json] {
            emitThroughPage(buffered, logPrefix, event, json);
        }, Qt::QueuedConnection);
        return;
    }
    // The web channel hands both texts over as they are: no script is built
    // from them, and the page has nothing to compile per message. Without a
    // page yet nobody hears it. The line is logged once the page has it, so
    // that the page starts at once.
    emit pageSendRequested(event, json, buffered);
    // Logged after the emit, so the page gets the event without waiting for the log write.
    logSend(logPrefix + event + QStringLiteral("[VALUE]") + json + QLatin1Char('\n'));
}

void NodejsSocketIO::logSend(const QString &text)
{
    CLogger::instance()->write(kLogDebug, masked(text), kSocketIoChannel);
}

QString NodejsSocketIO::scriptLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        default:
            // Control characters and the two characters that end a line in
            // older JavaScript would break the literal.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString NodejsSocketIO::connectScript(const QString &url, const QString &backupUrl, const QString &sessionId,
                                      const QString &flag1, const QString &flag2)
{
    const QStringList args{scriptLiteral(url), scriptLiteral(backupUrl), scriptLiteral(sessionId),
                           scriptLiteral(flag1), scriptLiteral(flag2)};
    // With the flags at "0", this gives socketIOConnect("url","backup","id","0","0") with each
    // argument escaped.
    return QStringLiteral("socketIOConnect(") + args.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString NodejsSocketIO::masked(const QString &text) const
{
    // An empty id is left alone, because an empty search text would match between every character.
    if (sessionId.isEmpty())
        return text;
    QString out = text;
    return out.replace(sessionId, QStringLiteral("******"));
}

void NodejsSocketIO::javaReadMsg(const QString &func, const QString &data)
{
    const QString line = QStringLiteral("recv:[FUNC]") + func + QStringLiteral("[VALUE]") + data + QLatin1Char('\n');
    logSend(line);
    if (isLifeCycleEvent(func))
        logSend(line);

    emit received(func, data);
    // The JSON wrapper is built only while someone listens to sigSocketIoReceiveMsg.
    if (isSignalConnected(QMetaMethod::fromSignal(&NodejsSocketIO::sigSocketIoReceiveMsg))) {
        const QJsonObject wrapper{{QStringLiteral("action"), func}, {QStringLiteral("value"), data}};
        emit sigSocketIoReceiveMsg(QJsonDocument(wrapper).toJson(QJsonDocument::Indented));
    }
}

void NodejsSocketIO::loadFinished(bool ok)
{
    qDebug() << "loadFinished: " << ok;
    qDebug() << "after load time: " << QDateTime::currentDateTime();
    // After a failed load there is no connect and no context timer.
    if (!ok)
        return;
    connectToRoom();
    contextTimer->start();
}

void NodejsSocketIO::slotTimeOut()
{
    // Stopped and started again, so the next interval counts from after this send.
    contextTimer->stop();
    {
        // The channel's own request, not an action of the program's features.
        const UnobservedSends unobserved;
        VelaRunoMessageIoSendOnlyAction("room_context");
    }
    contextTimer->start();
}
