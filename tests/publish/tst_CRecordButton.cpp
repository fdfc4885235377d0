// Label: widget
#include "CRecordButton.h"

#include "BoxAnswers.h"
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "LocalService.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "WebTestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Upper bound in milliseconds for the QTRY waits on the button's re-enable, far beyond the 2000 ms
// a user start keeps it disabled.
const int kWaitMs = 20000;
const QString kLiveId = QStringLiteral("live-demo-room");
// One second in nanoseconds, the unit VelaEngine2Control::setClockNs takes.
const qint64 kSecond = 1000000000LL;
// Recording time is measured from this base, so setElapsed(0) puts the engine clock at 1000 s
// rather than at zero.
const qint64 kClockBase = 1000 * kSecond;

// These are translation source keys, passed through translated() to get the text the button shows,
// so they must match the button's keys character for character.
const char* const kSixHours = "max record time: 7 hours, you had recorded for 6 hours";
const char* const kHalfPastSix = "max record time: 7 hours, you had recorded for 6.5 hours";
const char* const kTenToSeven = "max record time: 7 hours, you had recorded for 6 hours 50 mintues";

// Looks the key up in the "CRecordButton" context, the same one the button's own tr() uses, so
// expected texts follow whichever translator initTestCase installed.
QString translated(const char* key)
{
    return QCoreApplication::translate("CRecordButton", key);
}

// Tells the two looks apart by the background colour in the style sheet; an empty string means
// neither look is set.
QString lookOf(const QToolButton& button)
{
    const QString sheet = button.styleSheet();
    if (sheet.contains(QLatin1String("background:#2490eb")))
        return QStringLiteral("start");
    if (sheet.contains(QLatin1String("background:#E1710F")))
        return QStringLiteral("stop");
    return QString();
}

// Counts how many times the controlled engine was called by that name since the last clearCalls,
// which newButton runs.
int callCount(const char* name)
{
    return int(VelaEngine2Control::callsNamed(CBroadcastEngine::engine(), name).size());
}

} // namespace

