// Label: web
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CPromptDialog.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CSuspensionWidget.h"
#include "GEosObserverScheduler.h"
#include "HttpTestServer.h"
#include "LocalService.h"
#include "MainWindow.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QtTest>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTranslator>

#include <memory>

namespace {

const QString kRoom = QStringLiteral("demo-room");

// A text as the window shows it: through the program's own catalogue.
QString shown(const char* source)
{
    // Uses the "QObject" context of the catalogue that initTestCase installs. When the text is
    // missing, the source comes back unchanged, which the callers check for.
    return QCoreApplication::translate("QObject", source);
}

// The first active timer among the object's own children, if any.
QTimer* activeTimer(const QObject* owner)
{
    // Only direct children count, so timers of nested child widgets are never returned.
    for (QTimer* timer : owner->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (timer->isActive())
            return timer;
    return nullptr;
}

// Delivers the time-out of an active timer now, as the event loop would.
bool fire(QTimer* timer)
{
    // Returns false for a null or inactive timer. Otherwise the timer event is sent synchronously,
    // so the time-out slot runs now instead of after the timer's interval.
    if (!timer || !timer->isActive())
        return false;
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
    return true;
}

CPromptDialog* reconnectPrompt()
{
    // Returns the first top-level CPromptDialog, or null when none exists.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* prompt = qobject_cast<CPromptDialog*>(widget))
            return prompt;
    return nullptr;
}

QString promptText(const CPromptDialog* prompt)
{
    // Only the dialog's own labels count. An empty result gives an empty text.
    const auto labels = prompt->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return labels.isEmpty() ? QString() : labels.first()->text();
}

// Formats the arguments as a bracketed, comma-separated list. For example {false} becomes
// "[false]", and a list holding one invalid QVariant becomes "[invalid]".
QString describe(const QVariantList& args)
{
    QStringList parts;
    for (const QVariant& value : args)
        parts << (value.isValid() ? value.toString() : QStringLiteral("invalid"));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Writes the posts of one bus channel into a log shared by several channels,
// so that their order shows.
class ChannelTap : public QObject
{
    Q_OBJECT

public:
    // Subscribes as soon as it is built. The log pointer is not owned, so the log has to outlive
    // the tap.
    ChannelTap(const char* channel, QStringList* log, QObject* parent)
        : QObject(parent)
        , m_channel(QString::fromLatin1(channel))
        , m_log(log)
    {
        GEosSubscribe(channel, this, SLOT(onPost(const QVariantList &)));
    }

public slots:
    // Appends entries such as "showBaseNumBtn [false]". Because several taps share one log, the
    // order between channels shows.
    void onPost(const QVariantList& args) { m_log->append(m_channel + QLatin1Char(' ') + describe(args)); }

private:
    QString m_channel;
    QStringList* m_log;
};

class tst_MainWindowRoomEvents : public WebTestCase
{
    Q_OBJECT

private:
    // A snapshot of the reconnect prompt, taken right after each reconnect report.
    struct PromptState
    {
        QString report;
        bool visible;
        QString text;
        int closeInterval; // -1 while no close timer runs
    };

    TestDataDir m_data;
    LocalService m_service;
    HttpTestServer m_api;
    QTranslator m_translator;
    // Kept so that signIn can parse it again with a different openHostMode.
    QJsonObject m_loginReply;
    std::unique_ptr<MainWindow> m_window;
    // The shared log that every ChannelTap writes to.
    QStringList m_posts;
    QList<PromptState> m_promptStates;

    CSuspensionWidget* notice() const { return m_window->findChild<CSuspensionWidget*>(); }
    QString noticeText() const
    {
        auto* label = notice()->findChild<QLabel*>(QStringLiteral("suspensionWidgetLabel"));
        return label ? label->text() : QString();
    }
    // Dereferences the lookup without a check, so the window must own a timer with this name.
    QTimer& hostTimer() const { return *m_window->findChild<QTimer*>(QStringLiteral("hostTipTimer")); }

    // The session as a sign-in with or without open-host mode leaves it.
    void signIn(bool openHost)
    {
        // Works on a copy, so the stored reply keeps its original openHostMode.
        QJsonObject reply = m_loginReply;
        reply[QStringLiteral("openHostMode")] = openHost ? 1 : 0;
        CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
        QCOMPARE(CRoomInfo::instance()->openHostMode(), openHost);
    }

    // The notice shows the text, 43 px from the top, centred over the middle of the layout.
    void verifyNotice(const QString& text)
    {
        QVERIFY(notice()->isVisible());
        QCOMPARE(noticeText(), text);
        auto* anchor = m_window->findChild<QWidget*>(QStringLiteral("bigScreenMiddleWidget"));
        QVERIFY(anchor);
        const QPoint origin = anchor->mapTo(m_window.get(), QPoint(0, 0));
        QCOMPARE(notice()->y(), 43);
        // Centred over the anchor. For example, an anchor at x 200 that is 800 wide, with a notice
        // 300 wide, gives 200 + (800 − 300) / 2 = 450.
        QCOMPARE(notice()->x(), origin.x() + (anchor->width() - notice()->width()) / 2);
        QCOMPARE(notice()->geometry(), m_window->suspensionRect());
    }

    void recordPrompt(const QString& report)
    {
        CPromptDialog* prompt = reconnectPrompt();
        if (!prompt) {
            // With no prompt, the snapshot reads as not visible, no text and no close timer.
            m_promptStates.append({report, false, QString(), -1});
            return;
        }
        QTimer* closing = activeTimer(prompt);
        m_promptStates.append({report, prompt->isVisible(), promptText(prompt), closing ? closing->interval() : -1});
    }

    // Asks the service's ingest state and reads "open" from the first array element, which is the
    // number of open ingest connections.
    int ingestOpen() const { return m_service.get(QStringLiteral("/_test/ingest")).array()[0].toObject()[QStringLiteral("open")].toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // The catalogue is loaded before the window exists, so the window's texts come through it.
        // The tests depend on these translated texts.
        QVERIFY(m_translator.load(QCoreApplication::applicationDirPath() + QStringLiteral("/velalive_ch.qm")));
        QCoreApplication::installTranslator(&m_translator);
        QVERIFY(m_service.start());
        QVERIFY(m_api.start());
        m_api.setReply("/api/stream/redirct", 200, "{}");
        qputenv("VELALIVE_API_SERVER", m_api.url().toString().toUtf8());
        // Both service addresses are set in the environment before the window is built.
        qputenv("VELAENGINE_SERVICE", m_service.url().toString().toUtf8());
        m_loginReply = m_service.post(QStringLiteral("/api/login"), "roomid=demo-room&userid=teacher01&password=demo",
                                      "application/x-www-form-urlencoded")
                           .object();
        QVERIFY(m_loginReply.contains(QStringLiteral("user")));
        m_loginReply[QStringLiteral("module")] = 2;
        CRoomInfo* room = CRoomInfo::instance();
        room->setRoomId(kRoom);
        room->setUserId(QStringLiteral("teacher01"));
        signIn(false);
        room->parseLiveInfo(QStringLiteral(R"({"live":{"status":0,"isMainSpeaker":false,"pitId":7}})"));
        QCOMPARE(room->loginId(), QStringLiteral("7"));
        QCOMPARE(room->streamLoginId(), QStringLiteral("7"));
        // One tap per channel, all writing to m_posts and all parented to the test object.
        for (const char* channel : {"showPenControlWidget", "clearDocPaintInfo", "showBaseNumBtn", "SWITCHSTREAM", "StopPublish"})
            new ChannelTap(channel, &m_posts, this);

        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Queued after the window's own connections, so each runs right after the window's slot.
        CBroadcastEngine* adapter = CBroadcastEngine::instance();
        connect(adapter, &CBroadcastEngine::signalReconnectStream, this, [this] { recordPrompt(QStringLiteral("reconnecting")); },
                Qt::QueuedConnection);
        connect(adapter, &CBroadcastEngine::signalReconnectStreamSuccess, this,
                [this] { recordPrompt(QStringLiteral("reconnected")); }, Qt::QueuedConnection);
        // The hub signs into the room once the room authorises the session.
        QVERIFY(waitUntil([this] {
            for (const QJsonValue& v : m_service.sent(kRoom))
                if (v.toObject().value(QStringLiteral("action")).toString() == QLatin1String("login"))
                    return true;
            return false;
        }));
    }

    void cleanupTestCase()
    {
        IBroadcastEngine* engine = CBroadcastEngine::engine();
        // If a test left the engine publishing, it is stopped here. The wait is for one more stop
        // report than before, so the engine has finished before the window is destroyed.
        if (VelaEngine2Control::isPublishing(engine)) {
            const int stops = VelaEngine2Control::reportCount(engine, "OnStopPublish");
            engine->stopPublish();
            QVERIFY(VelaEngine2Control::waitForReport(engine, "OnStopPublish", stops + 1, kWaitMs));
        }
        m_window.reset();
        CRoomInfo::instance()->setMainWindow(nullptr);
    }

    // A success report with no reconnect report before it has no prompt to
    // update, and the stream holder of an open-host room still asks for the redirect.
    void reconnectedWithoutPrompt()
    {
        // Qt runs the slots in the order they are declared, so no reconnect test has created a
        // prompt yet.
        QVERIFY(!reconnectPrompt());
        signIn(true);
        CRoomInfo::instance()->setStreamHost(true);
        m_api.clearRequests();
        emit CBroadcastEngine::instance()->signalReconnectStreamSuccess();
        // Exactly one redirect request is expected.
        QVERIFY(waitUntil([this] { return m_api.requestCount() == 1; }));
        QVERIFY(waitUntil([this] { return !m_promptStates.isEmpty(); }));
        // Takes the record out, so it does not carry over.
        QCOMPARE(m_promptStates.takeFirst().report, QStringLiteral("reconnected"));
        QVERIFY(!reconnectPrompt());
        // The user id in the path is the room's viewer id, percent-encoded.
        QCOMPARE(m_api.requests().at(0).path,
                 "/api/stream/redirct?roomid=demo-room&userid=" + QUrl::toPercentEncoding(CRoomInfo::instance()->viewerId()));
    }

    // For example, "document lost": the user held the document, and switch_doc names 9. The test
    // expects one pen-control post of [false], no immediate notice, a host timer of 4000 ms that
    // then shows "you are not doc host", and doc host id 9.
    void roomEvents_data()
    {
        QTest::addColumn<bool>("openHost");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("streamHost");
        QTest::addColumn<bool>("docHost");
        QTest::addColumn<QJsonArray>("events");        // {action, payload} in order
        QTest::addColumn<QStringList>("posts");        // bus posts, in order
        QTest::addColumn<QString>("atOnce");           // notice shown at once
        QTest::addColumn<QList<int>>("intervals");     // host notice timer after each event, 0 idle
        QTest::addColumn<QString>("later");            // notice the host notice timer shows
        QTest::addColumn<bool>("docHostAfter");
        QTest::addColumn<int>("docHostIdAfter");

        // Builds a switch_doc event whose payload names the pit id of the new document holder.
        auto doc = [](const char* id) {
            return QJsonObject{{"action", "switch_doc"}, {"payload", QJsonObject{{"pitId", id}}}};
        };
        const QJsonObject endStream{{"action", "end_stream"},
                                    {"payload", QJsonObject{{"action", "end_stream"}, {"time", 0}, {"value", QJsonObject{}}}}};
        const QJsonObject streamAndDocTo9{
            {"action", "switch_stream"}, {"payload", QJsonObject{{"switchuserId", "9"}, {"switchStreamDoc", true}}}};
        // Winning the document clears the paint info with no arguments, then shows the pen
        // controls.
        const QStringList won{"clearDocPaintInfo [invalid]", "showPenControlWidget [true]"};

        QTest::newRow("document won") << false << false << false << false << QJsonArray{doc("7")} << won
                                      << "you are doc host" << QList<int>{0} << "" << true << 7;
        QTest::newRow("document held, named again") << false << false << false << true << QJsonArray{doc("7")} << won
                                                    << "you are doc host" << QList<int>{0} << "" << true << 7;
        QTest::newRow("document lost") << false << false << false << true << QJsonArray{doc("9")}
                                       << QStringList{"showPenControlWidget [false]"} << "" << QList<int>{4000}
                                       << "you are not doc host" << false << 9;
        QTest::newRow("document passed between others") << false << false << false << false << QJsonArray{doc("9")}
                                                        << QStringList{} << "" << QList<int>{0} << "" << false << 9;
        QTest::newRow("stream and document lost together")
            << false << true << true << true << QJsonArray{streamAndDocTo9}
            << QStringList{"showPenControlWidget [false]", "showBaseNumBtn [false]",
                           "SWITCHSTREAM [" + shown("you are not host") + "]"}
            << "" << QList<int>{4000} << "you are not doc and host" << false << 9;
        QTest::newRow("end of stream") << true << true << false << false << QJsonArray{endStream}
                                       << QStringList{"StopPublish [false]", "showBaseNumBtn [false]"} << ""
                                       << QList<int>{10000} << "this stream is end" << false << 0;
        // end_stream starts the host timer at 10000 ms. The following document loss leaves it at
        // 4000, and the later notice is the document one.
        QTest::newRow("end of stream, then document lost")
            << true << true << false << true << QJsonArray{endStream, doc("9")}
            << QStringList{"StopPublish [false]", "showBaseNumBtn [false]", "showPenControlWidget [false]"} << ""
            << QList<int>{10000, 4000} << "you are not doc host" << false << 9;
    }

    void roomEvents()
    {
        QFETCH(bool, openHost);
        QFETCH(bool, live);
        QFETCH(bool, streamHost);
        QFETCH(bool, docHost);
        QFETCH(QJsonArray, events);
        QFETCH(QStringList, posts);
        QFETCH(QString, atOnce);
        QFETCH(QList<int>, intervals);
        QFETCH(QString, later);
        QFETCH(bool, docHostAfter);
        QFETCH(int, docHostIdAfter);

        CRoomInfo* room = CRoomInfo::instance();
        signIn(openHost);
        room->setLiveStatus(live);
        room->setPublishing(false);
        room->setStreamHost(streamHost);
        room->setDocHost(docHost);
        // Neutral ids that no row uses, so no result can carry over from the previous row.
        room->setDocHostId(QStringLiteral("0"));
        room->setStreamHostId(QStringLiteral("5"));
        // Stops any pending host notice and hides the notice, so leftovers from the previous row
        // cannot be counted.
        hostTimer().stop();
        notice()->hide();
        // Ordinary notices hide after 3000 ms; a long one must ask for 8000.
        notice()->setHideInterval(3000);
        m_posts.clear();

        // The first signal argument is the action name, which the wait loop matches.
        QSignalSpy received(VelaRunoMessage::instance(), &VelaRunoMessage::signalReceiveMessage);
        for (int i = 0; i < events.size(); ++i) {
            const QJsonObject event = events.at(i).toObject();
            const QString action = event.value(QStringLiteral("action")).toString();
            // Cleared for each event, so the wait matches this event's delivery and not an earlier
            // one.
            received.clear();
            m_service.emitToRoom(kRoom, action, event.value(QStringLiteral("payload")));
            QVERIFY2(waitUntil([&] {
                         for (const QList<QVariant>& args : received)
                             if (args.at(0).toString() == action)
                                 return true;
                         return false;
                     }),
                     qPrintable(action));
            // Records the host timer's interval after each event, or 0 when the timer is idle, and
            // compares it with the row.
            QCOMPARE(hostTimer().isActive() ? hostTimer().interval() : 0, intervals.at(i));
        }
        QCOMPARE(m_posts, posts);
        QCOMPARE(room->docHost(), docHostAfter);
        QCOMPARE(room->docHostId(), docHostIdAfter);

        if (atOnce.isEmpty()) {
            QVERIFY(!notice()->isVisible());
        } else {
            // If the catalogue lacks the text, the translated and source strings are equal. The
            // row then fails here instead of comparing untranslated text.
            QVERIFY2(shown(qPrintable(atOnce)) != atOnce, "text missing from the catalogue");
            verifyNotice(shown(qPrintable(atOnce)));
            if (QTest::currentTestFailed())
                return;
            QTimer* hiding = activeTimer(notice());
            QVERIFY(hiding);
            // A notice shown at once for a room event uses the 8000 ms hide interval, not the
            // ordinary 3000 ms.
            QCOMPARE(hiding->interval(), 8000);
            QVERIFY(fire(hiding));
            // Firing the hide timer by hand must hide the notice.
            QVERIFY(!notice()->isVisible());
        }

        if (later.isEmpty()) {
            QVERIFY(!hostTimer().isActive());
            return;
        }
        QVERIFY2(shown(qPrintable(later)) != later, "text missing from the catalogue");
        // Delivers the delayed notice now instead of waiting thousands of milliseconds.
        QVERIFY(fire(&hostTimer()));
        // It fires once; nothing else is pending.
        QVERIFY(!hostTimer().isActive());
        verifyNotice(shown(qPrintable(later)));
        if (QTest::currentTestFailed())
            return;
        QTimer* hiding = activeTimer(notice());
        QVERIFY(hiding);
        QCOMPARE(hiding->interval(), 8000);
        // The delayed notice adds no bus posts of its own.
        QCOMPARE(m_posts, posts);
    }

    void busNotices_data()
    {
        QTest::addColumn<QByteArray>("earlier");       // a post made first, or empty
        QTest::addColumn<QVariantList>("earlierPayload");
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<QVariantList>("payload");
        // Sets the system-audio capture setting before the post. The speaker rows expect different
        // texts depending on it.
        QTest::addColumn<bool>("systemSound");         // "Audio/OSAudioCapture"
        QTest::addColumn<bool>("hideOnStop");
        QTest::addColumn<QString>("text");             // the notice shown afterwards; empty: hidden
        QTest::addColumn<int>("hideAfter");            // its hide interval; 0: it stays

        const QString speaker = QStringLiteral("standard_audio_output_device");
        const QString microphone = QStringLiteral("standard_audio_input_device");
        const QString recording = QStringLiteral("录制已停止：磁盘已满");
        const QByteArray none;
        QTest::newRow("speaker muted, the client's sound")
            << none << QVariantList() << QByteArray("VolumeMuteChanged") << QVariantList{true, speaker} << false << false
            << u8"您已关闭扬声器，观众不能听到客户端发出的声音" << 3000;
        QTest::newRow("speaker opened, the system's sound")
            << none << QVariantList() << QByteArray("VolumeMuteChanged") << QVariantList{false, speaker} << true << false
            << u8"您已打开扬声器，观众可以听到系统的声音" << 3000;
        QTest::newRow("microphone opened")
            << none << QVariantList() << QByteArray("VolumeMuteChanged") << QVariantList{false, microphone} << true << false
            << u8"您已打开麦克风，观众可以听到您的声音" << 3000;
        QTest::newRow("microphone muted, shown as asked")
            << none << QVariantList() << QByteArray("VolumeMuteChanged") << QVariantList{true, microphone, true} << true
            << false << u8"您已关闭麦克风，观众不能听到您的声音" << 3000;
        // When a third element is present and false, the test expects no notice at all.
        QTest::newRow("three elements, the third false")
            << none << QVariantList() << QByteArray("VolumeMuteChanged") << QVariantList{true, speaker, false} << false
            << false << QString() << 0;
        QTest::newRow("mute post too short")
            << none << QVariantList() << QByteArray("VolumeMuteChanged") << QVariantList{true} << true << false
            << QString() << 0;
        QTest::newRow("video hidden") << none << QVariantList() << QByteArray("VideoChanged") << QVariantList{true}
                                      << true << false << u8"视频已隐藏" << 8000;
        QTest::newRow("video shown") << none << QVariantList() << QByteArray("VideoChanged") << QVariantList{false}
                                     << true << false << u8"视频已显示" << 8000;
        QTest::newRow("push network lost") << none << QVariantList() << QByteArray("showPushNetworkMsg")
                                           << QVariantList{true} << true << false << u8"网络已断开，请检查您的网络" << 0;
        // The lost notice is shown first and has no hide timer. The false post is then expected to
        // hide it.
        QTest::newRow("push network back")
            << QByteArray("showPushNetworkMsg") << QVariantList{true} << QByteArray("showPushNetworkMsg")
            << QVariantList{false} << true << false << QString() << 0;
        QTest::newRow("processor busy") << none << QVariantList() << QByteArray("showCpuWaringMsg") << QVariantList()
                                        << true << false << u8"CPU 使用率过高" << 3000;
        QTest::newRow("recording stopped, kept")
            << none << QVariantList() << QByteArray("showRecordStopMsg") << QVariantList{recording, true} << true << false
            << recording << 0;
        QTest::newRow("recording notice taken back")
            << QByteArray("showRecordStopMsg") << QVariantList{recording, true} << QByteArray("showRecordStopMsg")
            << QVariantList{recording, false} << true << false << QString() << 0;
        // With no recording notice kept, a withdrawal leaves the earlier CPU notice and its timer
        // alone.
        QTest::newRow("no recording notice to take back")
            << QByteArray("showCpuWaringMsg") << QVariantList() << QByteArray("showRecordStopMsg")
            << QVariantList{recording, false} << true << false << u8"CPU 使用率过高" << 3000;
        // These two rows differ only in the hide-on-stop flag, which decides whether a stop of
        // publishing hides the notice.
        QTest::newRow("publishing stopped hides the notice")
            << QByteArray("showCpuWaringMsg") << QVariantList() << QByteArray("StopPublish") << QVariantList{false}
            << true << true << QString() << 0;
        QTest::newRow("publishing stopped, the notice stays")
            << QByteArray("showCpuWaringMsg") << QVariantList() << QByteArray("StopPublish") << QVariantList{false}
            << true << false << u8"CPU 使用率过高" << 3000;
    }

    // The notices other parts of the program ask for over the bus, as the
    // presenter reads them.
    void busNotices()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(QVariantList, earlierPayload);
        QFETCH(QByteArray, channel);
        QFETCH(QVariantList, payload);
        QFETCH(bool, systemSound);
        QFETCH(bool, hideOnStop);
        QFETCH(QString, text);
        QFETCH(int, hideAfter);

        signIn(false);
        CSettings::instance()->setValue(QStringLiteral("Audio/OSAudioCapture"), systemSound);
        CRoomInfo::instance()->setHideSuspensionOnStop(hideOnStop);
        // No kept recording notice, and a notice with its ordinary 3000 ms timer.
        GEosNotify("showRecordStopMsg", QVariantList{QString(), false});
        // Shows an empty text before hiding, so no earlier text remains in the label.
        notice()->showText(QString(), false);
        notice()->hide();
        notice()->setHideInterval(3000);

        if (!earlier.isEmpty())
            GEosNotify(earlier.constData(), earlierPayload);
        GEosNotify(channel.constData(), payload);

        if (text.isEmpty()) {
            QVERIFY(!notice()->isVisible());
        } else {
            verifyNotice(text);
            if (QTest::currentTestFailed())
                return;
            QTimer* hiding = activeTimer(notice());
            // hideAfter 0 means the notice has no active hide timer.
            QCOMPARE(hiding ? hiding->interval() : 0, hideAfter);
        }
        // Restores the setting and the flag for the tests that run after this one.
        CSettings::instance()->setValue(QStringLiteral("Audio/OSAudioCapture"), true);
        CRoomInfo::instance()->setHideSuspensionOnStop(false);
    }

    void reconnectNotices_data()
    {
        QTest::addColumn<bool>("openHost");
        QTest::addColumn<bool>("streamHost");
        QTest::addColumn<bool>("redirect");
        QTest::newRow("ordinary room") << false << true << false;
        QTest::newRow("open host, another holds the stream") << true << false << false;
        QTest::newRow("open host, holding the stream") << true << true << true;
    }

    // A dropped ingest connection makes the engine reconnect and report both steps.
    void reconnectNotices()
    {
        QFETCH(bool, openHost);
        QFETCH(bool, streamHost);
        QFETCH(bool, redirect);
        IBroadcastEngine* engine = CBroadcastEngine::engine();
        // Logs in and starts publishing only when needed. Each step waits for one more report than
        // it counted before the call.
        if (!VelaEngine2Control::isPublishing(engine)) {
            const int logins = VelaEngine2Control::reportCount(engine, "OnLogin");
            engine->login("demo-room", "teacher01", "Teacher", "demo");
            QVERIFY(VelaEngine2Control::waitForReport(engine, "OnLogin", logins + 1, kWaitMs));
            const int starts = VelaEngine2Control::reportCount(engine, "OnStartPublish");
            engine->startPublish();
            QVERIFY(VelaEngine2Control::waitForReport(engine, "OnStartPublish", starts + 1, kWaitMs));
            QVERIFY(VelaEngine2Control::isPublishing(engine));
        }
        // There must be an open ingest connection to drop.
        QVERIFY(waitUntil([this] { return ingestOpen() == 1; }));

        signIn(openHost);
        CRoomInfo::instance()->setStreamHost(streamHost);
        m_api.clearRequests();
        m_promptStates.clear();
        // Exactly one connection is expected to close.
        QCOMPARE(m_service.post(QStringLiteral("/_test/ingest/drop"), "").object()[QStringLiteral("dropped")].toInt(), 1);
        // One record per report. Both come through the queued connections made in initTestCase.
        QVERIFY(waitUntil([this] { return m_promptStates.size() == 2; }));

        const QString reconnecting = shown("network is fail, reconnecting, please check your net");
        const QString reconnected = shown("reconnect success");
        QVERIFY(reconnecting != QLatin1String("network is fail, reconnecting, please check your net"));
        QVERIFY(reconnected != QLatin1String("reconnect success"));
        const PromptState first = m_promptStates.at(0);
        QCOMPARE(first.report, QStringLiteral("reconnecting"));
        QVERIFY(first.visible);
        QCOMPARE(first.text, reconnecting);
        // While reconnecting, no close timer runs. After success the prompt closes on a 3000 ms
        // timer.
        QCOMPARE(first.closeInterval, -1);
        const PromptState second = m_promptStates.at(1);
        QCOMPARE(second.report, QStringLiteral("reconnected"));
        QVERIFY(second.visible);
        QCOMPARE(second.text, reconnected);
        QCOMPARE(second.closeInterval, 3000);

        // Lower right of the screen, once it has slid in.
        CPromptDialog* prompt = reconnectPrompt();
        QVERIFY(prompt);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The target corner comes from the available width and height, not from the area's origin.
        // For example, a 1920×1040 area and a 300×100 prompt give (1620, 940).
        const QPoint corner(area.width() - prompt->width(), area.height() - prompt->height());
        QVERIFY(waitUntil([&] { return prompt->pos() == corner; }));

        if (redirect) {
            QVERIFY(waitUntil([this] { return m_api.requestCount() == 1; }));
            QCOMPARE(m_api.requests().at(0).path,
                     "/api/stream/redirct?roomid=demo-room&userid=" + QUrl::toPercentEncoding(CRoomInfo::instance()->viewerId()));
        }
        // Firing the close timer must hide the prompt. The request count stays as it was after the
        // redirect.
        QVERIFY(fire(activeTimer(prompt)));
        QVERIFY(!prompt->isVisible());
        QCOMPARE(m_api.requestCount(), redirect ? 1 : 0);
    }
};

QTEST_MAIN(tst_MainWindowRoomEvents)
#include "tst_MainWindowRoomEvents.moc"
