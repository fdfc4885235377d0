// Label: web
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CPromptDialog.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CSuspensionWidget.h"
#include "GEosObserverScheduler.h"
#include "HttpTestServer.h"
#include "KivMessageBox.h"
#include "LocalService.h"
#include "MainWindow.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "VelaRunoMessage.h"

#include <QtTest>
#include <QLabel>

#include <cstdio>
#include <memory>

namespace {

const QString kRoom = QStringLiteral("demo-room");
const int kWaitMs = 20000;

// Writes the line to stdout and flushes at once, so that each line is already out before the close
// sequence can end the process.
void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// One close of the window in a process of its own, since a finished close
// sequence ends the process. Prints what happened; exit code 3 means the
// window stayed open.
int runCloseChild(const QStringList& args)
{
    // Each child gets its own data directory. Its path goes to the parent on the DATA line, so the
    // parent can check for scene0.json and delete the directory afterwards.
    TestDataDir data;
    // The six space-separated fields come in the order given by the setup column. A missing field
    // reads as an empty string, which gives false here and 0 from toInt.
    const bool openHost = args.value(0) == QLatin1String("1");
    const bool live = args.value(1) == QLatin1String("1");
    const bool publishing = args.value(2) == QLatin1String("1");
    // This is the button value the scripted message box returns. The row "publishing, box closed"
    // passes 0 here.
    const int answer = args.value(3).toInt();
    const bool stopReport = args.value(4) == QLatin1String("1");
    const QString trigger = args.value(5);

    CRoomInfo* room = CRoomInfo::instance();
    // The %1 in the login JSON becomes 1 or 0 for openHostMode, so the same child can play an
    // open-host room or an ordinary one.
    room->parseLoginResult(QStringLiteral(R"({"module":2,"name":"Demo","openHostMode":%1,"user":{"id":"v1","name":"T"}})")
                               .arg(openHost ? 1 : 0));
    IBroadcastEngine* engine = CBroadcastEngine::instance()->engine();
    // The last argument decides whether the engine reports the stop at all. The row "stop never
    // reported" turns it off.
    VelaEngine2Control::setStopPublishResult(engine, 0, stopReport);
    // Every stop report prints STOPREPORT. The parent only checks whether the word appears.
    QObject::connect(CBroadcastEngine::instance(), &CBroadcastEngine::signalStopPublish,
                     [](int) { say(QStringLiteral("STOPREPORT")); });
    say(QStringLiteral("DATA ") + CSettings::dataPath());

    MainWindow window;
    window.show();
    // Live and publishing state are set after show(), so the window is already up when the state
    // changes.
    room->setLiveStatus(live);
    room->setPublishing(publishing);
    // This stands in for the modal question. It prints ASKED and returns the scripted answer. For
    // the "twice" trigger it closes the window again while the question is open, and the parent
    // then expects ASKED exactly once.
    KivMessageBox::setAnswerFunction([&window, answer, trigger](KivMessageBox& box) {
        Q_UNUSED(box);
        say(QStringLiteral("ASKED"));
        if (trigger == QLatin1String("twice"))
            window.close();
        return answer;
    });
    // The kick trigger goes through the kick-out message instead of a close request.
    if (trigger == QLatin1String("kick")) {
        emit VelaRunoMessage::instance()->sigKickOut();
    } else {
        window.close();
    }
    // Lets work queued by the close run. Reaching the next line means the close sequence did not
    // end the process.
    QCoreApplication::processEvents();
    say(window.isVisible() ? QStringLiteral("STILLOPEN") : QStringLiteral("HIDDEN"));
    return 3;
}

} // namespace

