// Label: web
// The room comes back by itself: the real page in a real web view against
// the local classroom service, which is killed and restarted, closes the
// program's connection and forgets its session. Each time the program is
// signed in again, says "login" to the room anew, and the status bar says the
// room is disconnected until then. Only word that this account signed in
// elsewhere keeps it out.
#include "RoomSignIn.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CStatusBar.h"
#include "LocalService.h"
#include "NodejsSocketIO.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QString kRoom = QStringLiteral("demo-room");
const int kReturnWaitMs = 60000;
} // namespace

class tst_RoomSignIn : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void roomComesBack_data();
    void roomComesBack();
    void refusedSignInIsRetried();
    void signedInElsewhereStaysOut();

private:
    static VelaRunoMessage *hub() { return VelaRunoMessage::instance(); }
    QString roomState() const { return m_bar->findChild<QLabel *>(QStringLiteral("label_ROOM"))->text(); }
    bool restartService(int downMs);
    // Waits until the room lost the program and then took it back with a
    // "login" of the program's; the status bar said so meanwhile.
    void expectReturn();

    TestDataDir m_data;
    LocalService m_service;
    std::unique_ptr<CStatusBar> m_bar;
};

void tst_RoomSignIn::initTestCase()
{
    QVERIFY(m_data.isValid());
    // A restarted service knows no session of the one before.
    qunsetenv("VELA_SERVICE_SESSIONS");
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    QVERIFY(CBroadcastEngine::instance());
    QCOMPARE(enterRoomThroughEngine("demo-room", "teacher01", "Wang", "demo").code, 0);
    RoomSignIn::instance()->setCredentials(kRoom, QStringLiteral("teacher01"), QStringLiteral("Wang"),
                                           QStringLiteral("demo"));

    m_bar = std::make_unique<CStatusBar>();
    QVERIFY(hub());
    QVERIFY(waitUntil([this] { return !m_service.sent(kRoom, QStringLiteral("login")).isEmpty(); }));
    QVERIFY(hub()->isChannelConnected());
    QCOMPARE(roomState(), QString());
}

void tst_RoomSignIn::cleanupTestCase()
{
    m_bar.reset();
}

bool tst_RoomSignIn::restartService(int downMs)
{
    const quint16 port = m_service.port();
    m_service.stop();
    if (!waitUntil([] { return !hub()->isChannelConnected(); }))
        return false;
    spin(downMs);
    return m_service.start({QStringLiteral("--port"), QString::number(port), QStringLiteral("--ingest-port"),
                            QStringLiteral("0")});
}

void tst_RoomSignIn::expectReturn()
{
    QVERIFY(waitUntil([] { return !hub()->isChannelConnected(); }));
    QVERIFY(waitUntil([this] { return !roomState().isEmpty(); }));
    QVERIFY(waitUntil([this] { return !m_service.sent(kRoom, QStringLiteral("login")).isEmpty(); },
                      kReturnWaitMs));
    QVERIFY(hub()->isChannelConnected());
    QVERIFY(waitUntil([this] { return roomState().isEmpty(); }));
}

void tst_RoomSignIn::roomComesBack_data()
{
    QTest::addColumn<QString>("loss");
    QTest::addColumn<bool>("newSession");

    QTest::newRow("service killed and restarted") << "restart" << true;
    // The room closes the connection without a word.
    QTest::newRow("closed by the room") << "kick" << false;
    QTest::newRow("session forgotten, then closed") << "refuse" << true;
}

void tst_RoomSignIn::roomComesBack()
{
    QFETCH(QString, loss);
    QFETCH(bool, newSession);

    QVERIFY(waitUntil([] { return hub()->isChannelConnected(); }, kReturnWaitMs));
    QVERIFY(freshRoom(m_service, kRoom));
    const QString session = CRoomInfo::instance()->sessionId();
    QSignalSpy connected(hub(), &VelaRunoMessage::sigSocketIOConnected);

    if (loss == QLatin1String("restart")) {
        // Long enough for the page's own reconnection to have failed a few times.
        QVERIFY(restartService(4000));
    } else {
        if (loss == QLatin1String("refuse"))
            QCOMPARE(m_service.post(QStringLiteral("/_test/rooms/demo-room/sessions/forget"), QByteArray())
                         .object().value(QStringLiteral("forgotten")).toInt(), 1);
        QCOMPARE(m_service.post(QStringLiteral("/_test/rooms/demo-room/kick"), QByteArray())
                     .object().value(QStringLiteral("clients")).toInt(), 1);
    }
    expectReturn();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(CRoomInfo::instance()->sessionId() != session, newSession);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(m_service.sent(kRoom, QStringLiteral("login")).size(), 1);
    // The room counts the program in again.
    QVERIFY(waitUntil([this] { return m_service.get(QStringLiteral("/_test/rooms/demo-room/clients"))
                                          .object().value(QStringLiteral("clients")).toInt() == 1; }));
}

void tst_RoomSignIn::refusedSignInIsRetried()
{
    QVERIFY(waitUntil([] { return hub()->isChannelConnected(); }, kReturnWaitMs));
    QVERIFY(freshRoom(m_service, kRoom));
    const QString session = CRoomInfo::instance()->sessionId();
    QSignalSpy failed(RoomSignIn::instance(), &RoomSignIn::renewFailed);

    // The first sign-in after the refusal is turned down as a busy system.
    m_service.post(QStringLiteral("/_test/login-result"), R"({"code": 3, "msg": "busy"})");
    m_service.post(QStringLiteral("/_test/rooms/demo-room/sessions/forget"), QByteArray());
    m_service.post(QStringLiteral("/_test/rooms/demo-room/kick"), QByteArray());
    expectReturn();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), 3);
    QVERIFY(CRoomInfo::instance()->sessionId() != session);
}

// "kick_out" and the room closing the connection: the program stays out (the
// main window decides whether to close) and the status bar says so.
void tst_RoomSignIn::signedInElsewhereStaysOut()
{
    QVERIFY(waitUntil([] { return hub()->isChannelConnected(); }, kReturnWaitMs));
    QVERIFY(freshRoom(m_service, kRoom));
    const QString session = CRoomInfo::instance()->sessionId();
    QSignalSpy kicked(hub(), &VelaRunoMessage::sigKickOut);
    QSignalSpy connected(hub(), &VelaRunoMessage::sigSocketIOConnected);

    const QJsonObject order{{"userId", "teacher01"}};
    QCOMPARE(m_service.post(QStringLiteral("/_test/rooms/demo-room/kick-out"), QJsonDocument(order).toJson())
                 .object().value(QStringLiteral("clients")).toInt(), 1);
    QVERIFY(waitUntil([&] { return kicked.count() == 1; }));
    QVERIFY(waitUntil([] { return !hub()->isChannelConnected(); }));
    // Past the page's first retries (at most 1 and 2 s).
    spin(4000);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(m_service.sent(kRoom, QStringLiteral("login")).size(), 0);
    QCOMPARE(m_service.get(QStringLiteral("/_test/rooms/demo-room/clients")).object()
                 .value(QStringLiteral("clients")).toInt(), 0);
    QCOMPARE(CRoomInfo::instance()->sessionId(), session);
    QVERIFY(!roomState().isEmpty());

    // Only the program's own connect takes it back.
    hub()->channel()->connectToRoom();
    QVERIFY(waitUntil([] { return hub()->isChannelConnected(); }, kReturnWaitMs));
}

QTEST_MAIN(tst_RoomSignIn)
#include "tst_RoomSignIn.moc"
