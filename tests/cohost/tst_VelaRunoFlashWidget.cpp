// Label: widget
// The co-host request panel: hub actions come from the hub's signals, sends
// are read through the send observer, bus posts with recorders, message boxes
// answer through the kit's answer function and timers run through their slots.
// Where the panel's bus requests matter, the real speaker list answers them,
// with a library instance of the test as the viewer's client.
#include "VelaRunoFlashWidget.h"

#include "CBroadcastEngine.h"
#include "CMultiChatHandler.h"
#include "CMultiSpeaker.h"
#include "CRoomInfo.h"
#include "CoHostTestTools.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "RemotePeer.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "VelaRunoVideoOnlinelistWidget.h"

#include <VelaEngine2Control.h>

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {
// The presenter's own id. login() uses it, and coHostOffers addresses the viewer's offer to it.
const QString kOwnId = QStringLiteral("teacher02");
const QString kAv = QStringLiteral("audiovideo");

// Invalid JSON or a non-object document yields an empty QJsonObject, which then fails any
// comparison with an expected payload.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Payload shape the panel sends with hangup_interaction. Expected sends are compared as whole
// objects, so any extra or missing field fails.
QJsonObject speaker(const QString &id, const QString &name, const QString &type)
{
    return QJsonObject{{"viewerId", id}, {"viewerName", name}, {"type", type}};
}
} // namespace

class tst_VelaRunoFlashWidget : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    SendRecorder m_sends;
    // Only posts on these five channels are recorded. posts() on any other channel returns
    // nothing.
    BusChannels m_bus{"hangup_mevoz", "verify_media_stream_connect", "speak_accepted", "addMediaUser",
                      "mevoz_source_remove"};
    // Built only by tests that need the real speaker list to answer the panel's bus requests.
    // cleanup resets it after the panel.
    std::unique_ptr<CMultiSpeaker> m_speaker;
    std::unique_ptr<VelaRunoFlashWidget> m_panel;
    // Texts of every message box shown, in order, filled by the answer function set in
    // initTestCase.
    QStringList m_boxes;
    // Queued answers, taken first-in first-out. Once the queue is empty, every box is answered Ok.
    QList<int> m_answers;

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }
    static VelaRunoMessage *hub() { return VelaRunoMessage::instance(); }

    // Parses a fresh login reply. openHost and mainSpeaker become the 1/0 fields openHostMode and
    // live.isMainSpeaker.
    static void login(bool openHost, bool mainSpeaker)
    {
        const QJsonObject reply{{"module", 4},
                                {"openHostMode", openHost ? 1 : 0},
                                {"live", QJsonObject{{"isMainSpeaker", mainSpeaker ? 1 : 0}}},
                                {"user", QJsonObject{{"id", kOwnId}, {"name", "Li"}, {"sessionId", "s"}}}};
        CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    }

    QList<QVariantList> posts(const char *channel) const { return m_bus.posts(channel); }

    template<typename T>
    T *child(const char *name) const
    {
        return m_panel->findChild<T *>(QLatin1String(name));
    }
    QListWidget *list() const { return child<QListWidget>("listWidget"); }
    // Text of the waiting-requests label. The accepted co-host is not counted, as
    // acceptAndTalkTime shows.
    QString count() const { return child<QLabel>("label_qaNumber_show")->text(); }

    // Linear search over the list's item widgets. Returns nullptr when no row carries that id.
    VelaRunoVideoOnlinelistWidget *row(const QString &id) const
    {
        for (int i = 0; i < list()->count(); ++i) {
            auto *w = qobject_cast<VelaRunoVideoOnlinelistWidget *>(list()->itemWidget(list()->item(i)));
            if (w && w->userId == id)
                return w;
        }
        return nullptr;
    }
    // Ids in list order. A viewer who asks again after a talk is appended at the end, as
    // coHostRequestsAgain shows.
    QStringList rowIds() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << qobject_cast<VelaRunoVideoOnlinelistWidget *>(list()->itemWidget(list()->item(i)))->userId;
        return out;
    }
    static QToolButton *button(VelaRunoVideoOnlinelistWidget *row)
    {
        return row->findChild<QToolButton *>(QStringLiteral("toolButton_accept_2"));
    }
    static QString timeText(VelaRunoVideoOnlinelistWidget *row)
    {
        return row->findChild<QLabel *>(QStringLiteral("label_time"))->text();
    }
    // The pointer enters the row and clicks its button.
    static void click(VelaRunoVideoOnlinelistWidget *row)
    {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row, &enter);
        QTest::mouseClick(button(row), Qt::LeftButton);
    }

    // The panel's timers run only through their slots; the one still running
    // after a step is the talk time's.
    void stopTimers() const
    {
        for (QTimer *timer : m_panel->findChildren<QTimer *>())
            timer->stop();
    }
    // Counts active QTimer children of the panel. After an accept it should be exactly one, the
    // talk time.
    int runningTimers() const
    {
        int n = 0;
        for (QTimer *timer : m_panel->findChildren<QTimer *>())
            n += timer->isActive() ? 1 : 0;
        return n;
    }

    // Emits the hub's request signal as if it came from the socket. The name is "Name " plus the
    // id, so v1 gives "Name v1", as in the expected payloads.
    void request(const QString &id, const QString &type = kAv)
    {
        emit hub()->sigSocketIO_requestSpeak(id, QStringLiteral("Name ") + id, type);
    }
    // Opens the panel and then drops the enable_speak_interaction send, so a test sees only the
    // sends of its own steps.
    void openPanel()
    {
        QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton);
        m_sends.clear();
    }
    // Parses each recorded payload of that action, in send order.
    QList<QJsonObject> sent(const QString &action) const
    {
        QList<QJsonObject> out;
        for (const SendRecorder::Send &send : m_sends.named(action))
            out << parse(send.payload);
        return out;
    }
    // The accepted viewer's client offers its video to the speaker list.
    bool coHostOffers(RemotePeer &viewer, const QString &id)
    {
        Tandro::_SdpAndCandidates description;
        if (!viewer.offer(description))
            return false;
        m_speaker->handler()->slotReceiveMessage(QStringLiteral("speak_message"),
                                                 speak(id, kOwnId, QStringLiteral("offer"),
                                                       offerData(description.sdp), kAv));
        return CRoomInfo::instance()->coHostPeerId() == id;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void openButtonState_data();
    void openButtonState();
    void openWhileNotPublishing();
    void open_data();
    void open();
    void requestWhileClosed();
    void requestRowsLife();
    void cancelRequest();
    void acceptAndTalkTime();
    void hangUpFromRow_data();
    void hangUpFromRow();
    void coHostRequestsAgain();
    void streamTimeout();
    void close_data();
    void close();
    void userCount_data();
    void userCount();
    void otherViewerEvents();
    void automaticClose_data();
    void automaticClose();
};

