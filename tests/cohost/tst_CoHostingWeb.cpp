// Label: web
// Co-hosting as the presenter does it, end to end: the request panel and the
// speaker list run against the local classroom service through the real
// socket.io page; the service's virtual viewers ask to speak, publish when
// accepted and exchange pictures and sound over WebRTC with the engine
// stand-in.
#include "CBroadcastEngine.h"
#include "CMultiChatHandler.h"
#include "CMultiSpeaker.h"
#include "CRoomInfo.h"
#include "CoHostTestTools.h"
#include "GEosObserverScheduler.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "VelaRunoFlashWidget.h"
#include "VelaRunoVideoOnlinelistWidget.h"
#include "WebTestCase.h"

#include <VelaEngine2Control.h>

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {
const QString kRoom = QStringLiteral("test-room");
const QString kPresenter = QStringLiteral("teacher02");
const QString kViewer = QStringLiteral("student21");
const QString kOther = QStringLiteral("student22");
} // namespace

class tst_CoHostingWeb : public WebTestCase
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;
    std::unique_ptr<CMultiSpeaker> m_speaker;
    std::unique_ptr<VelaRunoFlashWidget> m_panel;
    BusChannels m_bus{"mevoz_source_remove", "mevoz_stream_timeout", "speak_disconnect"};

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }

    QList<QVariantList> posts(const char *channel) const { return m_bus.posts(channel); }

    // What the presenter sent to the room under that action, payloads parsed.
    QList<QJsonObject> sentByPresenter(const QString &action) const { return sentPayloads(m_service, kRoom, action); }

    QJsonObject viewer(const QString &id) const { return m_service.viewer(kRoom, id); }

    VelaRunoVideoOnlinelistWidget *requestRow(const QString &id) const
    {
        auto *list = m_panel->findChild<QListWidget *>(QStringLiteral("listWidget"));
        for (int i = 0; i < list->count(); ++i) {
            auto *row = qobject_cast<VelaRunoVideoOnlinelistWidget *>(list->itemWidget(list->item(i)));
            if (row && row->userId == id)
                return row;
        }
        return nullptr;
    }
    static void click(VelaRunoVideoOnlinelistWidget *row)
    {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row, &enter);
        QTest::mouseClick(row->findChild<QToolButton *>(QStringLiteral("toolButton_accept_2")), Qt::LeftButton);
    }
    // The talk time and the request lives are driven by the test.
    void stopPanelTimers() const
    {
        for (QTimer *timer : m_panel->findChildren<QTimer *>())
            timer->stop();
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void viewerCoHosts();
    void unsolicitedOfferGetsNoSource();
};

void tst_CoHostingWeb::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    QVERIFY(signInAtService(m_service, kRoom, kPresenter, QStringLiteral("secret")).contains(QStringLiteral("user")));
    CRoomInfo *room = CRoomInfo::instance();
    room->setPublishing(true);
    room->setStreamHost(true);

    QVERIFY(CBroadcastEngine::instance());
    engine()->setBaseResolution(1280, 720);

    m_speaker = std::make_unique<CMultiSpeaker>();
    m_panel = std::make_unique<VelaRunoFlashWidget>();
    m_panel->show();
    stopPanelTimers();
    // Once the room authorises the channel, the speaker list enters the media chat.
    QVERIFY2(waitUntil([this] { return !sentByPresenter(QStringLiteral("speak_enter")).isEmpty(); }),
             QJsonDocument(m_service.sent(kRoom)).toJson());
}

void tst_CoHostingWeb::cleanupTestCase()
{
    m_panel.reset();
    m_speaker.reset();
    CBroadcastEngine::releaseEngine();
}

