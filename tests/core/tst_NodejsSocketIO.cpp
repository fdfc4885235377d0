// Label: web
#include "NodejsSocketIO.h"

#include "CSettings.h"
#include "LocalService.h"
#include "TestDataDir.h"
#include "WebTestCase.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Debug lines of the whole run, for what the channel only says there.
QStringList g_debugLines;
// Set once in initTestCase from the value qInstallMessageHandler returns.
QtMessageHandler g_previousHandler = nullptr;

// Records every message text, whatever its type, then passes it to the previous handler, if any,
// so normal output still appears.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_debugLines << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Counts lines that contain part, each line once however often part appears in it.
int debugLinesContaining(const QString &part)
{
    int n = 0;
    for (const QString &line : qAsConst(g_debugLines))
        n += line.contains(part) ? 1 : 0;
    return n;
}

struct Event
{
    QString action;
    QString value;
};

// One channel with its own page, and every event it has reported.
class Channel
{
public:
    // The spy is attached in the initializer list, before loadPage runs, so events the page
    // reports from its start are captured. Room id, hosts and session are all set before loading.
    Channel(const QString &roomId, const QString &chatUrl, const QString &backupUrl, const QString &sessionId)
        : io(std::make_unique<NodejsSocketIO>())
        , spy(io.get(), &NodejsSocketIO::sigSocketIoReceiveMsg)
    {
        io->setRoomId(roomId);
        io->setChatHosts(chatUrl, backupUrl);
        io->setSessionId(sessionId);
        io->loadPage();
    }

    QList<Event> events() const
    {
        QList<Event> out;
        for (const QList<QVariant> &args : spy) {
            // Each signal argument is a JSON object with action and value. value is read as a
            // string, so a non-string value comes back empty.
            const QJsonObject o = QJsonDocument::fromJson(args.at(0).toByteArray()).object();
            out.append({o.value(QStringLiteral("action")).toString(), o.value(QStringLiteral("value")).toString()});
        }
        return out;
    }

    QStringList values(const QString &action) const
    {
        QStringList out;
        for (const Event &e : events()) {
            if (e.action == action)
                out << e.value;
        }
        return out;
    }

    int count(const QString &action) const { return values(action).size(); }

    // Waits for at least n events of that action, not exactly n.
    bool waitFor(const QString &action, int n = 1, int timeoutMs = WebTestCase::kWaitMs)
    {
        return WebTestCase::waitUntil([&] { return count(action) >= n; }, timeoutMs);
    }

    // io is declared before spy, so it exists when spy connects to it and is destroyed after spy.
    std::unique_ptr<NodejsSocketIO> io;
    QSignalSpy spy;
};

// Concatenates every .txt file under the socketIODebug log folder, in directory iteration order.
QString readLogs()
{
    QString all;
    QDirIterator it(CSettings::dataPath() + QStringLiteral("/log/socketIODebug"), {QStringLiteral("*.txt")},
                    QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}
} // namespace

// The realtime channel: its scripts, and the real page in a real web view
// against the local classroom service.
class tst_NodejsSocketIO : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void scriptLiteral_data();
    void scriptLiteral();
    void scriptsKeepTheirShape();

    void textsTravelExactly_data();
    void textsTravelExactly();
    void receivedPayloadsBecomeText_data();
    void receivedPayloadsBecomeText();
    void scriptArgumentsCannotInject_data();
    void scriptArgumentsCannotInject();
    void backupUrlServesWhenMainFails();
    void refusedSessionNeverAuthorizes();
    void reconnectsAfterRestartAndAfterKick();
    void signedInElsewhereIsFinal_data();
    void signedInElsewhereIsFinal();
    void contextRequestsFollowThePageLoad();
    void logsSendsAndReceiptsWithoutTheSession();

private:
    QString signIn(const QString &userId);
    QString chatUrl() const { return QStringLiteral("ws://") + m_service.hostPort(); }

    TestDataDir m_data;
    QTemporaryDir m_sessions;
    LocalService m_service;
    QString m_session;
};