// Runs once: base resolution and answer function stay in place for every test.
void tst_VelaRunoFlashWidget::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    // 1920x1080 reappears as the "videosize" of the accept_speak payload.
    engine()->setBaseResolution(1920, 1080);
    // Every box's texts are recorded. The answer comes from m_answers, or Ok when it is empty.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        m_boxes << boxTexts(box);
        return m_answers.isEmpty() ? KivMessageBox::Ok : m_answers.takeFirst();
    });
}

void tst_VelaRunoFlashWidget::init()
{
    // Each test starts as a single presenter who is publishing and holding the stream, with no
    // co-host and one microphone.
    login(false, false);
    CRoomInfo *room = CRoomInfo::instance();
    room->setPublishing(true);
    room->setStreamHost(true);
    room->setCoHostPeerId(QString());
    Ctl::setAudioInputDevices(engine(), {{"Built-in Microphone", "mic0"}});
    // A fresh panel for each test, so no rows, timers or open state carry over.
    m_panel = std::make_unique<VelaRunoFlashWidget>();
    m_panel->show();
    // Stopped right after show, so timers started at construction or on showing never fire by
    // themselves.
    stopTimers();
    m_sends.clear();
    m_boxes.clear();
    m_answers.clear();
    m_bus.clear();
}

void tst_VelaRunoFlashWidget::cleanup()
{
    // The panel goes before the speaker list. The empty speak_accepted is the same value the panel
    // posts when a talk ends, so the next test starts with no viewer announced as accepted.
    m_panel.reset();
    m_speaker.reset();
    GEosNotify("speak_accepted", QVariantList{QString()});
}