void tst_CoHostingWeb::viewerCoHosts()
{
    // The presenter opens co-hosting.
    QTest::mouseClick(m_panel->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QVERIFY(waitUntil([this] { return !sentByPresenter(QStringLiteral("enable_speak_interaction")).isEmpty(); }));

    // A viewer asks to speak and the presenter accepts.
    m_service.sendAs(kRoom, kViewer, QStringLiteral("request_speak"),
                     QJsonObject{{"viewerId", kViewer}, {"viewerName", QStringLiteral("学生甲")}, {"type", "audiovideo"}});
    QVERIFY(waitUntil([this] { return requestRow(kViewer) != nullptr; }));
    Ctl::clearCalls(engine());
    click(requestRow(kViewer));
    stopPanelTimers();
    QVERIFY(waitUntil([this] { return !sentByPresenter(QStringLiteral("accept_speak")).isEmpty(); }));
    QCOMPARE(sentByPresenter(QStringLiteral("accept_speak")).at(0),
             (QJsonObject{{"viewerId", kViewer},
                          {"viewerName", QStringLiteral("学生甲")},
                          {"publisherId", ""},
                          {"type", "audiovideo"},
                          {"videosize", "1280x720"}}));

    // The viewer publishes: "mevoz" is added, placed and fed, and the
    // broadcast picture goes the other way.
    QVERIFY(waitUntil([] {
        const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), "mevoz");
        return pushed.videoFrames > 2 && pushed.audioBlocks > 2;
    }));
    QCOMPARE(CRoomInfo::instance()->coHostPeerId(), kViewer);
    const auto added = Ctl::callsNamed(engine(), "addSource");
    QCOMPARE(int(added.size()), 1);
    QCOMPARE(added.at(0).args, (std::vector<std::string>{"mevoz", "10"}));
    const auto placed = Ctl::callsNamed(engine(), "setSourceTransform");
    QVERIFY(!placed.empty());
    QCOMPARE(placed.at(0).args, (std::vector<std::string>{"mevoz", "0.675", "0.675", "0.3", "0.3", "2", "0"}));
    QCOMPARE(Ctl::callsNamed(engine(), "showTemplateSource").size(), size_t(1));
    QVERIFY(waitUntil([this] { return viewer(kViewer).value("framesReceived").toInt() > 2; }));
    QCOMPARE(viewer(kViewer).value("lastSize").toObject(), (QJsonObject{{"width", 1280}, {"height", 720}}));
    QCOMPARE(viewer(kViewer).value("accepted").toObject().value("publisherId").toString(), kPresenter);

    // Thirty seconds into the talk the connection is checked and found up.
    for (int s = 0; s < 30; ++s)
        m_panel->videoTimerOut();
    QVERIFY(m_speaker->handler()->isPeerConnected(kViewer));
    QVERIFY(posts("mevoz_stream_timeout").isEmpty());

    // A second viewer offers while the first is on air: it gets no source,
    // and the first stays on air.
    const QJsonObject second = m_service.viewerCommand(kRoom, kOther, QStringLiteral("offer"),
                                                       {{"to", kPresenter}, {"type", "audiovideo"}});
    QVERIFY2(second.value(QStringLiteral("ok")).toBool(), QJsonDocument(second).toJson());
    QVERIFY(waitUntil([this] { return posts("speak_disconnect").contains(QVariantList{kOther}); }));
    QCOMPARE(Ctl::callsNamed(engine(), "addSource").size(), size_t(1));
    QCOMPARE(CRoomInfo::instance()->coHostPeerId(), kViewer);
    const int frames = viewer(kViewer).value("framesReceived").toInt();
    QVERIFY(waitUntil([&] { return viewer(kViewer).value("framesReceived").toInt() > frames + 5; }));
    QVERIFY(m_speaker->handler()->isPeerConnected(kViewer));

    // The presenter hangs up: the viewer's media closes and the source goes.
    click(requestRow(kViewer));
    QVERIFY(waitUntil([this] { return !sentByPresenter(QStringLiteral("hangup_interaction")).isEmpty(); }));
    QCOMPARE(sentByPresenter(QStringLiteral("hangup_interaction")).at(0),
             (QJsonObject{{"viewerId", kViewer}, {"viewerName", QStringLiteral("学生甲")}, {"type", "audiovideo"}}));
    QVERIFY(waitUntil([this] { return !viewer(kViewer).value("connected").toBool(); }));
    QCOMPARE(posts("mevoz_source_remove"), QList<QVariantList>{QVariantList{kViewer}});
    QCOMPARE(Ctl::callsNamed(engine(), "removeSource").size(), size_t(1));
    QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
    QVERIFY(!m_speaker->handler()->isPeerConnected(kViewer));
}

void tst_CoHostingWeb::unsolicitedOfferGetsNoSource()
{
    Ctl::clearCalls(engine());
    m_bus.clear();
    QVERIFY(freshRoom(m_service, kRoom));
    const QJsonObject offered = m_service.viewerCommand(kRoom, kOther, QStringLiteral("offer"),
                                                        {{"to", kPresenter}, {"type", "audiovideo"}});
    QVERIFY2(offered.value(QStringLiteral("ok")).toBool(), QJsonDocument(offered).toJson());
    // The speaker list closes the peer once the offer is handled.
    QVERIFY(waitUntil([this] { return posts("speak_disconnect").contains(QVariantList{kOther}); }));
    QVERIFY(Ctl::callsNamed(engine(), "addSource").empty());
    QVERIFY(sentByPresenter(QStringLiteral("speak_message")).isEmpty());
    QVERIFY(!viewer(kOther).value("connected").toBool());
    QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
}

QTEST_MAIN(tst_CoHostingWeb)
#include "tst_CoHostingWeb.moc"