void tst_NodejsSocketIO::initTestCase()
{
    // Installed first so every debug line of the run, the page's included, lands in g_debugLines.
    g_previousHandler = qInstallMessageHandler(recordMessage);
    QVERIFY(m_data.isValid());
    // The page and client script are looked up in the current directory, which
    // contextRequestsFollowThePageLoad exploits by switching to an empty one.
    QVERIFY2(QFile::exists(QDir::current().filePath(QStringLiteral("socketio.html"))),
             "the page must be beside the program");
    QVERIFY(QFile::exists(QDir::current().filePath(QStringLiteral("socket.io.min.js"))));
    // Sessions survive the service's restart in reconnectsAfterRestartAndAfterKick.
    qputenv("VELA_SERVICE_SESSIONS", QFile::encodeName(m_sessions.filePath(QStringLiteral("sessions.json"))));
    QVERIFY(m_service.start());
    // One teacher session shared by most tests. reconnectsAfterRestartAndAfterKick signs in on its
    // own service instead.
    m_session = signIn(QStringLiteral("teacher01"));
    QVERIFY(!m_session.isEmpty());
}

QString tst_NodejsSocketIO::signIn(const QString &userId)
{
    // Logs in with a form post and reads user.sessionId from the JSON reply. A failed login yields
    // an empty string.
    const QJsonObject reply = m_service.post(QStringLiteral("/api/login"),
        "roomid=demo-room&userid=" + userId.toUtf8() + "&password=demo",
        "application/x-www-form-urlencoded").object();
    return reply.value(QStringLiteral("user")).toObject().value(QStringLiteral("sessionId")).toString();
}

void tst_NodejsSocketIO::scriptLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");

    QTest::newRow("plain") << QStringLiteral("room_context") << QStringLiteral("\"room_context\"");
    QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
    QTest::newRow("quote") << QStringLiteral("a\"b") << QStringLiteral("\"a\\\"b\"");
    // Backslashes are doubled and quotes escaped, so the already escaped quote ends up with three
    // backslashes before it.
    QTest::newRow("escaped quote in JSON") << QStringLiteral("{\"m\":\"x\\\"y\"}")
                                           << QStringLiteral("\"{\\\"m\\\":\\\"x\\\\\\\"y\\\"}\"");
    QTest::newRow("line breaks") << QStringLiteral("a\nb\r\n") << QStringLiteral("\"a\\nb\\r\\n\"");
    QTest::newRow("line separators") << QString::fromUtf16(u"a\u2028b\u2029")
                                     << QStringLiteral("\"a\\u2028b\\u2029\"");
    QTest::newRow("control") << QStringLiteral("\x01\t\x1f") << QStringLiteral("\"\\u0001\\t\\u001f\"");
    QTest::newRow("chinese stays") << QString::fromUtf16(u"你好") << QString::fromUtf16(u"\"你好\"");
    // Text that tries to close the string and call alert stays inside one literal.
    QTest::newRow("script") << QStringLiteral("\");alert(1);(\"") << QStringLiteral("\"\\\");alert(1);(\\\"\"");
}

void tst_NodejsSocketIO::scriptLiteral()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    const QString got = NodejsSocketIO::scriptLiteral(text);
    QCOMPARE(got, literal);
    // A JSON string is a JavaScript string: read back, it is the text again.
    const QJsonArray back = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(got).toUtf8()).array();
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.at(0).toString(), text);
}

void tst_NodejsSocketIO::scriptsKeepTheirShape()
{
    // Each argument becomes a quoted literal, joined by commas into one socketIOConnect call.
    QCOMPARE(NodejsSocketIO::connectScript(QStringLiteral("ws://h/r"), QStringLiteral("ws://b/r"),
                                           QStringLiteral("s1"), QStringLiteral("0"), QStringLiteral("0")),
             QStringLiteral("socketIOConnect(\"ws://h/r\",\"ws://b/r\",\"s1\",\"0\",\"0\")"));
}

void tst_NodejsSocketIO::textsTravelExactly_data()
{
    QTest::addColumn<bool>("buffered");
    QTest::addColumn<QString>("text");

    // Each text is sent once through the buffered emit and once through the unbuffered one, giving
    // 16 rows.
    const QList<QPair<const char *, QString>> texts{
        {"json", QStringLiteral("{\"action\":\"x\",\"value\":{\"k\":\"v\"}}")},
        {"quotes and backslashes", QStringLiteral("say \"hi\" \\ \\\" \\\\n")},
        {"line breaks", QStringLiteral("a\nb\r\nc")},
        {"line separators", QString::fromUtf16(u"x\u2028y\u2029z")},
        {"chinese and emoji", QString::fromUtf16(u"你好，世界 😀")},
        {"script", QStringLiteral("\");window.x=1;(\"")},
        {"controls", QStringLiteral("\t\b\f\x01")},
        {"empty", QString()},
    };
    for (const auto &t : texts) {
        QTest::addRow("buffered %s", t.first) << true << t.second;
        QTest::addRow("without buffer %s", t.first) << false << t.second;
    }
}