void tst_VelaRunoFlashWidget::cleanupTestCase()
{
    // The answer function captures this, so it is removed before the test object and engine go
    // away.
    KivMessageBox::setAnswerFunction(nullptr);
    CBroadcastEngine::releaseEngine();
}

void tst_VelaRunoFlashWidget::openButtonState_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    // Each of the four states has its own text and colour; enabled and disabled differ only in
    // colour and in isEnabled.
    QTest::newRow("open, enabled") << true << true << "open" << "#5FACEE";
    QTest::newRow("open, disabled") << true << false << "open" << "#82BEF1";
    QTest::newRow("close, enabled") << false << true << "closeLM" << "#EF9F59";
    QTest::newRow("close, disabled") << false << false << "closeLM" << "#F2B178";
}

// The open button as the right-hand panel sets it.
void tst_VelaRunoFlashWidget::openButtonState()
{
    QFETCH(bool, open);
    QFETCH(bool, enabled);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    auto *button = child<QPushButton>("pushButton");
    // Set to the opposite state first, so the second call always changes the button rather than
    // repeating its current state.
    m_panel->setOpenButtonState(!open, !enabled);
    m_panel->setOpenButtonState(open, enabled);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->isEnabled(), enabled);
    // The button shows the colour of its state.
    const QImage look = button->grab().toImage();
    // The pixel at (1, 1) is sampled as the button's fill colour.
    QCOMPARE(look.pixelColor(1, 1), QColor(colour));
}

void tst_VelaRunoFlashWidget::openWhileNotPublishing()
{
    // With publishing off, the open click shows one warning box, sends nothing and leaves the
    // panel closed.
    CRoomInfo::instance()->setPublishing(false);
    QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.at(0).contains(QObject::tr("warnStartStream")));
    QVERIFY(m_sends.sends().isEmpty());
    QCOMPARE(child<QPushButton>("pushButton")->text(), QObject::tr("open"));
    QVERIFY(child<QPushButton>("pushButton")->isEnabled());
    QVERIFY(child<QLabel>("m_interactionTip")->isVisible());
    QVERIFY(!child<QWidget>("widget_2")->isVisible());
    // Still closed: a request is refused.
    request(QStringLiteral("v1"));
    // A closed panel answers any request with hangup_interaction and lists nothing.
    QCOMPARE(m_sends.actions(), QStringList{"hangup_interaction"});
}

void tst_VelaRunoFlashWidget::open_data()
{
    QTest::addColumn<bool>("microphone");
    QTest::newRow("with a microphone") << true;
    QTest::newRow("without any microphone") << false;
}

void tst_VelaRunoFlashWidget::open()
{
    QFETCH(bool, microphone);
    // An empty device list stands for a machine with no microphone.
    if (!microphone)
        Ctl::setAudioInputDevices(engine(), {});
    QLabel *error = child<QLabel>("label_error");
    QVERIFY(!error->isVisible());
    QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton);
    QCOMPARE(m_sends.actions(), QStringList{"enable_speak_interaction"});
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(child<QPushButton>("pushButton")->text(), QObject::tr("closeLM"));
    QVERIFY(child<QPushButton>("pushButton")->isEnabled());
    QVERIFY(child<QWidget>("widget_2")->isVisible());
    QVERIFY(!child<QLabel>("m_interactionTip")->isVisible());
    QCOMPARE(count(), QStringLiteral("0"));

    QCOMPARE(error->isVisible(), !microphone);
    // The error label survives two errorShowTimeOut calls and hides on the third.
    m_panel->errorShowTimeOut();
    m_panel->errorShowTimeOut();
    QCOMPARE(error->isVisible(), !microphone);
    m_panel->errorShowTimeOut();
    QVERIFY(!error->isVisible());
}

