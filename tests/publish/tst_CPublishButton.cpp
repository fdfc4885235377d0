// Label: widget
#include "CPublishButton.h"

#include "BoxAnswers.h"
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "WebTestCase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// Upper bound in ms for every wait on engine reports, the room record or the button.
const int kWaitMs = 20000;
// Bus channels recorded for the whole run; posts() throws for any other channel, since it looks
// the name up with map::at.
const char* const kChannels[] = {"setSpeedtestBtnStatus", "setRecordButtonEnable", "sigRecordRequest",
                                 "clearDocPaintInfo", "StopPublish"};

// Answers to the record question, as message box codes; any code other than Ok or Cancel, here 0,
// counts as closing the box.
enum Answer { Record = KivMessageBox::Ok, NotRecord = KivMessageBox::Cancel, Closed = 0 };

// The number of reports of that callback delivered so far; tests take it before acting and then
// wait for it to rise.
int reports(const char* callback)
{
    return VelaEngine2Control::reportCount(CBroadcastEngine::engine(), callback);
}

// Runs the event loop until one more report of the callback than the count
// taken before has reached the adapter.
bool nextReport(const char* callback, int before)
{
    // The lambda copies callback and before, so it stays valid for the whole wait; false once
    // kWaitMs has passed.
    return WebTestCase::waitUntil([callback, before] { return reports(callback) > before; }, kWaitMs);
}

int callCount(const char* name)
{
    // Counts recorded engine calls of that name since the last clearCalls.
    return int(VelaEngine2Control::callsNamed(CBroadcastEngine::engine(), name).size());
}

// "start" or "stop", read from the look the button wears.
QString lookOf(const QToolButton& button)
{
    // The two looks differ by background colour in the style sheet: either of two colours means
    // start, either of two others means stop.
    const QString sheet = button.styleSheet();
    if (sheet.contains(QLatin1String("background:#2490eb")) || sheet.contains(QLatin1String("background:#5FACEE")))
        return QStringLiteral("start");
    if (sheet.contains(QLatin1String("background:#E1710F")) || sheet.contains(QLatin1String("background:#EF9F59")))
        return QStringLiteral("stop");
    // Empty when no known colour is found, so any comparison with "start" or "stop" fails.
    return QString();
}

} // namespace

