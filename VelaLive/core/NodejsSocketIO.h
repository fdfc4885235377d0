#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTimer;
class QWebChannel;
class QWebEnginePage;
class QWindow;
class QWebEngineView;

// The room's realtime channel: a hidden page ("socketio.html" beside the
// program) that speaks socket.io, driven through Qt's web channel. It keeps
// no connection state and interprets no event; every event the page reports
// leaves as sigSocketIoReceiveMsg.
class NodejsSocketIO : public QObject
{
    Q_OBJECT

public:
    explicit NodejsSocketIO(QObject *parent = nullptr);
    ~NodejsSocketIO() override;

    void setRoomId(const QString &id);
    void setChatHosts(const QString &chatUrl, const QString &backupChatUrl);
    void setSessionId(const QString &id);
    void loadPage();
    // loadPage() once the event loop runs and the windows shown by then
    // are painted: the web engine's start holds this thread for a good
    // part of a second.
    void loadPageAfterShownWindows();
    void connectSocketIO(const QString &url, const QString &backupUrl);
    // connectSocketIO() with the room's addresses and the session as set
    // now: the page leaves any connection it has for a new one.
    void connectToRoom();
    // Both may be called from any thread; the page is driven on this
    // object's thread, in the order the sends were made.
    bool socketIOEmit(const QString &event, const QString &json);
    bool socketIOEmitWithOutBuffer(const QString &event, const QString &json);
    void logSend(const QString &text);

    // text as a complete JavaScript string literal, quotes included, that
    // evaluates to exactly text whatever it holds.
    static QString scriptLiteral(const QString &text);
    static QString connectScript(const QString &url, const QString &backupUrl, const QString &sessionId,
                                 const QString &flag1, const QString &flag2);

    // text with the session id hidden, for logs and the debug output.
    QString masked(const QString &text) const;

signals:
    // Each event the page reports, as its name and its value's text.
    void received(const QString &action, const QString &value);
    // The same wrapped as {"action": …, "value": …}; only written while a
    // receiver is connected.
    void sigSocketIoReceiveMsg(QByteArray);
    // To the page: one event to send, through its socketIOEmit when
    // buffered, else through socketIOEmitWithOutBuffer. Emitted before the
    // page listens (while it loads), it is lost, as a send to a page without
    // its functions always was.
    void pageSendRequested(const QString &event, const QString &json, bool buffered);

public slots:
    void javaReadMsg(const QString &func, const QString &data);
    void loadFinished(bool ok);
    void slotTimeOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWebEnginePage *page();
    void loadPageOnce();
    void emitThroughPage(bool buffered, const QString &logPrefix, const QString &event, const QString &json);

    QWebEngineView *webView = nullptr;
    QWebChannel *webChannel = nullptr;
    QString chatUrl;
    QString backupChatUrl;
    QString roomId;
    QString sessionId;
    QString connectFlag1;
    QString connectFlag2;
    QTimer *contextTimer = nullptr;
    QPointer<QWindow> awaitedWindow;
    bool pageLoadRequested = false;
};