void tst_VelaRunoFlashWidget::requestWhileClosed()
{
    // The refusal payload carries the requested type, here audio.
    request(QStringLiteral("v1"), QStringLiteral("audio"));
    QCOMPARE(m_sends.actions(), QStringList{"hangup_interaction"});
    QCOMPARE(sent(QStringLiteral("hangup_interaction")).at(0), speaker("v1", "Name v1", "audio"));
    QCOMPARE(list()->count(), 0);
    QVERIFY(posts("addMediaUser").isEmpty());
}

void tst_VelaRunoFlashWidget::requestRowsLife()
{
    openPanel();
    request(QStringLiteral("v1"));
    QCOMPARE(count(), QStringLiteral("1"));
    request(QStringLiteral("v2"), QStringLiteral("audio"));
    QCOMPARE(count(), QStringLiteral("2"));
    QCOMPARE(rowIds(), (QStringList{"v1", "v2"}));
    QCOMPARE(posts("addMediaUser"),
             (QList<QVariantList>{{"v1", "Name v1", "audiovideo"}, {"v2", "Name v2", "audio"}}));
    // The row shows no button until the pointer is over it.
    QVERIFY(!button(row(QStringLiteral("v1")))->isVisible());

    // v1's second request comes after 20 ticks and renews nothing, so v1 still expires at tick 55
    // together with v2. v3 arrives after tick 20 and has had only 35 ticks by then.
    for (int tick = 1; tick <= 20; ++tick)
        m_panel->peopleShowTimeOut();
    // Asking again neither adds a row nor renews the request.
    request(QStringLiteral("v1"));
    QCOMPARE(rowIds(), (QStringList{"v1", "v2"}));
    QCOMPARE(posts("addMediaUser").size(), 2);
    request(QStringLiteral("v3"));
    for (int tick = 21; tick <= 54; ++tick)
        m_panel->peopleShowTimeOut();
    QCOMPARE(rowIds(), (QStringList{"v1", "v2", "v3"}));
    // Tick 55 removes v1 and v2. Expiry sends nothing, and the count drops to the one row left.
    m_panel->peopleShowTimeOut();
    QCOMPARE(rowIds(), QStringList{"v3"});
    QCOMPARE(count(), QStringLiteral("1"));
    QVERIFY(m_sends.sends().isEmpty());
}

void tst_VelaRunoFlashWidget::cancelRequest()
{
    openPanel();
    request(QStringLiteral("v1"));
    request(QStringLiteral("v2"));
    // The cancel removes the matching row and lowers the count. An unknown id such as v9 changes
    // nothing.
    GEosNotify("cancel_request_speak", QVariantList{"v1", "Name v1", kAv});
    QCOMPARE(rowIds(), QStringList{"v2"});
    QCOMPARE(count(), QStringLiteral("1"));
    GEosNotify("cancel_request_speak", QVariantList{"v9", "Nobody", kAv});
    QCOMPARE(rowIds(), QStringList{"v2"});
}