class tst_CRecordButton : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;
    QTranslator m_translator;
    BusRecorder m_notices;
    BusRecorder m_clearPaint;
    BoxAnswers m_boxes;
    std::unique_ptr<CRecordButton> m_button;
    bool m_hiddenWhenBuilt = false;

    IBroadcastEngine* engine() const { return CBroadcastEngine::engine(); }

    // For example, setElapsed(21601) sets the clock to (1000 + 21601) * 10^9 ns, which the button
    // reads as 6 h 0 min 1 s of recording.
    void setElapsed(qint64 seconds) { VelaEngine2Control::setClockNs(engine(), kClockBase + seconds * kSecond); }

    // The record requests the service received: "start|<liveid>" or "stop|<liveid>".
    QStringList requests() const
    {
        // Built from the service's full request log, in the order received; requests to other
        // paths are skipped.
        QStringList out;
        for (const QJsonValue& value : m_service.get(QStringLiteral("/_test/requests")).array()) {
            const QJsonObject request = value.toObject();
            const QString path = request.value(QStringLiteral("path")).toString();
            if (!path.startsWith(QLatin1String("/api/record/")))
                continue;
            // mid(12) drops the 12 characters of "/api/record/", so "/api/record/start" with
            // liveid "x" becomes "start|x".
            out << path.mid(12) + QLatin1Char('|')
                    + request.value(QStringLiteral("fields")).toObject().value(QStringLiteral("liveid")).toString();
        }
        return out;
    }

    // Queues the reply the service gives to the next record request; a "hold" key keeps the
    // request unanswered and a "raw" key sends a body that is not JSON, as badReplies uses them.
    void script(const QJsonObject& reply) const
    {
        m_service.post(QStringLiteral("/_test/record/next-reply"), QJsonDocument(reply).toJson());
    }

    // Number of record requests the service is holding unanswered; whileWaiting steps poll it to
    // know the button is blocked in its request.
    int held() const { return m_service.get(QStringLiteral("/_test/record")).object().value(QStringLiteral("held")).toInt(); }

    // Answers the held request with the given reply; the default empty object leaves the reply to
    // the service.
    void release(const QJsonObject& reply = QJsonObject()) const
    {
        m_service.post(QStringLiteral("/_test/record/release"), QJsonDocument(reply).toJson());
    }

    // Runs step every 20 ms from the event loop, also inside the button's
    // waiting request, until it returns true.
    void whileWaiting(std::function<bool()> step)
    {
        // Parented to the test object, so a timer whose step never succeeds is still freed with
        // the test.
        auto* timer = new QTimer(this);
        // Shared by every copy of the lambda, so a timeout that fires inside a nested event loop
        // of a running step sees the flag and returns instead of running step again.
        auto running = std::make_shared<bool>(false);
        connect(timer, &QTimer::timeout, timer, [timer, step, running] {
            // step waits for the service in loops of its own.
            if (*running)
                return;
            *running = true;
            const bool done = step();
            *running = false;
            if (done) {
                timer->stop();
                // deleteLater, not delete, because the timer is still inside its own timeout
                // signal here.
                timer->deleteLater();
            }
        });
        // The timer only fires once control returns to an event loop, which for these tests is the
        // nested loop of the button's blocking request.
        timer->start(20);
    }

    // The live runs and the button was enabled for it.
    void newButton()
    {
        // A fresh button per test, so state such as the notice counters and the 2000 ms lock does
        // not carry over.
        m_button = std::make_unique<CRecordButton>();
        // A widget never shown counts as hidden: only an explicit hide() counts here.
        m_hiddenWhenBuilt = m_button->isHidden() && m_button->testAttribute(Qt::WA_WState_ExplicitShowHide);
        m_button->show();
        // The button starts disabled until this notification; QTRY_VERIFY waits for it to arrive.
        GEosNotifyValue("setRecordButtonEnable", true);
        QTRY_VERIFY(m_button->isEnabled());
        // Cleared after the enable so each test counts only the notices, paint clears and engine
        // calls it causes itself.
        m_notices.posts.clear();
        m_clearPaint.posts.clear();
        VelaEngine2Control::clearCalls(engine());
    }

    // The presenter starts the recording and the service agrees.
    bool userStart()
    {
        // click() returns only after the button's request is answered, so the room's recording
        // flag already reflects the service's reply.
        m_button->click();
        return CRoomInfo::instance()->recording();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_service.start());
        m_service.exportAddresses();
        // Known reasons show their translation, others as they came.
        QVERIFY(m_translator.load(QCoreApplication::applicationDirPath() + QStringLiteral("/velalive_en.qm")));
        QCoreApplication::installTranslator(&m_translator);
        QVERIFY(translated("db error") != QLatin1String("db error"));

        CRoomInfo* room = CRoomInfo::instance();
        // Sets the live id and a non-open-host room (openHostMode 0), which init and most rows
        // rely on.
        room->parseLoginResult(QStringLiteral(R"({"module":1,"openHostMode":0,"live":{"id":"live-demo-room"}})"));
        QCOMPARE(room->liveId(), kLiveId);
        // Creates the broadcast engine before engine() is first used by setElapsed below.
        CBroadcastEngine::instance();
        setElapsed(0);
        // The engine publishes, so it can record.
        VelaEngine2Control::setStartPublishResult(engine(), 0, std::string());
        engine()->startPublish();
        QTRY_VERIFY(VelaEngine2Control::isPublishing(engine()));
        // Both recorders collect every post of these two bus messages for the whole run; newButton
        // empties them per test.
        GEosSubscribe("showRecordStopMsg", &m_notices, SLOT(onPost(const QVariantList &)));
        GEosSubscribe("clearDocPaintInfo", &m_clearPaint, SLOT(onPost(const QVariantList &)));
    }

    void init()
    {
        // Clears any scripted reply, held request and service-side recording, then the request
        // log, so requests() starts empty.
        m_service.post(QStringLiteral("/_test/record/reset"), QByteArray());
        m_service.post(QStringLiteral("/_test/requests/reset"), QByteArray());
        CRoomInfo* room = CRoomInfo::instance();
        // Publishing on, recording and record-enabled off: the room state of a live that has not
        // recorded yet.
        room->setPublishing(true);
        room->setRecording(false);
        room->setRecordEnabled(false);
        room->setLiveId(kLiveId);
        setElapsed(0);
        m_boxes.clear();
        newButton();
    }

    void cleanup()
    {
        m_button.reset();
    }

    // The presenter's start: the stop look, clickable once its 2000 ms passed;
    // then the stop.
    void userStartAndStop()
    {
        QVERIFY(userStart());
        // Exactly one request, the start, with the current live id.
        QCOMPARE(requests(), QStringList{QStringLiteral("start|") + kLiveId});
        QCOMPARE(lookOf(*m_button), QStringLiteral("stop"));
        // Right after a user start the button stays disabled and the room is not record-enabled
        // until the 2000 ms pass.
        QVERIFY(!m_button->isEnabled());
        QVERIFY(!CRoomInfo::instance()->recordEnabled());
        // The first setRecordLive call on the engine carries the string "false" as its first
        // argument.
        QCOMPARE(VelaEngine2Control::callsNamed(engine(), "setRecordLive").front().args.front(), std::string("false"));
        QVERIFY(VelaEngine2Control::isRecording(engine()));
        // A user start posts "clearDocPaintInfo" exactly once.
        QCOMPARE(m_clearPaint.posts.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_button->isEnabled(), kWaitMs);
        QCOMPARE(lookOf(*m_button), QStringLiteral("stop"));

        // The stop is accepted by the service, so the button returns to the start look and stays
        // enabled, with one hide notice and no message box.
        m_button->click();
        QCOMPARE(requests().last(), QStringLiteral("stop|") + kLiveId);
        QVERIFY(!CRoomInfo::instance()->recording());
        QVERIFY(!VelaEngine2Control::isRecording(engine()));
        QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
        QVERIFY(m_button->isEnabled());
        QCOMPARE(m_notices.posts, QList<QVariantList>{(QVariantList{QStringLiteral("stop"), false})});
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // Refusals: the translation of a known reason, any other reason as it came.
    void refusals_data()
    {
        // start selects whether the refusal answers a start or a stop; shown is the text the one
        // message box must hold.
        QTest::addColumn<bool>("start");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");

        // Five reasons have a translation when a start is refused, checked against translated() of
        // the same key.
        for (const char* known : {"invalid param liveid", "live isn't start", "db error", "system error", "error"})
            QTest::addRow("start, %s", known) << true << known << translated(known);
        // Markup and ampersands come back unchanged; refusals checks the box shows them as plain
        // text, not rich text.
        QTest::newRow("start, markup") << true << "<b>busy</b> & gone" << "<b>busy</b> & gone";
        // Matching is case-sensitive: "Error" is not the known "error" and shows as received.
        QTest::newRow("start, other case") << true << "Error" << "Error";
        for (const char* known : {"invalid param liveid", "db error", "system error", "error"})
            QTest::addRow("stop, %s", known) << false << known << translated(known);
        // "live isn't start" is translated for a refused start only; on a stop it shows as
        // received.
        QTest::newRow("stop, a start-only reason") << false << "live isn't start" << "live isn't start";
    }

    void refusals()
    {
        QFETCH(bool, start);
        QFETCH(QString, reason);
        QFETCH(QString, shown);

        // A stop needs a running recording first, and the button must wait out its 2000 ms before
        // a click is taken.
        if (!start) {
            QVERIFY(userStart());
            QTRY_VERIFY_WITH_TIMEOUT(m_button->isEnabled(), kWaitMs);
        }
        // Only the next record request gets this FAIL reply; the service answers normally
        // afterwards.
        script(QJsonObject{{QStringLiteral("result"), QStringLiteral("FAIL")}, {QStringLiteral("reason"), reason}});
        m_button->click();

        QCOMPARE(m_boxes.texts(), QStringList{shown});
        QCOMPARE(m_boxes.boxes.first().format, Qt::PlainText);
        // A refused start is off again; a refused stop still records.
        QCOMPARE(CRoomInfo::instance()->recording(), !start);
        QCOMPARE(VelaEngine2Control::isRecording(engine()), !start);
        QCOMPARE(lookOf(*m_button), start ? QStringLiteral("start") : QStringLiteral("stop"));
        // Either way the button is clickable again after the refusal.
        QVERIFY(m_button->isEnabled());
    }

    // The live id reaches the service whole, whatever it holds.
    void liveIdInQuery_data()
    {
        QTest::addColumn<QString>("liveId");
        QTest::addColumn<QString>("rawQuery");

        QTest::newRow("plain") << kLiveId << "liveid=live-demo-room";
        // Each of "&", "+" and " " is percent-encoded in the raw query, while the service's
        // decoded liveid field equals the original string.
        QTest::newRow("ampersand, plus, blank") << "a&b+c d" << "liveid=a%26b%2Bc%20d";
    }

    void liveIdInQuery()
    {
        QFETCH(QString, liveId);
        QFETCH(QString, rawQuery);

        CRoomInfo::instance()->setLiveId(liveId);
        m_button->click();
        const QJsonArray recorded = m_service.get(QStringLiteral("/_test/requests")).array();
        // One request only: the start this click sent, since init emptied the log.
        QCOMPARE(recorded.size(), 1);
        const QJsonObject request = recorded.first().toObject();
        QCOMPARE(request.value(QStringLiteral("query")).toString(), rawQuery);
        QCOMPARE(request.value(QStringLiteral("fields")).toObject().value(QStringLiteral("liveid")).toString(), liveId);
    }

    // No answer in time, or one that is not JSON.
    void badReplies_data()
    {
        QTest::addColumn<bool>("start");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("shown");

        // notJson makes the service send this body in place of JSON; unanswered makes it hold the
        // request, so the button gives up waiting on it.
        const QJsonObject notJson{{QStringLiteral("raw"), QStringLiteral("<html>gateway</html>")}};
        const QJsonObject unanswered{{QStringLiteral("hold"), true}};
        // Both kinds of bad reply show the same timeout text for their direction.
        QTest::newRow("start, not JSON") << true << notJson << translated("start record timeout");
        QTest::newRow("stop, not JSON") << false << notJson << translated("stop record timeout");
        QTest::newRow("start, unanswered") << true << unanswered << translated("start record timeout");
    }

    void badReplies()
    {
        QFETCH(bool, start);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, shown);

        if (!start) {
            QVERIFY(userStart());
            QTRY_VERIFY_WITH_TIMEOUT(m_button->isEnabled(), kWaitMs);
        }
        script(reply);
        m_button->click();

        QCOMPARE(m_boxes.texts(), QStringList{shown});
        // A failed start leaves recording off; a failed stop leaves it on, with the matching look.
        QCOMPARE(CRoomInfo::instance()->recording(), !start);
        QCOMPARE(lookOf(*m_button), start ? QStringLiteral("start") : QStringLiteral("stop"));
        QVERIFY(m_button->isEnabled());
        // Answers the request the service may still hold from the "unanswered" row, so it does not
        // stay open after this test.
        release();
    }

    // The service had nothing recording: quietly off.
    void nothingToStop()
    {
        QVERIFY(userStart());
        QTRY_VERIFY_WITH_TIMEOUT(m_button->isEnabled(), kWaitMs);
        // Resetting the service drops its record of the running recording, so the stop finds
        // nothing to stop.
        m_service.post(QStringLiteral("/_test/record/reset"), QByteArray());
        m_button->click();
        QCOMPARE(requests().last(), QStringLiteral("stop|") + kLiveId);
        QVERIFY(m_boxes.boxes.isEmpty());
        QVERIFY(!CRoomInfo::instance()->recording());
        QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
        QVERIFY(m_button->isEnabled());
        // Off for good: the next click starts again.
        m_button->click();
        QCOMPARE(requests().last(), QStringLiteral("start|") + kLiveId);
    }

    // The live follows "sigRecordRequest"; the engine records on the
    // button's behalf only once the presenter clicked it.
    void followsTheLive()
    {
        CRoomInfo* room = CRoomInfo::instance();
        // The live's request is followed only while the room is record-enabled.
        room->setRecordEnabled(true);
        GEosNotifyValue("sigRecordRequest", true);
        QTRY_VERIFY(room->recording());
        QCOMPARE(lookOf(*m_button), QStringLiteral("stop"));
        QVERIFY(m_button->isEnabled());
        // Following the live sends nothing to the service and, before any user click, never asks
        // the engine to start recording.
        QVERIFY(requests().isEmpty());
        QCOMPARE(callCount("startRecord"), 0);

        GEosNotifyValue("sigRecordRequest", false);
        QTRY_VERIFY(!room->recording());
        QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
        // When the live stops recording the button is disabled and the engine is told to stop
        // once.
        QVERIFY(!m_button->isEnabled());
        QCOMPARE(callCount("stopRecord"), 1);

        // One click later, the live's recording goes through the engine too.
        GEosNotifyValue("setRecordButtonEnable", true);
        QTRY_VERIFY(m_button->isEnabled());
        QVERIFY(userStart());
        QVERIFY(VelaEngine2Control::isRecording(engine()));
        GEosNotifyValue("sigRecordRequest", false);
        QTRY_VERIFY(!VelaEngine2Control::isRecording(engine()));
        room->setRecordEnabled(true);
        GEosNotifyValue("sigRecordRequest", true);
        QTRY_VERIFY(VelaEngine2Control::isRecording(engine()));
        // Two engine starts: the user's click and the later "sigRecordRequest" true, now that the
        // presenter has clicked once.
        QCOMPARE(callCount("startRecord"), 2);
    }

    // "StopPublish" clears the notices only for [true] outside open-host rooms.
    void stopPublishClears_data()
    {
        QTest::addColumn<bool>("openHost");
        QTest::addColumn<QVariantList>("payload");
        QTest::addColumn<int>("hides");

        // openHost picks the room mode; payload is what "StopPublish" carries; hides is how many
        // hide notices must follow.
        QTest::newRow("true") << false << QVariantList{true} << 1;
        QTest::newRow("false") << false << QVariantList{false} << 0;
        QTest::newRow("empty") << false << QVariantList() << 0;
        QTest::newRow("open host") << true << QVariantList{true} << 0;
    }

    void stopPublishClears()
    {
        QFETCH(bool, openHost);
        QFETCH(QVariantList, payload);
        QFETCH(int, hides);

        CRoomInfo* room = CRoomInfo::instance();
        // Logs in again with the row's mode so the new button is built for it.
        room->parseLoginResult(QStringLiteral(R"({"module":1,"openHostMode":%1,"live":{"id":"live-demo-room"}})")
                                   .arg(openHost ? 1 : 0));
        newButton();
        QCOMPARE(m_hiddenWhenBuilt, openHost);
        // The warn timer runs from construction outside open-host rooms only.
        QCOMPARE(m_button->findChild<QTimer*>(QStringLiteral("warnTimer"))->isActive(), !openHost);
        GEosNotify("StopPublish", payload);
        // Gives the queued notification 100 ms to reach the button before the notices are counted.
        WebTestCase::spin(100);
        QCOMPARE(m_notices.posts.size(), hides);
        if (hides)
            QCOMPARE(m_notices.posts.first(), (QVariantList{QStringLiteral("stop"), false}));
        // Back to a non-open-host room so the following tests see the mode initTestCase set.
        room->parseLoginResult(QStringLiteral(R"({"module":1,"openHostMode":0,"live":{"id":"live-demo-room"}})"));
    }

    // The first tick of the watch at a given recording time.
    void watchFirstTick_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("notice");
        // The notice of the tick after the first one ran its course.
        QTest::addColumn<QString>("thenNotice");

        // 21540 s is 5 h 59 min: no notice. 21600 is exactly 6 h and still none; one second more
        // shows the six-hour notice.
        QTest::newRow("5 h 59 min") << qint64(21540) << "" << "";
        QTest::newRow("6 h exactly") << qint64(21600) << "" << "";
        QTest::newRow("6 h 0 min 1 s") << qint64(21601) << translated(kSixHours) << "";
        // 23400 s is exactly 6 h 30 min: no notice on the first tick; 24000 s (6 h 40 min) shows
        // the 6.5-hour one.
        QTest::newRow("6 h 30 min exactly") << qint64(23400) << "" << "";
        QTest::newRow("6 h 40 min") << qint64(24000) << translated(kHalfPastSix) << "";
        // At 25201 s with no notice shown yet the 6.5-hour notice comes first, and once it is
        // hidden the next tick shows the 6 h 50 min notice.
        QTest::newRow("7 h 0 min 1 s, none shown yet") << qint64(25201) << translated(kHalfPastSix)
                                                       << translated(kTenToSeven);
        // 27001 s is past 7.5 h: the first tick shows nothing.
        QTest::newRow("past 7.5 h") << qint64(27001) << "" << "";
    }

    void watchFirstTick()
    {
        QFETCH(qint64, elapsed);
        QFETCH(QString, notice);
        QFETCH(QString, thenNotice);

        // Stopping the warn timer leaves waringRecordTime called only by the test, so the ticks
        // are counted exactly.
        m_button->findChild<QTimer*>(QStringLiteral("warnTimer"))->stop();
        QVERIFY(userStart());
        setElapsed(elapsed);
        // The first tick decides the notice, if any, from the elapsed time set just before.
        m_button->waringRecordTime();
        if (notice.isEmpty()) {
            QVERIFY(m_notices.posts.isEmpty());
        } else {
            QCOMPARE(m_notices.posts, QList<QVariantList>{(QVariantList{notice, true})});
            // Shown for 60 ticks of 500 ms, then hidden, and not again.
            for (int tick = 1; tick < 59; ++tick)
                m_button->waringRecordTime();
            QCOMPARE(m_notices.posts.size(), 1);
            m_button->waringRecordTime();
            QCOMPARE(m_notices.posts.size(), 2);
            QCOMPARE(m_notices.posts.last(), (QVariantList{notice, false}));
            m_button->waringRecordTime();
            if (thenNotice.isEmpty())
                QCOMPARE(m_notices.posts.size(), 2);
            else
                QCOMPARE(m_notices.posts.last(), (QVariantList{thenNotice, true}));
        }
        // None of these first ticks sends a stop: the log holds only the user's start, even at
        // 25201 s.
        QCOMPARE(requests(), QStringList{QStringLiteral("start|") + kLiveId});
    }

    // Past 7 hours the watch stops the recording, one request at a time;
    // after a refused stop it stops again later.
    void watchStopsPastSevenHours()
    {
        m_button->findChild<QTimer*>(QStringLiteral("warnTimer"))->stop();
        QVERIFY(userStart());
        // Each elapsed time gets 60 ticks: one notice shown on the first and hidden on the 60th,
        // so three times make the six posts checked below.
        for (qint64 elapsed : {21601, 23401, 24601}) {
            setElapsed(elapsed);
            for (int tick = 0; tick < 60; ++tick)
                m_button->waringRecordTime();
        }
        QCOMPARE(m_notices.posts.size(), 6);

        // The service holds the stop while the watch keeps ticking.
        setElapsed(25201);
        script(QJsonObject{{QStringLiteral("hold"), true}});
        QStringList seenWhileHeld;
        whileWaiting([&] {
            // Keeps polling until the stop request is actually held by the service.
            if (held() == 0)
                return false;
            // Five ticks while the stop is still waiting; the check below shows they send no
            // second stop.
            for (int tick = 0; tick < 5; ++tick)
                m_button->waringRecordTime();
            seenWhileHeld = requests();
            release(QJsonObject{{QStringLiteral("result"), QStringLiteral("FAIL")},
                                {QStringLiteral("reason"), QStringLiteral("db error")}});
            return true;
        });
        // This tick sends the stop; it blocks in the button's request until the step above
        // releases it with the refusal.
        m_button->waringRecordTime();
        QCOMPARE(seenWhileHeld, (QStringList{QStringLiteral("start|") + kLiveId, QStringLiteral("stop|") + kLiveId}));
        // Two boxes follow the refused stop: the translated reason, then the over-seven-hours
        // message.
        QCOMPARE(m_boxes.texts(),
                 (QStringList{translated("db error"), translated("record time over 7 hours, stop record")}));
        QVERIFY(CRoomInfo::instance()->recording());

        // The notices come round again, then the next stop goes through.
        m_notices.posts.clear();
        // 120 more ticks show and hide two notices (four posts) without sending a stop.
        for (int tick = 0; tick < 120; ++tick)
            m_button->waringRecordTime();
        QCOMPARE(m_notices.posts.size(), 4);
        QCOMPARE(requests().size(), 2);
        // The 121st tick sends the next stop; no reply is scripted, so the service accepts it and
        // recording ends.
        m_button->waringRecordTime();
        QCOMPARE(requests().size(), 3);
        QCOMPARE(requests().last(), QStringLiteral("stop|") + kLiveId);
        QVERIFY(!CRoomInfo::instance()->recording());
        QVERIFY(!VelaEngine2Control::isRecording(engine()));
        QCOMPARE(m_boxes.texts().last(), translated("record time over 7 hours, stop record"));
        // With recording off the watch sends no further stop.
        m_button->waringRecordTime();
        QCOMPARE(requests().size(), 3);
    }

    // The live stops while the start is asked for, or before its stop look came.
    void liveStopsDuringStart_data()
    {
        QTest::addColumn<bool>("duringRequest");

        QTest::newRow("during the request") << true;
        QTest::newRow("within the 2000 ms") << false;
    }

    void liveStopsDuringStart()
    {
        QFETCH(bool, duringRequest);

        CRoomInfo* room = CRoomInfo::instance();
        // What the publish button does when the live's stop report comes.
        const auto liveStops = [room] {
            room->setPublishing(false);
            GEosNotifyValue("StopPublish", true);
            GEosNotifyValue("sigRecordRequest", false);
        };
        if (duringRequest) {
            // The start request is held, so liveStops runs inside the button's waiting request.
            script(QJsonObject{{QStringLiteral("hold"), true}});
            whileWaiting([&] {
                if (held() == 0)
                    return false;
                liveStops();
                WebTestCase::spin(50);
                // The 50 ms spin lets the notifications reach the button before its start is
                // answered.
                release();
                return true;
            });
        }
        m_button->click();
        // Here the start has been answered; the live stops inside the 2000 ms lock.
        if (!duringRequest)
            liveStops();
        // Past the 2000 ms of a user start.
        WebTestCase::spin(2500);

        // Both ways the button ends off, in the start look and disabled, with no message box.
        QVERIFY(!room->recording());
        QCOMPARE(lookOf(*m_button), QStringLiteral("start"));
        QVERIFY(!m_button->isEnabled());
        QVERIFY(!VelaEngine2Control::isRecording(engine()));
        // A live stopping during the request means the engine never starts recording and no paint
        // clear is posted; after the answer, both happened once.
        QCOMPARE(callCount("startRecord"), duringRequest ? 0 : 1);
        QCOMPARE(m_clearPaint.posts.size(), duringRequest ? 0 : 1);
        QVERIFY(m_boxes.boxes.isEmpty());
    }
};

QTEST_MAIN(tst_CRecordButton)
#include "tst_CRecordButton.moc"