// All slots share one window and one signed-in room. initTestCase has to run first to build them,
// and cleanupTestCase tears them down.
class tst_MainWindowLive : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // The local room service. It records every message sent per room, which sentCount reads.
    LocalService m_service;
    // Answers the stream redirect request and records each request path.
    HttpTestServer m_api;
    std::unique_ptr<MainWindow> m_window;
    // These record the posts made on the showBaseNumBtn and SWITCHSTREAM bus channels.
    BusRecorder m_baseNumBtn;
    BusRecorder m_switchStream;

    // Expects the window to own a CSuspensionWidget. If it has none, the result is null and the
    // callers dereference it.
    CSuspensionWidget* notice() const { return m_window->findChild<CSuspensionWidget*>(); }
    QString noticeText() const
    {
        const auto labels = notice()->findChildren<QLabel*>();
        // Empty when the notice has no label.
        return labels.isEmpty() ? QString() : labels.first()->text();
    }

    // Counts the messages sent to kRoom whose "action" field equals the given action.
    int sentCount(const QString& action) const
    {
        int n = 0;
        for (const QJsonValue& v : m_service.sent(kRoom))
            n += v.toObject().value(QStringLiteral("action")).toString() == action ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_service.start());
        QVERIFY(m_api.start());
        // Gives the redirect endpoint a fixed 200 reply, so that a reconnect success has something
        // to call.
        m_api.setReply("/api/stream/redirct", 200, "{}");
        // Set before the window exists, so the window's requests go to the test server.
        qputenv("VELALIVE_API_SERVER", m_api.url().toString().toUtf8());
        QJsonObject reply = m_service.post(QStringLiteral("/api/login"),
                                           "roomid=demo-room&userid=teacher01&password=demo",
                                           "application/x-www-form-urlencoded").object();
        QVERIFY(reply.contains(QStringLiteral("user")));
        // The module is forced to 2 before the reply is parsed into the room.
        reply[QStringLiteral("module")] = 2;
        CRoomInfo* room = CRoomInfo::instance();
        room->setRoomId(kRoom);
        room->setUserId(QStringLiteral("teacher01"));
        room->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
        // pitId 7 makes the stream login id "7". The "own id" rows of switchStream compare against
        // this value.
        room->parseLiveInfo(QStringLiteral(R"({"live":{"status":0,"isMainSpeaker":false,"pitId":7}})"));
        QCOMPARE(room->streamLoginId(), QStringLiteral("7"));
        // The recorders subscribe before the window is built, so no post is missed.
        GEosSubscribe("showBaseNumBtn", &m_baseNumBtn, SLOT(onPost(const QVariantList &)));
        GEosSubscribe("SWITCHSTREAM", &m_switchStream, SLOT(onPost(const QVariantList &)));

        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The hub signs into the room once the room authorises the session.
        QTRY_VERIFY_WITH_TIMEOUT(sentCount(QStringLiteral("login")) >= 1, kWaitMs);
    }

    void cleanupTestCase()
    {
        // The window goes first. Then the room singleton drops its pointer to it, so nothing
        // refers to the destroyed window.
        m_window.reset();
        CRoomInfo::instance()->setMainWindow(nullptr);
    }

    // For example, in "other id, held it, live" the room sends id 9, which is not the login id 7.
    // The test then expects host lost, one base-number post of [false], one SWITCHSTREAM post and
    // the notice "you are not host". Rows that are not live expect no notice.
    void switchStream_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("wasHost");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("hostAfter");
        QTest::addColumn<QVariantList>("baseNumBtn");
        QTest::addColumn<int>("switchPosts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own id, not live") << false << false << "7" << true << QVariantList{true} << 0 << "";
        QTest::newRow("own id, live") << true << false << "7" << true << QVariantList{true} << 0 << "you are host";
        QTest::newRow("other id, held it, live") << true << true << "9" << false << QVariantList{false} << 1 << "you are not host";
        QTest::newRow("other id, held it, not live") << false << true << "9" << false << QVariantList{false} << 0 << "";
    }

    void switchStream()
    {
        QFETCH(bool, live);
        QFETCH(bool, wasHost);
        QFETCH(QString, id);
        QFETCH(bool, hostAfter);
        QFETCH(QVariantList, baseNumBtn);
        QFETCH(int, switchPosts);
        QFETCH(QString, expected);
        CRoomInfo* room = CRoomInfo::instance();
        room->setLiveStatus(live);
        room->setStreamHost(wasHost);
        // The notice and both recorders are reset, so each row sees only what its own message
        // causes.
        notice()->hide();
        m_baseNumBtn.posts.clear();
        m_switchStream.posts.clear();
        // The spy is attached before the message is sent, so the single delivery cannot be missed.
        QSignalSpy received(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIO_switchStream);
        m_service.emitToRoom(kRoom, QStringLiteral("switch_stream"),
                             QJsonObject{{QStringLiteral("switchuserId"), id}, {QStringLiteral("switchStreamDoc"), false}});
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, kWaitMs);
        QCOMPARE(room->streamHost(), hostAfter);
        // The id string becomes the stored integer, for example "9" becomes 9.
        QCOMPARE(room->streamHostId(), id.toInt());
        QCOMPARE(m_baseNumBtn.posts, QList<QVariantList>{baseNumBtn});
        QCOMPARE(m_switchStream.posts.size(), switchPosts);
        if (expected.isEmpty()) {
            QVERIFY(!notice()->isVisible());
        } else {
            // The lost-stream notice comes 4000 ms later, the won one at once.
            QTRY_VERIFY_WITH_TIMEOUT(notice()->isVisible(), kWaitMs);
            QCOMPARE(noticeText(), expected);
            QCOMPARE(notice()->y(), 43);
        }
    }

    void publishReportsReachStatusBarAndWindow()
    {
        CRoomInfo* room = CRoomInfo::instance();
        IBroadcastEngine* engine = CBroadcastEngine::engine();
        auto* user = m_window->findChild<QLabel*>(QStringLiteral("labelUserName"));
        // A start result of 0 with an empty message, so the start report is a success.
        VelaEngine2Control::setStartPublishResult(engine, 0, std::string());
        engine->startPublish();
        QTRY_VERIFY_WITH_TIMEOUT(user->text().endsWith(QLatin1String("living")), kWaitMs);
        QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("label_TIME"))->isVisibleTo(m_window.get()));
        // Setting -1 first means the following check proves that notifyPts wrote a fresh value.
        room->setPts(-1);
        GEosNotify("notifyPts", QVariantList());
        QVERIFY(room->pts() >= 0);

        emit CBroadcastEngine::instance()->signalReconnectStream();
        CPromptDialog* reconnect = nullptr;
        // The lambda scans the top-level widgets again on each retry until a CPromptDialog
        // appears.
        QTRY_VERIFY_WITH_TIMEOUT((reconnect = [] {
                                      for (QWidget* w : QApplication::topLevelWidgets())
                                          if (auto* p = qobject_cast<CPromptDialog*>(w))
                                              return p;
                                      return static_cast<CPromptDialog*>(nullptr);
                                  }()) != nullptr,
                                 kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(reconnect->isVisible(), kWaitMs);

        // Reconnected while holding the stream of an open-host room: the
        // redirect request carries the room id percent-encoded.
        m_api.clearRequests();
        // The room id has a space, '&' and '=' in it. The expected path shows them encoded as %20,
        // %26 and %3D, and the user id "v 1" as v%201.
        room->setRoomId(QStringLiteral("demo room&x=1"));
        room->setStreamHost(true);
        room->parseLoginResult(QStringLiteral(R"({"module":2,"openHostMode":1,"user":{"id":"v 1","name":"Teacher"}})"));
        // Set again after the parse, so the flag is true when the success signal arrives, whatever
        // the parse did to it.
        room->setStreamHost(true);
        emit CBroadcastEngine::instance()->signalReconnectStreamSuccess();
        QTRY_COMPARE_WITH_TIMEOUT(m_api.requestCount(), 1, kWaitMs);
        QCOMPARE(m_api.requests().at(0).path, QByteArray("/api/stream/redirct?roomid=demo%20room%26x%3D1&userid=v%201"));
        // Restores the room id that the rest of the fixture uses.
        room->setRoomId(kRoom);

        engine->stopPublish();
        // Stopping is expected to change the label to "lived" and to hide the reconnect prompt.
        QTRY_VERIFY_WITH_TIMEOUT(user->text().endsWith(QLatin1String("lived")), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!reconnect->isVisible(), kWaitMs);
    }

    // The setup fields follow the order in the column comment. For example, "publishing, Cancel"
    // means not open host, not live, publishing, answer Cancel, stop reported, trigger close. The
    // test expects the question to be asked, no stop, and exit code 3.
    void closeSequence_data()
    {
        QTest::addColumn<QString>("setup"); // open host, live, publishing, answer, stop report, trigger
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("exitCode");
        // The button values are turned into text so they can travel in the environment variable.
        // The child reads them back with toInt.
        const QString ok = QString::number(KivMessageBox::Ok);
        const QString cancel = QString::number(KivMessageBox::Cancel);
        QTest::newRow("publishing, Ok") << "0 0 1 " + ok + " 1 close" << true << true << 0;
        QTest::newRow("publishing, Cancel") << "0 0 1 " + cancel + " 1 close" << true << false << 3;
        QTest::newRow("publishing, box closed") << "0 0 1 0 1 close" << true << false << 3;
        QTest::newRow("not publishing") << "0 1 0 " + ok + " 1 close" << false << false << 0;
        QTest::newRow("open host, live, Ok") << "1 1 0 " + ok + " 1 close" << true << false << 0;
        QTest::newRow("open host, publishing, not live") << "1 0 1 " + ok + " 1 close" << false << true << 0;
        QTest::newRow("stop never reported") << "0 0 1 " + ok + " 0 close" << true << false << 0;
        QTest::newRow("second close while asking") << "0 0 1 " + ok + " 1 twice" << true << true << 0;
        QTest::newRow("kick out while publishing") << "0 0 1 " + ok + " 1 kick" << false << false << 3;
        QTest::newRow("kick out") << "0 0 0 " + ok + " 1 kick" << true << false << 0;
        QTest::newRow("kick out, notice closed by its title bar") << "0 0 0 0 1 kick" << true << false << 0;
    }

    void closeSequence()
    {
        QFETCH(QString, setup);
        QFETCH(bool, asked);
        QFETCH(bool, stopped);
        QFETCH(int, exitCode);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With this variable set, main runs runCloseChild in the child instead of the test suite.
        env.insert(QStringLiteral("VELA_CLOSE_CHILD"), setup);
        child.setProcessEnvironment(env);
        // The child's stderr goes to this console. Its stdout stays captured for parsing.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), exitCode);
        // The box was shown once at most: a second close does not ask again.
        QCOMPARE(out.count(QStringLiteral("ASKED")), asked ? 1 : 0);
        QCOMPARE(out.contains(QLatin1String("STOPREPORT")), stopped);
        // Takes the text after the first "DATA " up to the end of that line.
        const QString dataLine = out.section(QStringLiteral("DATA "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY(!dataLine.isEmpty());
        // scene0.json is expected exactly when the child exited with 0, that is, when the close
        // sequence ran to its end.
        QCOMPARE(QFile::exists(dataLine + QStringLiteral("/scene0.json")), exitCode == 0);
        QDir(dataLine).removeRecursively();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The QApplication is built before this check, so both the child and the test run have one.
    const QString child = qEnvironmentVariable("VELA_CLOSE_CHILD");
    if (!child.isEmpty())
        return runCloseChild(child.split(QLatin1Char(' ')));
    tst_MainWindowLive test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindowLive.moc"