void tst_VelaRunoFlashWidget::acceptAndTalkTime()
{
    openPanel();
    request(QStringLiteral("v1"));
    request(QStringLiteral("v2"));
    click(row(QStringLiteral("v1")));

    const QList<QJsonObject> accepts = sent(QStringLiteral("accept_speak"));
    QCOMPARE(accepts.size(), 1);
    // publisherId is an empty string. videosize comes from the base resolution set in
    // initTestCase.
    QCOMPARE(accepts.at(0), (QJsonObject{{"viewerId", "v1"},
                                         {"viewerName", "Name v1"},
                                         {"publisherId", ""},
                                         {"type", "audiovideo"},
                                         {"videosize", "1920x1080"}}));
    QCOMPARE(posts("speak_accepted"), QList<QVariantList>{(QVariantList{"v1", "Name v1"})});
    QCOMPARE(button(row(QStringLiteral("v1")))->text(), QObject::tr("hang up"));
    // While v1 is on air, every other row's button is disabled, and v1's own button turns into
    // hang up.
    QVERIFY(!button(row(QStringLiteral("v2")))->isEnabled());
    // The co-host on air no longer counts as waiting.
    QCOMPARE(count(), QStringLiteral("1"));
    // A request that comes later is disabled too.
    request(QStringLiteral("v3"));
    QVERIFY(!button(row(QStringLiteral("v3")))->isEnabled());
    QCOMPARE(count(), QStringLiteral("2"));
    QVERIFY(button(row(QStringLiteral("v1")))->isEnabled());

    // The talk time, and one check of the media connection at 00:30.
    QCOMPARE(runningTimers(), 1);
    VelaRunoVideoOnlinelistWidget *accepted = row(QStringLiteral("v1"));
    m_panel->videoTimerOut();
    QCOMPARE(timeText(accepted), QStringLiteral("00:01"));
    for (int s = 2; s <= 29; ++s)
        m_panel->videoTimerOut();
    QVERIFY(posts("verify_media_stream_connect").isEmpty());
    // The 30th second posts verify_media_stream_connect once. Through second 90 no second check
    // follows.
    m_panel->videoTimerOut();
    QCOMPARE(timeText(accepted), QStringLiteral("00:30"));
    QCOMPARE(posts("verify_media_stream_connect"), QList<QVariantList>{QVariantList{"v1"}});
    for (int s = 31; s <= 60; ++s)
        m_panel->videoTimerOut();
    QCOMPARE(timeText(accepted), QStringLiteral("01:00"));
    for (int s = 61; s <= 90; ++s)
        m_panel->videoTimerOut();
    QCOMPARE(posts("verify_media_stream_connect").size(), 1);

    // The accepted row outlives its 55 ticks.
    for (int tick = 1; tick <= 60; ++tick)
        m_panel->peopleShowTimeOut();
    QCOMPARE(rowIds(), QStringList{"v1"});
}

void tst_VelaRunoFlashWidget::hangUpFromRow_data()
{
    QTest::addColumn<bool>("speakerList");
    QTest::newRow("the speaker list holds the co-host's video") << true;
    QTest::newRow("the panel alone") << false;
}

void tst_VelaRunoFlashWidget::hangUpFromRow()
{
    QFETCH(bool, speakerList);
    // The viewer's client exists in both rows but offers only when the speaker list is present.
    RemotePeer viewer(kOwnId);
    if (speakerList)
        m_speaker = std::make_unique<CMultiSpeaker>();
    openPanel();
    request(QStringLiteral("v1"));
    request(QStringLiteral("v2"));
    click(row(QStringLiteral("v1")));
    // One people tick before the hang-up. With only one tick, no row expires here.
    m_panel->peopleShowTimeOut();
    if (speakerList)
        QVERIFY(coHostOffers(viewer, QStringLiteral("v1")));
    m_sends.clear();
    // The engine's call log is cleared, so only the removeSource caused by this hang-up is
    // counted.
    Ctl::clearCalls(engine());
    QSignalSpy stopped(m_panel.get(), &VelaRunoFlashWidget::sigStopInteraction);

    // The QPointer turns null once the row is deleted, which shows when the row is actually freed.
    QPointer<VelaRunoVideoOnlinelistWidget> hungUp = row(QStringLiteral("v1"));
    QTest::mouseClick(button(hungUp), Qt::LeftButton);
    // The row is still alive right after its own click, because its deletion is deferred.
    QVERIFY(hungUp);
    QCOMPARE(m_sends.actions(), QStringList{"hangup_interaction"});
    QCOMPARE(sent(QStringLiteral("hangup_interaction")).at(0), speaker("v1", "Name v1", kAv));
    QCOMPARE(posts("hangup_mevoz"), QList<QVariantList>{QVariantList{"v1"}});
    QCOMPARE(posts("speak_accepted").last(), QVariantList{QString()});
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(runningTimers(), 0);
    QVERIFY(button(row(QStringLiteral("v2")))->isEnabled());

    if (speakerList) {
        // The speaker list closed the media and dropped the source: the row
        // went inside its own click and is freed afterwards.
        QCOMPARE(posts("mevoz_source_remove"), QList<QVariantList>{QVariantList{"v1"}});
        QCOMPARE(Ctl::callsNamed(engine(), "removeSource").size(), size_t(1));
        QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
        QCOMPARE(rowIds(), QStringList{"v2"});
        QCOMPARE(count(), QStringLiteral("1"));
        // Processing the deferred deletes frees the row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!hungUp);
    } else {
        // Without the speaker list, the row stays with its button reset and is dropped by the next
        // people tick.
        QCOMPARE(button(hungUp)->text(), QObject::tr("through"));
        QCOMPARE(rowIds(), (QStringList{"v1", "v2"}));
        QCOMPARE(count(), QStringLiteral("1"));
        m_panel->peopleShowTimeOut();
        QCOMPARE(rowIds(), QStringList{"v2"});
    }
}