void tst_NodejsSocketIO::textsTravelExactly()
{
    QFETCH(bool, buffered);
    QFETCH(QString, text);

    Channel ch(QStringLiteral("demo-room"), chatUrl(), chatUrl(), m_session);
    QVERIFY(ch.waitFor(QStringLiteral("authorized")));
    // After this reset the test expects exactly one message recorded for the room, the one sent
    // below.
    m_service.resetRoom(QStringLiteral("demo-room"));

    if (buffered)
        QVERIFY(ch.io->socketIOEmit(QStringLiteral("probe"), text));
    else
        QVERIFY(ch.io->socketIOEmitWithOutBuffer(QStringLiteral("probe"), text));
    QVERIFY(waitUntil([&] { return m_service.sent(QStringLiteral("demo-room")).size() == 1; }));
    QCOMPARE(m_service.sent(QStringLiteral("demo-room")).size(), 1);
    const QJsonObject sent = m_service.sent(QStringLiteral("demo-room")).at(0).toObject();
    QCOMPARE(sent.value(QStringLiteral("action")).toString(), QStringLiteral("probe"));
    // The service must see the action and a payload string equal to the text. The reverse
    // direction is then checked by emitting the text back as echo.
    QCOMPARE(sent.value(QStringLiteral("payload")).toString(), text);

    m_service.emitToRoom(QStringLiteral("demo-room"), QStringLiteral("echo"), text);
    QVERIFY(ch.waitFor(QStringLiteral("echo")));
    QCOMPARE(ch.values(QStringLiteral("echo")).at(0), text);
}

void tst_NodejsSocketIO::receivedPayloadsBecomeText_data()
{
    QTest::addColumn<QJsonValue>("payload");
    QTest::addColumn<QString>("text");

    // Non-string payloads reach the program as compact JSON text, while a string payload is passed
    // on untouched.
    QTest::newRow("object") << QJsonValue(QJsonObject{{"userid", "u1"}, {"msg", QString::fromUtf16(u"好\"")}})
                            << QString::fromUtf16(u"{\"msg\":\"好\\\"\",\"userid\":\"u1\"}");
    QTest::newRow("array") << QJsonValue(QJsonArray{1, "a"}) << QStringLiteral("[1,\"a\"]");
    QTest::newRow("string stays") << QJsonValue(QStringLiteral("{\"a\": 1}")) << QStringLiteral("{\"a\": 1}");
    QTest::newRow("number") << QJsonValue(5) << QStringLiteral("5");
    // An undefined payload becomes an empty string.
    QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << QString();
}

void tst_NodejsSocketIO::receivedPayloadsBecomeText()
{
    QFETCH(QJsonValue, payload);
    QFETCH(QString, text);

    Channel ch(QStringLiteral("demo-room"), chatUrl(), chatUrl(), m_session);
    QVERIFY(ch.waitFor(QStringLiteral("authorized")));
    m_service.emitToRoom(QStringLiteral("demo-room"), QStringLiteral("anything"), payload);
    QVERIFY(ch.waitFor(QStringLiteral("anything")));
    QCOMPARE(ch.values(QStringLiteral("anything")).at(0), text);

    // The wrapper keeps the payload as a JSON string, never parsed.
    const QJsonDocument wrapper = QJsonDocument::fromJson(ch.spy.last().at(0).toByteArray());
    QVERIFY(wrapper.object().value(QStringLiteral("value")).isString());
}

void tst_NodejsSocketIO::scriptArgumentsCannotInject_data()
{
    QTest::addColumn<bool>("inRoomId");
    QTest::addColumn<QString>("text");

    // Without commas, slashes, brackets, "?" or "#": a room id must survive
    // URL parsing to reach the room unchanged.
    QTest::newRow("room id") << true << QStringLiteral(
        "x\");a=Array(qt.webChannelTransport);a.push(function(c){b=Array(\"injected\");b.push(\"1\");"
        "c.objects.MainWindow.javaReadMsg(...b)});new QWebChannel(...a);(\"");
    // If this text broke out of its string literal, the page would call javaReadMsg with action
    // injected, and the test counts those events.
    QTest::newRow("session id") << false << QStringLiteral(
        "\");new QWebChannel(qt.webChannelTransport,function(c){c.objects.MainWindow.javaReadMsg(\"injected\",\"1\")});(\"");
}