class tst_CPublishButton : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // Answers the sign-in and the live id requests; its addresses are exported in initTestCase
    // before any sign-in.
    LocalService m_service;
    // The login reply from initTestCase, used by enterRoom as a template so each test can change
    // the mode flags without signing in again.
    QJsonObject m_loginReply;
    // One recorder per channel, keyed by channel name; they live for the whole run, and clearPosts
    // empties them between steps.
    std::map<QString, std::unique_ptr<BusRecorder>> m_bus;
    std::unique_ptr<CPublishButton> m_button;
    // Declared last, so it is destroyed first and gives the boxes back before the button and the
    // service go.
    BoxAnswers m_boxes;

    IBroadcastEngine* engine() const { return CBroadcastEngine::engine(); }

    // The first value of each post on the channel.
    QVariantList posts(const char* channel) const
    {
        QVariantList values;
        for (const QVariantList& post : m_bus.at(QString::fromLatin1(channel))->posts)
            values << post.value(0);
        return values;
    }

    void clearPosts()
    {
        for (auto& entry : m_bus)
            entry.second->posts.clear();
    }

    // The room as the login reply gives it, in or out of open-host and document mode.
    void enterRoom(bool openHost, bool documentMode)
    {
        // openHostMode is 1 or 0; module is 4 for document mode and 1 otherwise.
        QJsonObject reply = m_loginReply;
        reply[QStringLiteral("openHostMode")] = openHost ? 1 : 0;
        reply[QStringLiteral("module")] = documentMode ? 4 : 1;
        CRoomInfo* room = CRoomInfo::instance();
        room->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
        // Recording and publishing are reset so no state from the previous test carries over.
        room->setRecording(false);
        room->setPublishing(false);
        // A new button for each room, built after the login reply has been parsed.
        m_button = std::make_unique<CPublishButton>();
        m_button->show();
        // Calls, posts and boxes are cleared after the button is built, so what the button does at
        // construction does not count in a test.
        VelaEngine2Control::clearCalls(engine());
        clearPosts();
        m_boxes.clear();
    }

    // Starts a live through the user's click, answering "Record all the same?".
    bool goLive(int answer = NotRecord)
    {
        // The answer goes to the record question the click raises; in open host no question comes
        // and the queued answer stays unused.
        m_boxes.answers = {answer};
        const int before = reports("OnStartPublish");
        m_button->click();
        // True only when the start report arrived and the room record then shows publishing.
        return nextReport("OnStartPublish", before)
            && WebTestCase::waitUntil([this] { return CRoomInfo::instance()->publishing(); });
    }

    // Ends whatever live the engine runs and waits until the button heard it.
    bool endLive()
    {
        const int before = reports("OnStopPublish");
        // Stopped through the engine, not the button, so no stop question is asked.
        engine()->stopPublish();
        return nextReport("OnStopPublish", before)
            && WebTestCase::waitUntil([this] { return lookOf(*m_button) == QLatin1String("start")
                                                   && m_button->isEnabled(); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_service.start());
        m_service.exportAddresses();
        // Subscribed before the sign-in, so every post from the first test on is recorded.
        for (const char* channel : kChannels) {
            auto recorder = std::make_unique<BusRecorder>();
            GEosSubscribe(channel, recorder.get(), SLOT(onPost(const QVariantList &)));
            m_bus[QString::fromLatin1(channel)] = std::move(recorder);
        }
        // Signs in once for the whole run; code 0 means success, and the reply must carry a live
        // member.
        const EngineLogin login = signInThroughEngine("demo-room", "teacher01", "Demo Teacher", "demo");
        QCOMPARE(login.code, 0);
        m_loginReply = QJsonDocument::fromJson(login.result.toUtf8()).object();
        QVERIFY(m_loginReply.contains(QStringLiteral("live")));
    }

    void cleanup()
    {
        // Ends any running live so the next test starts idle; skipped when there is no engine.
        if (engine() && VelaEngine2Control::isPublishing(engine()))
            QVERIFY(endLive());
        m_button.reset();
    }

    // The question before a start, and what each answer leaves.
    void startQuestion_data()
    {
        QTest::addColumn<bool>("openHost");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("reportWhileOpen");
        QTest::addColumn<bool>("recordBefore");
        QTest::addColumn<bool>("recordAfter");
        QTest::addColumn<int>("liveIdRequests");
        QTest::addColumn<QVariantList>("speedTest");

        // Columns: the answer, whether a start report arrives while the question is open, the
        // record flag before and after, the live id requests and the speed test states posted.
        QTest::newRow("record") << false << int(Record) << false << false << true << 1 << QVariantList{false};
        QTest::newRow("not record") << false << int(NotRecord) << false << true << false << 1 << QVariantList{false};
        // Closing leaves the record flag alone and asks no live id; the speed test button gets
        // false at the click and true when it is given back.
        QTest::newRow("closed") << false << int(Closed) << false << true << true << 0 << QVariantList{false, true};
        // When the start report arrives while the question is open, the answer leads to no live id
        // request.
        QTest::newRow("start report while open")
            << false << int(Record) << true << false << true << 0 << QVariantList{false};
        // In open host no question comes, so the flag stays as it was and the live starts at once.
        QTest::newRow("open host: no question") << true << int(Closed) << false << true << true << 1
                                                << QVariantList{false};
    }

    void startQuestion()
    {
        QFETCH(bool, openHost);
        QFETCH(int, answer);
        QFETCH(bool, reportWhileOpen);
        QFETCH(bool, recordBefore);
        QFETCH(bool, recordAfter);
        QFETCH(int, liveIdRequests);
        QFETCH(QVariantList, speedTest);

        enterRoom(openHost, false);
        CRoomInfo* room = CRoomInfo::instance();
        room->setRecordEnabled(recordBefore);
        // Cleared after setRecordEnabled, so any setRecordLive call comes from the answer and not
        // from the test's setup.
        VelaEngine2Control::clearCalls(engine());
        m_boxes.answers = {answer};
        if (reportWhileOpen) {
            // A start result that arrives while the question is open.
            m_boxes.whileOpen = [this, room](const BoxAnswers::Box&) {
                VelaEngine2Control::setStartPublishResult(engine(), 7, std::string());
                const int before = reports("OnStartPublish");
                engine()->startPublish();
                QVERIFY(nextReport("OnStartPublish", before));
                QVERIFY(WebTestCase::waitUntil([room] { return room->publishing(); }));
            };
        }
        // Records the actions sent from here on; a started live sends exactly one, room_context.
        SendRecorder sends;
        m_button->click();

        if (openHost) {
            QVERIFY(m_boxes.boxes.isEmpty());
        } else {
            QCOMPARE(m_boxes.boxes.size(), 1);
            const BoxAnswers::Box box = m_boxes.boxes.first();
            QCOMPARE(box.text, QStringLiteral("Record all the same?"));
            QCOMPARE(box.okText, QStringLiteral("Record"));
            QCOMPARE(box.cancelText, QStringLiteral("NotRecord"));
        }
        QCOMPARE(room->recordEnabled(), recordAfter);
        // setRecordLive is called exactly when the answer changed the flag: Record from false, or
        // NotRecord from true.
        QCOMPARE(VelaEngine2Control::callsNamed(engine(), "setRecordLive").empty(), recordBefore == recordAfter);
        QCOMPARE(callCount("createLiveId"), liveIdRequests);
        QCOMPARE(posts("setSpeedtestBtnStatus"), speedTest);

        // No live id was asked, so no live follows; a short spin shows that no room_context is
        // sent later either.
        if (liveIdRequests == 0) {
            WebTestCase::spin(200);
            QVERIFY(!sends.actions().contains(QStringLiteral("room_context")));
            if (answer == Closed) {
                QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
                QVERIFY(m_button->isEnabled());
                QVERIFY(!room->publishing());
            }
            return;
        }

        // The live starts on the service's ingest port.
        QTRY_VERIFY_WITH_TIMEOUT(room->publishing(), kWaitMs);
        QCOMPARE(lookOf(*m_button), QStringLiteral("stop"));
        QVERIFY(VelaEngine2Control::isPublishing(engine()));
        QCOMPARE(sends.actions(), QStringList{QStringLiteral("room_context")});
        if (openHost) {
            // Clickable only 1000 ms after the stop look; nothing for the recording.
            QVERIFY(!m_button->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(m_button->isEnabled(), kWaitMs);
            QCOMPARE(m_button->text(), QStringLiteral("StreamStop  "));
            // Open host posts nothing about recording or the document paint.
            QVERIFY(posts("setRecordButtonEnable").isEmpty());
            QVERIFY(posts("sigRecordRequest").isEmpty());
            QVERIFY(posts("clearDocPaintInfo").isEmpty());
        } else {
            QVERIFY(m_button->isEnabled());
            QCOMPARE(m_button->text(), QStringLiteral("StopStream"));
            // Outside open host clearDocPaintInfo is posted once with no value, and a record
            // request of true only when recording was chosen.
            QCOMPARE(posts("clearDocPaintInfo"), QVariantList{QVariant()});
            QCOMPARE(posts("sigRecordRequest"), recordAfter ? QVariantList{true} : QVariantList());
            QCOMPARE(posts("setRecordButtonEnable"), QVariantList{true});
        }
    }

    // Each start result: the look, the room record, one message and the abort after it.
    void startResults_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("publishing");
        QTest::addColumn<QString>("message");

        QTest::newRow("0 started") << 0 << "" << "stop" << true << true << "";
        // Results 1 to 4 each show one message and return to the start look; 2 and 3 show the
        // engine's text when it has any, and 4 ignores it.
        QTest::newRow("1") << 1 << "" << "start" << true << false << "StartPublish_No_Heart_Live";
        QTest::newRow("2 without text") << 2 << "" << "start" << true << false << "Please check your network";
        // Markup in the engine's text must be shown as written, so the box has to use plain text.
        QTest::newRow("2 with markup") << 2 << "<b>node</b> unreachable" << "start" << true << false
                                       << "<b>node</b> unreachable";
        QTest::newRow("3 without text") << 3 << "" << "start" << true << false << "Start Live Fail!";
        QTest::newRow("3 with text") << 3 << "refused & gone" << "start" << true << false << "refused & gone";
        QTest::newRow("4") << 4 << "ignored" << "start" << true << false << "Init Codec Fail!";
        // Unknown: the look stays and the room record copies the button's flag.
        QTest::newRow("7 unknown") << 7 << "" << "stop" << false << true << "";
    }

    void startResults()
    {
        QFETCH(int, result);
        QFETCH(QString, engineText);
        QFETCH(QString, look);
        QFETCH(bool, enabled);
        QFETCH(bool, publishing);
        QFETCH(QString, message);

        enterRoom(false, false);
        VelaEngine2Control::setStartPublishResult(engine(), result, engineText.toStdString());
        // Stays -1 unless the expected message opens; then it holds the abort count at that
        // moment.
        int abortsWhileBoxOpen = -1;
        // Answers the record question; the result message that follows gets the default Ok.
        m_boxes.answers = {NotRecord};
        m_boxes.whileOpen = [&](const BoxAnswers::Box& box) {
            if (box.text == message)
                abortsWhileBoxOpen = callCount("abortPublish");
        };
        const int before = reports("OnStartPublish");
        m_button->click();
        QVERIFY(nextReport("OnStartPublish", before));
        // Waited for, because the look and the enabled state change on the event loop after the
        // report.
        QTRY_COMPARE_WITH_TIMEOUT(lookOf(*m_button), look, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_button->isEnabled(), enabled, kWaitMs);
        WebTestCase::spin(100);
        QCOMPARE(CRoomInfo::instance()->publishing(), publishing);

        // The first box is always the record question, so it is skipped.
        const QStringList shown = m_boxes.texts().mid(1);
        if (message.isEmpty()) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(callCount("abortPublish"), 0);
            return;
        }
        QCOMPARE(shown, QStringList{message});
        QCOMPARE(m_boxes.boxes.last().format, Qt::PlainText);
        // No abort while the message was open and one afterwards: the abort comes only once the
        // message has been answered.
        QCOMPARE(abortsWhileBoxOpen, 0);
        QCOMPARE(callCount("abortPublish"), 1);
        QCOMPARE(posts("setRecordButtonEnable"), QVariantList{false});
        // Idle again: the node chooser is usable.
        QCOMPARE(posts("setSpeedtestBtnStatus"), (QVariantList{false, true}));
    }

    // Stop reports: their messages once per attempt; the user's own stop shows none.
    void stopCodes_data()
    {
        QTest::addColumn<bool>("userStop");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        // Columns: whether the user clicked stop, the code the engine reports, and the message
        // that must show; 0 and -7 show none.
        QTest::newRow("0") << false << 0 << "";
        QTest::newRow("-1") << false << -1 << "StopPublish_BAD_PATH";
        QTest::newRow("-2") << false << -2 << "StopPublish_CONNECT_FAILED";
        QTest::newRow("-3") << false << -3 << "StartPublish_INVALID_STREAM";
        QTest::newRow("-4") << false << -4 << "StopPublish_ERROR";
        QTest::newRow("-5") << false << -5 << "StopPublish_DISCONNECTED";
        QTest::newRow("-6") << false << -6 << "StopPublish_Heart_Live_Timeout";
        QTest::newRow("-7 unknown") << false << -7 << "";
        // The user's own stop shows no message, whatever the code.
        QTest::newRow("user stop, -2") << true << -2 << "";
        QTest::newRow("user stop, 0") << true << 0 << "";
    }

    void stopCodes()
    {
        QFETCH(bool, userStop);
        QFETCH(int, code);
        QFETCH(QString, message);

        enterRoom(false, false);
        // Goes live with the default NotRecord answer; boxes and posts are then cleared so only
        // the stop's effects are compared.
        QVERIFY(goLive());
        m_boxes.clear();
        clearPosts();
        // The code applies to the next stop, whether it comes from the click or from the engine.
        VelaEngine2Control::setStopPublishResult(engine(), code);
        const int before = reports("OnStopPublish");
        if (userStop) {
            m_button->click();
            // The click switches the look to start at once but leaves the button disabled until
            // the stop report arrives.
            QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
            QVERIFY(!m_button->isEnabled());
            QCOMPARE(callCount("stopPublish"), 1);
            QCOMPARE(posts("setRecordButtonEnable"), QVariantList{false});
        } else {
            engine()->stopPublish();
        }
        QVERIFY(nextReport("OnStopPublish", before));
        QTRY_VERIFY_WITH_TIMEOUT(m_button->isEnabled(), kWaitMs);
        WebTestCase::spin(100);
        QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
        QVERIFY(!CRoomInfo::instance()->publishing());
        // Each stop posts StopPublish true once and a record request of false once.
        QCOMPARE(posts("StopPublish"), QVariantList{true});
        QCOMPARE(posts("sigRecordRequest"), QVariantList{false});
        QCOMPARE(m_boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QVariantList speedTest;
        // For example, a user stop with -2 posts one true, from the click; a user stop with 0
        // posts two; an engine stop with -3 posts one, from the report.
        if (userStop)
            speedTest << true;
        // A report whose message was already owed to the user's stop posts nothing more.
        if (!(userStop && code < 0 && code >= -6))
            speedTest << true;
        QCOMPARE(posts("setSpeedtestBtnStatus"), speedTest);
    }

    // A stop while the room records asks first; refusing keeps the live.
    void stopWhileRecording_data()
    {
        QTest::addColumn<bool>("openHost");
        QTest::addColumn<bool>("documentMode");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("stops");

        // In document mode the question names the lesson; in live mode it names the live.
        QTest::newRow("refused") << false << false << int(KivMessageBox::Cancel)
                                 << "Recording will stop, Are you sure stopLive?" << false;
        QTest::newRow("closed, document mode") << false << true << 0
                                               << "Recording will stop, Are you sure stopLesson?" << false;
        QTest::newRow("confirmed") << false << false << int(KivMessageBox::Ok)
                                   << "Recording will stop, Are you sure stopLive?" << true;
        // In open host no question is asked and the live stops at once.
        QTest::newRow("open host: no question") << true << false << 0 << "" << true;
    }

    void stopWhileRecording()
    {
        QFETCH(bool, openHost);
        QFETCH(bool, documentMode);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(bool, stops);

        enterRoom(openHost, documentMode);
        QVERIFY(goLive());
        // Waited for, since the button may stay disabled for a while after the start.
        QTRY_VERIFY_WITH_TIMEOUT(m_button->isEnabled(), kWaitMs);
        // Set after the start, so the click meets a room that records.
        CRoomInfo::instance()->setRecording(true);
        m_boxes.clear();
        m_boxes.answers = {answer};
        clearPosts();
        VelaEngine2Control::clearCalls(engine());
        m_button->click();

        QCOMPARE(m_boxes.texts(), question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(callCount("stopPublish"), stops ? 1 : 0);
        if (stops) {
            QTRY_VERIFY_WITH_TIMEOUT(!CRoomInfo::instance()->publishing(), kWaitMs);
            return;
        }
        // Refusing or closing keeps the live running, leaves the button usable in the stop look,
        // and posts no speed test state.
        QVERIFY(m_button->isEnabled());
        QCOMPARE(lookOf(*m_button), QStringLiteral("stop"));
        QVERIFY(posts("setSpeedtestBtnStatus").isEmpty());
        QVERIFY(CRoomInfo::instance()->publishing());
        QVERIFY(VelaEngine2Control::isPublishing(engine()));
    }

    // An empty live id: back to idle with a message; the next click starts again.
    void emptyLiveId()
    {
        enterRoom(false, false);
        // The next live id request returns an empty string.
        VelaEngine2Control::setCreateLiveIdResult(engine(), std::string());
        m_boxes.answers = {NotRecord};
        m_button->click();
        // Two boxes: the record question, then the failure.
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.texts().size(), 2, kWaitMs);
        QCOMPARE(m_boxes.texts().last(), QStringLiteral("Create liveid failed"));
        QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
        QVERIFY(m_button->isEnabled());
        // No start is tried without a live id.
        QCOMPARE(callCount("startPublish"), 0);
        QCOMPARE(posts("setSpeedtestBtnStatus"), (QVariantList{false, true}));

        QVERIFY(goLive());
        // Calls were not cleared after the failed try, so it is part of the count.
        QCOMPARE(callCount("createLiveId"), 2);
        QCOMPARE(CRoomInfo::instance()->liveId(), QStringLiteral("live-demo-room"));
    }

    // The engine loses the stream for good: the live is stopped and the presenter told.
    void streamTimeout()
    {
        enterRoom(false, false);
        QVERIFY(goLive());
        m_boxes.clear();
        clearPosts();
        VelaEngine2Control::clearCalls(engine());
        // The engine's stop report is held back until the message was read.
        VelaEngine2Control::setStopPublishResult(engine(), 0, false);
        // Raised while the stop report is held back, so the box can be checked before any report
        // arrives.
        VelaEngine2Control::raiseStreamTimeout(engine());
        QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.boxes.isEmpty(), kWaitMs);
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("StopPublish_DISCONNECTED")});
        // The button stops the live itself, exactly once.
        QCOMPARE(callCount("stopPublish"), 1);
        WebTestCase::spin(100);
        // Until a stop report arrives, the button keeps the stop look, the room keeps publishing
        // and StopPublish is not posted.
        QCOMPARE(lookOf(*m_button), QStringLiteral("stop"));
        QVERIFY(m_button->isEnabled());
        QVERIFY(CRoomInfo::instance()->publishing());
        QVERIFY(posts("StopPublish").isEmpty());

        // Then the stop report turns the button idle without a second box.
        VelaEngine2Control::setStopPublishResult(engine(), -5);
        // The -5 report carries the same message as the one already shown, so no second box may
        // appear.
        engine()->stopPublish();
        QTRY_VERIFY_WITH_TIMEOUT(!CRoomInfo::instance()->publishing(), kWaitMs);
        // Leaves time for any second box to show before the boxes are counted.
        WebTestCase::spin(300);
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("StopPublish_DISCONNECTED")});
        QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
        QVERIFY(m_button->isEnabled());
        QCOMPARE(posts("StopPublish"), QVariantList{true});
        QCOMPARE(posts("setSpeedtestBtnStatus"), QVariantList{true});
    }
};

QTEST_MAIN(tst_CPublishButton)
#include "tst_CPublishButton.moc"