void tst_VelaRunoFlashWidget::coHostRequestsAgain()
{
    m_speaker = std::make_unique<CMultiSpeaker>();
    RemotePeer viewer(kOwnId);
    openPanel();
    request(QStringLiteral("v1"));
    request(QStringLiteral("v2"));
    click(row(QStringLiteral("v1")));
    QVERIFY(coHostOffers(viewer, QStringLiteral("v1")));
    // One talk-time tick gives the row non-empty time text, so the emptied text checked later
    // shows the talk was reset.
    m_panel->videoTimerOut();
    m_bus.clear();
    m_sends.clear();

    // v1 asks again while on air. That ends the talk through the bus and sends nothing on the
    // socket.
    request(QStringLiteral("v1"));
    QCOMPARE(posts("hangup_mevoz"), QList<QVariantList>{QVariantList{"v1"}});
    QCOMPARE(posts("mevoz_source_remove"), QList<QVariantList>{QVariantList{"v1"}});
    QCOMPARE(posts("speak_accepted"), QList<QVariantList>{QVariantList{QString()}});
    // Listed again as a new request; the talk is over.
    QCOMPARE(rowIds(), (QStringList{"v2", "v1"}));
    VelaRunoVideoOnlinelistWidget *again = row(QStringLiteral("v1"));
    // Compared with the literal text, not through tr().
    QCOMPARE(button(again)->text(), QStringLiteral("接通"));
    QVERIFY(timeText(again).isEmpty());
    QVERIFY(button(row(QStringLiteral("v2")))->isEnabled());
    QCOMPARE(runningTimers(), 0);
    QVERIFY(m_sends.sends().isEmpty());
}

void tst_VelaRunoFlashWidget::streamTimeout()
{
    openPanel();
    request(QStringLiteral("v1"), QStringLiteral("audio"));
    click(row(QStringLiteral("v1")));
    m_sends.clear();
    // A timeout for another id is ignored. For the accepted viewer it sends a hang-up that carries
    // the accepted type, audio.
    GEosNotify("mevoz_stream_timeout", QVariantList{"v2"});
    QVERIFY(m_sends.sends().isEmpty());
    GEosNotify("mevoz_stream_timeout", QVariantList{"v1"});
    QCOMPARE(m_sends.actions(), QStringList{"hangup_interaction"});
    QCOMPARE(sent(QStringLiteral("hangup_interaction")).at(0), speaker("v1", "Name v1", "audio"));
}

void tst_VelaRunoFlashWidget::close_data()
{
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("mainSpeaker");
    QTest::addColumn<bool>("talking");
    QTest::addColumn<QStringList>("sends");
    // An open host who is not the main speaker sends only the hang-up. A single presenter with
    // nobody talking sends only the disable.
    const QStringList both{"hangup_interaction", "disable_speak_interaction"};
    QTest::newRow("one presenter, talking") << false << false << true << both;
    QTest::newRow("one presenter, nobody talking") << false << false << false
                                                   << QStringList{"disable_speak_interaction"};
    QTest::newRow("open host, main speaker") << true << true << true << both;
    QTest::newRow("open host, not main speaker") << true << false << true << QStringList{"hangup_interaction"};
}