void tst_NodejsSocketIO::scriptArgumentsCannotInject()
{
    QFETCH(bool, inRoomId);
    QFETCH(QString, text);

    // The crafted text goes either into the room id, with the real session, or into the session
    // id, with the demo room.
    Channel ch(inRoomId ? text : QStringLiteral("demo-room"), chatUrl(), chatUrl(), inRoomId ? m_session : text);
    // The whole text reached the page as one value: the room refuses it.
    QVERIFY(ch.waitFor(QStringLiteral("error")));
    QVERIFY(ch.values(QStringLiteral("error")).at(0).contains(QStringLiteral("unauthorized")));
    // A further second gives any stray script time to report before the counts are taken.
    spin(1000);
    QCOMPARE(ch.count(QStringLiteral("injected")), 0);
    QCOMPARE(ch.count(QStringLiteral("authorized")), 0);
}

void tst_NodejsSocketIO::backupUrlServesWhenMainFails()
{
    // Listening and then closing leaves a local port with nothing behind it, used as the main URL.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString deadUrl = QStringLiteral("ws://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    Channel ch(QStringLiteral("demo-room"), deadUrl, chatUrl(), m_session);
    QVERIFY(ch.waitFor(QStringLiteral("authorized")));
    QVERIFY(ch.count(QStringLiteral("connect_error")) >= 1);
    // After failing on the dead main URL, the channel joins through the backup with exactly one
    // handshake and one connect.
    QCOMPARE(ch.count(QStringLiteral("handshake")), 1);
    QCOMPARE(ch.count(QStringLiteral("connect")), 1);
}

void tst_NodejsSocketIO::refusedSessionNeverAuthorizes()
{
    Channel ch(QStringLiteral("demo-room"), chatUrl(), chatUrl(), QStringLiteral("forged"));
    QVERIFY(ch.waitFor(QStringLiteral("error")));
    QVERIFY(ch.count(QStringLiteral("connect_error")) >= 1);
    // A refusal is final: over a few reconnection delays nothing changes.
    spin(3000);
    // The refused session produces no connect and no reconnect attempt, unlike a dropped
    // connection.
    QCOMPARE(ch.count(QStringLiteral("authorized")), 0);
    QCOMPARE(ch.count(QStringLiteral("connect")), 0);
    QCOMPARE(ch.count(QStringLiteral("reconnect_attempt")), 0);
}

