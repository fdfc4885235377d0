// Label: widget
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CStatusBar.h"
#include "GEosObserverScheduler.h"
#include "PostCounter.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"

#include <QtTest>
#include <QLabel>
#include <QScopeGuard>
#include <QTranslator>

#include <cstring>

class tst_CStatusBar : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // These count "showCpuWaringMsg" and "notifyPts" posts, as subscribed once in initTestCase.
    // The counters persist across tests, so each test resets count to 0 before it measures.
    PostCounter m_cpuWarnings;
    PostCounter m_pts;

    // Hands the bar one engine status record the way its poll does.
    static void deliver(CStatusBar& bar, double cpu, const char* speed = "", const char* dropped = "")
    {
        Vela::StatusBarValue value;
        // Zeroing first means any text shorter than its array ends with a NUL. strncpy copies at
        // most size − 1 bytes, so the last byte stays zero even for long input.
        std::memset(&value, 0, sizeof value);
        std::strncpy(value.speedText, speed, sizeof value.speedText - 1);
        std::strncpy(value.droppedText, dropped, sizeof value.droppedText - 1);
        value.cpuPercent = cpu;
        // The queued call runs the slot from the event loop, as a poll result would arrive.
        // processEvents then runs it, so the value has been applied when deliver returns.
        QMetaObject::invokeMethod(&bar, "updateValue", Qt::QueuedConnection, Q_ARG(Vela::StatusBarValue, value));
        QCoreApplication::processEvents();
    }

    static QString text(CStatusBar& bar, const char* name)
    {
        // Labels are looked up by object name, so renaming one in the bar breaks these checks.
        return bar.findChild<QLabel*>(QLatin1String(name))->text();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // This sign-in data gives the user name "Teacher", and the labelUserName texts in
        // textsFromEngineValues begin with it.
        CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"module":2,"user":{"id":"v1","name":"Teacher"}})"));
        QVERIFY(CBroadcastEngine::instance());
        GEosSubscribe("showCpuWaringMsg", &m_cpuWarnings, SLOT(onPost()));
        GEosSubscribe("notifyPts", &m_pts, SLOT(onPost()));
    }

    void formatDuration_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // The format is hours:minutes:seconds, with two-digit minutes and seconds. Hours take at
        // least two digits and widen beyond 99. For example, 3723 s is 1 h 2 min 3 s, giving
        // 01:02:03, and 360000 s is 100 h, giving 100:00:00.
        QTest::newRow("5") << 5 << "00:00:05";
        QTest::newRow("3723") << 3723 << "01:02:03";
        QTest::newRow("100 h less 1 s") << 359999 << "99:59:59";
        QTest::newRow("100 h") << 360000 << "100:00:00";
        QTest::newRow("1000 h") << 3600000 << "1000:00:00";
    }

    void formatDuration()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(CStatusBar::formatDuration(seconds), text);
    }

    void cpuWarning_data()
    {
        QTest::addColumn<QVector<double>>("readings");
        QTest::addColumn<int>("warnings");
        // One warning comes per ten consecutive readings of 100: ten readings give 1 and twenty
        // give 2. A reading of 99.9 after nine readings breaks the run, so only the following ten
        // count and the result is 1. Nine readings alone give 0.
        QTest::newRow("ten at 100") << QVector<double>(10, 100.0) << 1;
        QTest::newRow("twenty at 100") << QVector<double>(20, 100.0) << 2;
        QTest::newRow("nine, one below, ten") << QVector<double>(9, 100.0) + QVector<double>{99.9} + QVector<double>(10, 100.0) << 1;
        QTest::newRow("nine at 100") << QVector<double>(9, 100.0) << 0;
    }

    void cpuWarning()
    {
        QFETCH(QVector<double>, readings);
        QFETCH(int, warnings);
        // A new bar for each row means no run of readings carries over from the row before.
        CStatusBar bar;
        m_cpuWarnings.count = 0;
        for (double reading : readings)
            deliver(bar, reading);
        QCOMPARE(m_cpuWarnings.count, warnings);
    }

    void textsFromEngineValues()
    {
        CStatusBar bar;
        QCOMPARE(text(bar, "labelUserName"), QStringLiteral("Teacher ready to live"));
        // While nothing is published the speed label stays empty even though a speed is delivered.
        // The CPU reading is shown with two decimals, so 37.5 becomes "37.50 %".
        deliver(bar, 37.5, "1.2 Mbps", "3");
        QCOMPARE(text(bar, "label_CPU"), QStringLiteral("CPU: 37.50 %"));
        QVERIFY(text(bar, "label_SPEED").isEmpty());
        // A reading of 0.0 leaves the last CPU text in place rather than showing 0.
        deliver(bar, 0.0);
        QCOMPARE(text(bar, "label_CPU"), QStringLiteral("CPU: 37.50 %"));

        // A start report of 1 leaves the bar as it was.
        m_pts.count = 0;
        // A nonzero start result changes nothing: there is no notifyPts post and the time label
        // stays hidden.
        emit CBroadcastEngine::instance()->signalStartPublish(1, QString());
        QCoreApplication::processEvents();
        QCOMPARE(m_pts.count, 0);
        QVERIFY(bar.findChild<QLabel*>(QStringLiteral("label_TIME"))->isHidden());

        // A start result of 0 begins publishing: the name label changes, one notifyPts post is
        // made and the time label is shown. QTRY gives the change time to arrive.
        emit CBroadcastEngine::instance()->signalStartPublish(0, QString());
        QTRY_COMPARE(text(bar, "labelUserName"), QStringLiteral("Teacherliving"));
        QCOMPARE(m_pts.count, 1);
        QVERIFY(!bar.findChild<QLabel*>(QStringLiteral("label_TIME"))->isHidden());
        // A full 32-byte text without its end mark is read up to its array's end.
        Vela::StatusBarValue value;
        std::memset(&value, 'x', sizeof value.speedText + sizeof value.droppedText + sizeof value.otherText);
        // cpuPercent is set after the fill so it reads 12.0 whatever bytes the fill covered.
        value.cpuPercent = 12.0;
        QMetaObject::invokeMethod(&bar, "updateValue", Qt::QueuedConnection, Q_ARG(Vela::StatusBarValue, value));
        QTRY_COMPARE(text(bar, "label_SPEED"), QString(32, QLatin1Char('x')));
        // The dropped label puts "dropped: " before the engine's text.
        QCOMPARE(text(bar, "label_DROP"), QStringLiteral("dropped: ") + QString(32, QLatin1Char('x')));
        deliver(bar, 20.0, "1.2 Mbps", "3");
        QCOMPARE(text(bar, "label_SPEED"), QStringLiteral("1.2 Mbps"));
        QCOMPARE(text(bar, "label_DROP"), QStringLiteral("dropped: 3"));
        QCOMPARE(text(bar, "label_TIME"), QStringLiteral("00:00:00"));

        // A stop result of 0 ends publishing: the name label changes, the speed is cleared and the
        // dropped label is hidden.
        emit CBroadcastEngine::instance()->signalStopPublish(0);
        QTRY_COMPARE(text(bar, "labelUserName"), QStringLiteral("Teacherlived"));
        QVERIFY(text(bar, "label_SPEED").isEmpty());
        QVERIFY(bar.findChild<QLabel*>(QStringLiteral("label_DROP"))->isHidden());
    }

    void userCount()
    {
        CStatusBar bar;
        QCOMPARE(text(bar, "onlinePeopleCount"), QStringLiteral("0"));
        // The first element of a userCount post is the count. An empty list leaves the old count,
        // and a non-numeric first element reads as 0.
        GEosNotify("userCount", QVariantList{57, true});
        QCOMPARE(text(bar, "onlinePeopleCount"), QStringLiteral("57"));
        GEosNotify("userCount", QVariantList());
        QCOMPARE(text(bar, "onlinePeopleCount"), QStringLiteral("57"));
        GEosNotify("userCount", QVariantList{QStringLiteral("many")});
        QCOMPARE(text(bar, "onlinePeopleCount"), QStringLiteral("0"));
    }

    void roomNote_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QVariantList>("posts");
        QTest::addColumn<QString>("note");
        // Each entry of posts is the argument list of one roomConnected post. Its first element is
        // the connected flag, and an optional second element is the reason.
        const QVariantList closed{QVariantList{false}};
        const QVariantList kicked{QVariantList{false, QStringLiteral("kick_out")}};
        const QVariantList back{QVariantList{true}};
        QTest::newRow("closed, English") << "velalive_en.qm" << closed << "Room disconnected, reconnecting...";
        QTest::newRow("closed, Chinese") << "velalive_ch.qm" << closed << "教室连接已断开，正在重新连接…";
        QTest::newRow("signed in elsewhere, English")
            << "velalive_en.qm" << back + kicked << "Room disconnected: signed in elsewhere";
        QTest::newRow("signed in elsewhere, Chinese")
            << "velalive_ch.qm" << back + kicked << "教室连接已断开：账号已在别处登录";
        // A connected post after the kick_out clears the note and hides the label.
        QTest::newRow("signed in again") << "velalive_en.qm" << kicked + back << "";
        // Any reason other than kick_out reads as an ordinary disconnect with a reconnect.
        QTest::newRow("closed for another reason") << "velalive_en.qm" << QVariantList{QVariantList{false, QStringLiteral("other")}}
                                                   << "Room disconnected, reconnecting...";
    }

    // The room's state as the hub posts it; only the account signed in
    // elsewhere keeps the room away without a reconnect.
    void roomNote()
    {
        QFETCH(QString, catalogue);
        QFETCH(QVariantList, posts);
        QFETCH(QString, note);
        QTranslator translator;
        QVERIFY(translator.load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + catalogue));
        QCoreApplication::installTranslator(&translator);
        // The guard is declared after the translator, so it is destroyed first. It removes the
        // translator before the translator dies, even when a QCOMPARE returns early, and later
        // rows never see it installed.
        const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        CStatusBar bar;
        for (const QVariant& post : qAsConst(posts))
            GEosNotify("roomConnected", post.toList());
        QCOMPARE(text(bar, "label_ROOM"), note);
        // isVisibleTo(&bar) judges the label relative to the bar, which is never shown itself.
        QCOMPARE(bar.findChild<QLabel*>(QStringLiteral("label_ROOM"))->isVisibleTo(&bar), !note.isEmpty());
    }

    void pollsTheEngine()
    {
        CStatusBar bar;
        // The call record is cleared after the bar is built, so only calls made later count. QTRY
        // then waits for the bar's own poll to reach getStatusBarValue.
        VelaEngine2Control::clearCalls(CBroadcastEngine::engine());
        QTRY_VERIFY(!VelaEngine2Control::callsNamed(CBroadcastEngine::engine(), "getStatusBarValue").empty());
    }
};

QTEST_MAIN(tst_CStatusBar)
#include "tst_CStatusBar.moc"