void tst_VelaRunoFlashWidget::close()
{
    QFETCH(bool, openHost);
    QFETCH(bool, mainSpeaker);
    QFETCH(bool, talking);
    QFETCH(QStringList, sends);
    login(openHost, mainSpeaker);
    CRoomInfo::instance()->setStreamHost(true);
    openPanel();
    request(QStringLiteral("v1"));
    request(QStringLiteral("v2"));
    if (talking)
        click(row(QStringLiteral("v1")));
    m_sends.clear();
    QSignalSpy stopped(m_panel.get(), &VelaRunoFlashWidget::sigStopInteraction);

    // Cancelled first: nothing changes.
    m_answers = {KivMessageBox::Cancel};
    QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.at(0).contains(QObject::tr("warnCloseInteraction")));
    QVERIFY(m_sends.sends().isEmpty());
    QCOMPARE(child<QPushButton>("pushButton")->text(), QObject::tr("closeLM"));
    QVERIFY(child<QPushButton>("pushButton")->isEnabled());
    QCOMPARE(list()->count(), 2);

    QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton);
    QCOMPARE(m_sends.actions(), sends);
    if (talking) {
        QCOMPARE(sent(QStringLiteral("hangup_interaction")).at(0), speaker("v1", "Name v1", kAv));
        QCOMPARE(posts("hangup_mevoz"), QList<QVariantList>{QVariantList{"v1"}});
    } else {
        QVERIFY(posts("hangup_mevoz").isEmpty());
    }
    // sigStopInteraction is emitted only when a talk was actually ended.
    QCOMPARE(stopped.size(), talking ? 1 : 0);
    QCOMPARE(list()->count(), 0);
    QCOMPARE(count(), QStringLiteral("0"));
    QCOMPARE(child<QPushButton>("pushButton")->text(), QObject::tr("open"));
    QVERIFY(child<QLabel>("m_interactionTip")->isVisible());
    QVERIFY(!child<QWidget>("widget_2")->isVisible());
    QCOMPARE(runningTimers(), 0);
    // Closed again: requests are refused.
    m_sends.clear();
    request(QStringLiteral("v3"));
    QCOMPARE(m_sends.actions(), QStringList{"hangup_interaction"});
}

void tst_VelaRunoFlashWidget::userCount_data()
{
    QTest::addColumn<QVariantList>("payload");
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<bool>("streamHost");
    QTest::addColumn<bool>("opens");
    // Opening needs publishing, the stream host role, and a second element equal to "true" in any
    // letter case. A one-element payload does not open.
    QTest::newRow("TRUE in capitals") << QVariantList{12, "TRUE"} << true << true << true;
    QTest::newRow("true") << QVariantList{12, "true"} << true << true << true;
    QTest::newRow("false") << QVariantList{12, "false"} << true << true << false;
    QTest::newRow("not publishing") << QVariantList{12, "true"} << false << true << false;
    QTest::newRow("not holding the stream") << QVariantList{12, "true"} << true << false << false;
    QTest::newRow("one element") << QVariantList{12} << true << true << false;
}

void tst_VelaRunoFlashWidget::userCount()
{
    QFETCH(QVariantList, payload);
    QFETCH(bool, publishing);
    QFETCH(bool, streamHost);
    QFETCH(bool, opens);
    Ctl::clearCalls(engine());
    CRoomInfo::instance()->setPublishing(publishing);
    CRoomInfo::instance()->setStreamHost(streamHost);
    GEosNotify("userCount", payload);
    QVERIFY(m_sends.sends().isEmpty());
    // This path neither sends anything nor enumerates audio devices.
    QVERIFY(Ctl::callsNamed(engine(), "enumAudioInputDevices").empty());
    QCOMPARE(child<QWidget>("widget_2")->isVisible(), opens);
    // The closed text is compared with the literal, not through tr().
    QCOMPARE(child<QPushButton>("pushButton")->text(), opens ? QObject::tr("closeLM") : QString("开启连麦"));
    // Open, a request is listed; closed, it is refused.
    request(QStringLiteral("v1"));
    QCOMPARE(list()->count(), opens ? 1 : 0);
}