void tst_NodejsSocketIO::reconnectsAfterRestartAndAfterKick()
{
    // A private service, so stopping and restarting it leaves m_service, used by the other tests,
    // alone.
    LocalService service;
    QVERIFY(service.start());
    const QJsonObject reply = service.post(QStringLiteral("/api/login"),
        "roomid=test-room&userid=teacher02&password=secret", "application/x-www-form-urlencoded").object();
    const QString session = reply.value(QStringLiteral("user")).toObject().value(QStringLiteral("sessionId")).toString();
    const QString url = QStringLiteral("ws://") + service.hostPort();
    // The port is kept so the restarted service listens where the channel keeps retrying.
    const quint16 port = service.port();

    Channel ch(QStringLiteral("test-room"), url, url, session);
    QVERIFY(ch.waitFor(QStringLiteral("authorized")));

    service.stop();
    QVERIFY(ch.waitFor(QStringLiteral("disconnect")));
    // While the connection is down a buffered send waits, an unbuffered one is dropped.
    ch.io->socketIOEmit(QStringLiteral("held"), QStringLiteral("1"));
    ch.io->socketIOEmitWithOutBuffer(QStringLiteral("dropped"), QStringLiteral("2"));
    QVERIFY(service.start({QStringLiteral("--port"), QString::number(port), QStringLiteral("--ingest-port"),
                           QStringLiteral("0")}));
    // The second authorized comes after the restart, and up to 60 s are allowed for the retries.
    QVERIFY(ch.waitFor(QStringLiteral("authorized"), 2, 60000));
    QVERIFY(waitUntil([&] { return service.sent(QStringLiteral("test-room")).size() >= 1; }));
    const QJsonArray sent = service.sent(QStringLiteral("test-room"));
    // Exactly one message arrives, the held buffered send. The unbuffered one is gone.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).toObject().value(QStringLiteral("action")).toString(), QStringLiteral("held"));
    QVERIFY(ch.count(QStringLiteral("reconnect_attempt")) >= 1);
    // Each reconnect attempt pairs with one reconnecting event, and one reconnect ends the outage.
    QCOMPARE(ch.count(QStringLiteral("reconnecting")), ch.count(QStringLiteral("reconnect_attempt")));
    QCOMPARE(ch.count(QStringLiteral("reconnect")), 1);

    // The client library leaves a connection the room closed; the page
    // comes back by itself, and a send made meanwhile leaves once.
    service.resetRoom(QStringLiteral("test-room"));
    const int attempts = ch.count(QStringLiteral("reconnect_attempt"));
    // The service's kick endpoint closes the connection from its side, which the disconnect reason
    // io server disconnect reflects.
    service.post(QStringLiteral("/_test/rooms/test-room/kick"), QByteArray());
    QVERIFY(ch.waitFor(QStringLiteral("disconnect"), 2));
    QCOMPARE(ch.values(QStringLiteral("disconnect")).last(), QStringLiteral("io server disconnect"));
    ch.io->socketIOEmit(QStringLiteral("held"), QStringLiteral("2"));
    QVERIFY(ch.waitFor(QStringLiteral("authorized"), 3));
    // The page's own recovery counts as exactly one more attempt.
    QCOMPARE(ch.count(QStringLiteral("reconnect_attempt")), attempts + 1);
    QCOMPARE(ch.count(QStringLiteral("reconnecting")), ch.count(QStringLiteral("reconnect_attempt")));
    QVERIFY(waitUntil([&] { return service.sent(QStringLiteral("test-room")).size() >= 1; }));
    spin(500);
    // After half a second only the send made during the kick has arrived, once, with value 2.
    QCOMPARE(service.sent(QStringLiteral("test-room"), QStringLiteral("held")), QJsonArray({"2"}));
}

void tst_NodejsSocketIO::signedInElsewhereIsFinal_data()
{
    QTest::addColumn<bool>("dropTransport");
    QTest::newRow("room closes the connection") << false;
    QTest::newRow("room drops the connection under it") << true;
}

// "kick_out": this account signed in elsewhere. However the room then ends
// the connection, the page does not take it up again by itself: two clients
// of one user would be in the room. The program's own connect still works.
void tst_NodejsSocketIO::signedInElsewhereIsFinal()
{
    QFETCH(bool, dropTransport);
    const QString room = QStringLiteral("demo-room");
    // Asks the service's test endpoint how many clients are in the room.
    const auto clients = [&] {
        return m_service.get(QStringLiteral("/_test/rooms/demo-room/clients")).object()
            .value(QStringLiteral("clients")).toInt();
    };
    Channel ch(room, chatUrl(), chatUrl(), m_session);
    QVERIFY(ch.waitFor(QStringLiteral("authorized")));
    QVERIFY(waitUntil([&] { return clients() == 1; }));

    const QJsonObject order{{"userId", "teacher01"}, {"dropTransport", dropTransport}};
    // The kick-out order names teacher01 and reports one client affected. dropTransport chooses
    // whether the room closes the socket or drops it under the client.
    QCOMPARE(m_service.post(QStringLiteral("/_test/rooms/demo-room/kick-out"), QJsonDocument(order).toJson())
                 .object().value(QStringLiteral("clients")).toInt(), 1);
    QVERIFY(ch.waitFor(QStringLiteral("kick_out")));
    QVERIFY(ch.waitFor(QStringLiteral("disconnect")));
    // The reason tells the two cases apart: transport close when dropped, io server disconnect
    // when closed by the room.
    QCOMPARE(ch.values(QStringLiteral("disconnect")).last(),
             dropTransport ? QStringLiteral("transport close") : QStringLiteral("io server disconnect"));
    // Past the first retries of the page and of the client library (at most 1 and 2 s).
    spin(4000);
    // Neither the page nor the client library has tried again, and the room is left with no
    // clients.
    QCOMPARE(ch.count(QStringLiteral("reconnect_attempt")), 0);
    QCOMPARE(ch.count(QStringLiteral("connect")), 1);
    QCOMPARE(ch.count(QStringLiteral("authorized")), 1);
    QCOMPARE(clients(), 0);

    // An explicit connectToRoom from the program still rejoins after kick_out.
    ch.io->connectToRoom();
    QVERIFY(ch.waitFor(QStringLiteral("authorized"), 2));
    QVERIFY(waitUntil([&] { return clients() == 1; }));
}