void tst_VelaRunoFlashWidget::otherViewerEvents()
{
    openPanel();
    request(QStringLiteral("v1"));
    request(QStringLiteral("v2"));
    click(row(QStringLiteral("v1")));
    m_bus.clear();
    m_sends.clear();

    // Another viewer can neither end the talk nor take it over.
    emit hub()->sigSocketIO_hangupInteraction(QStringLiteral("v2"), QStringLiteral("Name v2"), kAv);
    emit hub()->sigSocketIO_speekDisconnect(QStringLiteral("v2"));
    emit hub()->sigSocketIO_flashSpekPublished(QStringLiteral("v2"), QStringLiteral("Name v2"), kAv);
    QVERIFY(!button(row(QStringLiteral("v2")))->isEnabled());
    QCOMPARE(runningTimers(), 1);
    QVERIFY(posts("speak_accepted").isEmpty());
    GEosNotify("mevoz_stream_timeout", QVariantList{"v2"});
    QVERIFY(m_sends.sends().isEmpty());
    m_panel->videoTimerOut();
    QCOMPARE(timeText(row(QStringLiteral("v1"))), QStringLiteral("00:01"));

    // The accepted viewer's own hang-up ends it, without a send.
    QSignalSpy stopped(m_panel.get(), &VelaRunoFlashWidget::sigStopInteraction);
    // v1's own hang-up ends the talk only locally: timer stopped, time text cleared, an empty
    // speak_accepted, no send and no sigStopInteraction.
    emit hub()->sigSocketIO_hangupInteraction(QStringLiteral("v1"), QStringLiteral("Name v1"), kAv);
    QVERIFY(button(row(QStringLiteral("v2")))->isEnabled());
    QCOMPARE(runningTimers(), 0);
    QVERIFY(timeText(row(QStringLiteral("v1"))).isEmpty());
    QCOMPARE(posts("speak_accepted"), QList<QVariantList>{QVariantList{QString()}});
    QVERIFY(m_sends.sends().isEmpty());
    QCOMPARE(stopped.size(), 0);

    // The hang-up button that is left still names the accepted viewer.
    QTest::mouseClick(button(row(QStringLiteral("v1"))), Qt::LeftButton);
    QCOMPARE(sent(QStringLiteral("hangup_interaction")), QList<QJsonObject>{speaker("v1", "Name v1", kAv)});
}

void tst_VelaRunoFlashWidget::automaticClose_data()
{
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("talking");
    QTest::newRow("publishing stopped, talking") << false << false << true;
    QTest::newRow("publishing stopped, nobody accepted") << false << false << false;
    // Here publishing continues, but in open host mode the stream host role is lost.
    QTest::newRow("open host, the stream went to another presenter") << true << true << true;
}

void tst_VelaRunoFlashWidget::automaticClose()
{
    QFETCH(bool, publishing);
    QFETCH(bool, openHost);
    QFETCH(bool, talking);
    login(openHost, false);
    CRoomInfo *room = CRoomInfo::instance();
    room->setStreamHost(true);
    openPanel();
    request(QStringLiteral("v1"));
    request(QStringLiteral("v2"));
    if (talking)
        click(row(QStringLiteral("v1")));
    // Still publishing and holding the stream: nothing happens.
    m_panel->pingTimeOut();
    m_sends.clear();
    QCOMPARE(list()->count(), 2);

    room->setPublishing(publishing);
    room->setStreamHost(false);
    QSignalSpy stopped(m_panel.get(), &VelaRunoFlashWidget::sigStopInteraction);
    // Without publishing or without the stream host role, one ping closes the panel.
    m_panel->pingTimeOut();
    QCOMPARE(m_sends.actions(), QStringList{"hangup_interaction"});
    QCOMPARE(sent(QStringLiteral("hangup_interaction")).at(0),
             talking ? speaker("v1", "Name v1", kAv) : speaker("", "", ""));
    QCOMPARE(posts("hangup_mevoz").size(), talking ? 1 : 0);
    // Unlike a manual close, sigStopInteraction is emitted even when nobody was talking.
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(list()->count(), 0);
    QCOMPARE(count(), QStringLiteral("0"));
    QCOMPARE(child<QPushButton>("pushButton")->text(), QObject::tr("open"));
    QVERIFY(child<QLabel>("m_interactionTip")->isVisible());
    // Closed now: the next tick does nothing more.
    m_panel->pingTimeOut();
    QCOMPARE(m_sends.sends().size(), 1);
}

QTEST_MAIN(tst_VelaRunoFlashWidget)
#include "tst_VelaRunoFlashWidget.moc"