void tst_NodejsSocketIO::contextRequestsFollowThePageLoad()
{
    // Without a hub each request ends in the send function's debug line,
    // which counts the requests.
    const QString dropped = QStringLiteral("VelaRunoMessageIoSendOnlyAction G_Msg");

    QTemporaryDir empty;
    const QString programDir = QDir::currentPath();
    // From an empty directory the page files cannot be found, so this channel's load fails. The
    // directory is restored right after construction for the next channel.
    QVERIFY(QDir::setCurrent(empty.path()));
    Channel failed(QStringLiteral("demo-room"), chatUrl(), chatUrl(), m_session);
    QVERIFY(QDir::setCurrent(programDir));
    auto *failedTimer = failed.io->findChild<QTimer *>(QStringLiteral("contextTimer"));
    QVERIFY(failedTimer);
    // The context timer starts at 8000 ms and is cut to 50 ms so the test does not wait that long.
    QCOMPARE(failedTimer->interval(), 8000);
    failedTimer->setInterval(50);
    // Waits for a loadFinished debug line reporting false, the failed page load.
    QVERIFY(waitUntil([] {
        return g_debugLines.filter(QStringLiteral("loadFinished:")).join(QString()).contains(QStringLiteral("false"));
    }));

    g_debugLines.clear();
    Channel loaded(QStringLiteral("demo-room"), chatUrl(), chatUrl(), m_session);
    auto *timer = loaded.io->findChild<QTimer *>(QStringLiteral("contextTimer"));
    QVERIFY(timer);
    timer->setInterval(50);
    // The timer is not running before the page has loaded.
    QVERIFY(!timer->isActive());
    QVERIFY(loaded.waitFor(QStringLiteral("authorized")));
    // After a successful load each timer request ends in the dropped-send debug line, and five of
    // them show the timer keeps firing.
    QVERIFY(waitUntil([&] { return debugLinesContaining(dropped) >= 5; }));

    // The failed channel's timer never started, and that channel reported no events at all.
    QVERIFY(!failedTimer->isActive());
    QCOMPARE(failed.spy.count(), 0);
}

void tst_NodejsSocketIO::logsSendsAndReceiptsWithoutTheSession()
{
    g_debugLines.clear();
    Channel ch(QStringLiteral("demo-room"), chatUrl(), chatUrl(), m_session);
    QVERIFY(ch.waitFor(QStringLiteral("authorized")));
    QVERIFY(!g_debugLines.filter(QStringLiteral("socketIOConnect(")).isEmpty());
    ch.io->socketIOEmit(QStringLiteral("probe"), QStringLiteral("{\"m\":\"a\\\"b\"}"));
    ch.io->javaReadMsg(QStringLiteral("reconnect"), QStringLiteral("3"));
    // The session id passed as a value must not reach the log, yet chat_message is still logged
    // once.
    ch.io->javaReadMsg(QStringLiteral("chat_message"), m_session);
    ch.io->javaReadMsg(QStringLiteral("empty"), QString());

    // An empty value still produces a signal, with value an empty string.
    QCOMPARE(QJsonDocument::fromJson(ch.spy.last().at(0).toByteArray()).object(),
             (QJsonObject{{"action", "empty"}, {"value", ""}}));
    const QString logs = readLogs();
    QVERIFY(logs.contains(QStringLiteral("send:[FUNC]probe[VALUE]{\"m\":\"a\\\"b\"}\n")));
    QCOMPARE(logs.count(QStringLiteral("recv:[FUNC]reconnect[VALUE]3\n")), 2);
    QCOMPARE(logs.count(QStringLiteral("recv:[FUNC]chat_message[VALUE]")), 1);
    // No log file may hold the session id, whether in a send or in any receipt.
    QVERIFY(!logs.contains(m_session));
    // The connect script printed at load time hides the session too.
    for (const QString &line : qAsConst(g_debugLines))
        QVERIFY2(!line.contains(m_session), qPrintable(line));
}

QTEST_MAIN(tst_NodejsSocketIO)
#include "tst_NodejsSocketIO.moc"
