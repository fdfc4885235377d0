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
#include "CoHostPresenter.h"
#include "CoHostTestTools.h"
#include "GEosObserverScheduler.h"
#include "LocalService.h"
#include "VelaRunoFlashWidget.h"
#include "VelaRunoVideoOnlinelistWidget.h"
#include "WebTestCase.h"

#include <VelaEngine2Control.h>

#include <QScopeGuard>
#include <QtTest>


namespace Ctl = VelaEngine2Control;

namespace {
const QString &kRoom = CoHostPresenter::kRoom;
const QString &kPresenter = CoHostPresenter::kPresenter;
const QString kViewer = QStringLiteral("student21");
const QString kOther = QStringLiteral("student22");
} // namespace

class tst_CoHostingWeb : public WebTestCase
{
    Q_OBJECT

private:
    CoHostPresenter m_room;
    LocalService &m_service = m_room.service();
    BusChannels m_bus{"mevoz_source_remove", "mevoz_stream_timeout", "speak_disconnect"};

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }

    QList<QVariantList> posts(const char *channel) const { return m_bus.posts(channel); }

    QJsonObject viewer(const QString &id) const { return m_service.viewer(kRoom, id); }

    // Where the picture the engine draws differs from its empty background.
    static QRect drawnArea()
    {
        const Ctl::RenderedPicture picture = Ctl::renderedPicture(engine());
        if (picture.pixels.empty())
            return QRect();
        const uint32_t background = picture.pixels.front();
        QRect area;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] != background)
                    area |= QRect(x, y, 1, 1);
            }
        }
        return area;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void viewerCoHosts();
    void unsolicitedOfferGetsNoSource();
    void coHostPicture_data();
    void coHostPicture();
};

void tst_CoHostingWeb::initTestCase()
{
    QVERIFY2(m_room.start(), qPrintable(m_room.failure()));
}

void tst_CoHostingWeb::cleanupTestCase()
{
    m_room.stop();
}

void tst_CoHostingWeb::viewerCoHosts()
{
    // The presenter opens co-hosting.
    QVERIFY(m_room.open());

    // A viewer asks to speak and the presenter accepts.
    m_service.sendAs(kRoom, kViewer, QStringLiteral("request_speak"),
                     QJsonObject{{"viewerId", kViewer}, {"viewerName", QStringLiteral("学生甲")}, {"type", "audiovideo"}});
    QVERIFY(waitUntil([this] { return m_room.requestRow(kViewer) != nullptr; }));
    Ctl::clearCalls(engine());
    CoHostPresenter::click(m_room.requestRow(kViewer));
    m_room.stopPanelTimers();
    QVERIFY(waitUntil([this] { return !m_room.sentByPresenter(QStringLiteral("accept_speak")).isEmpty(); }));
    QCOMPARE(m_room.sentByPresenter(QStringLiteral("accept_speak")).at(0),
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
        m_room.panel()->videoTimerOut();
    QVERIFY(m_room.speaker()->handler()->isPeerConnected(kViewer));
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
    QVERIFY(m_room.speaker()->handler()->isPeerConnected(kViewer));

    // The presenter hangs up: the viewer's media closes and the source goes.
    CoHostPresenter::click(m_room.requestRow(kViewer));
    QVERIFY(waitUntil([this] { return !m_room.sentByPresenter(QStringLiteral("hangup_interaction")).isEmpty(); }));
    QCOMPARE(m_room.sentByPresenter(QStringLiteral("hangup_interaction")).at(0),
             (QJsonObject{{"viewerId", kViewer}, {"viewerName", QStringLiteral("学生甲")}, {"type", "audiovideo"}}));
    QVERIFY(waitUntil([this] { return !viewer(kViewer).value("connected").toBool(); }));
    QCOMPARE(posts("mevoz_source_remove"), QList<QVariantList>{QVariantList{kViewer}});
    QCOMPARE(Ctl::callsNamed(engine(), "removeSource").size(), size_t(1));
    QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
    QVERIFY(!m_room.speaker()->handler()->isPeerConnected(kViewer));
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
    QVERIFY(m_room.sentByPresenter(QStringLiteral("speak_message")).isEmpty());
    QVERIFY(!viewer(kOther).value("connected").toBool());
    QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
}

void tst_CoHostingWeb::coHostPicture_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QString>("name");
    // The co-host's picture, in pixels of the canvas: the speaker list's
    // corner box for a landscape video, the renderer's lower box for a
    // portrait one, each keeping the video's proportions.
    QTest::addColumn<QRect>("expected");

    QTest::newRow("4:3 canvas, portrait video")
        << QSize(1200, 900) << QSize(360, 640) << QStringLiteral("学生乙") << QRect(980, 540, 190, 338);
    QTest::newRow("4:3 canvas, landscape video")
        << QSize(1200, 900) << QSize(640, 360) << QStringLiteral("Ann Longname-Smith") << QRect(810, 642, 360, 202);
    QTest::newRow("16:9 canvas, portrait video")
        << QSize(1280, 720) << QSize(360, 640) << QStringLiteral("Bo") << QRect(1097, 432, 151, 270);
    QTest::newRow("16:9 canvas, landscape video")
        << QSize(1280, 720) << QSize(640, 360) << QStringLiteral("学生丙") << QRect(864, 486, 384, 216);
}

// A viewer co-hosts: the picture lies inside the canvas, in its box, with the
// video's proportions, and is labelled with the viewer's name.
void tst_CoHostingWeb::coHostPicture()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, video);
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    const QString viewerId =
        QStringLiteral("student-%1-%2").arg(canvas.width()).arg(video.width());

    engine()->setBaseResolution(canvas.width(), canvas.height());
    // The picture is drawn at the canvas' own size, into no window.
    engine()->setRenderWindow(0, canvas.width(), canvas.height());
    // Each row is the room's first co-host of its size.
    CRoomInfo::instance()->setCoHostVideoSize(640, 480);
    Ctl::clearCalls(engine());
    if (!m_room.panel()->findChild<QWidget *>(QStringLiteral("widget_2"))->isVisibleTo(m_room.panel()))
        QVERIFY(m_room.open());

    QVERIFY(m_service.addPerson(kRoom, viewerId, name).value(QStringLiteral("ok")).toBool());
    const QJsonObject setup = m_service.viewerCommand(kRoom, viewerId, QStringLiteral("setup"),
                                                      {{"width", video.width()}, {"height", video.height()}});
    QVERIFY2(setup.value(QStringLiteral("ok")).toBool(), QJsonDocument(setup).toJson());
    m_service.sendAs(kRoom, viewerId, QStringLiteral("request_speak"),
                     QJsonObject{{"viewerId", viewerId}, {"viewerName", name}, {"type", "audiovideo"}});
    QVERIFY(waitUntil([&] { return m_room.requestRow(viewerId) != nullptr; }));
    CoHostPresenter::click(m_room.requestRow(viewerId));
    m_room.stopPanelTimers();
    // The next row starts without this co-host, whatever this one found.
    const auto hangUp = qScopeGuard([&] {
        if (VelaRunoVideoOnlinelistWidget *row = m_room.requestRow(viewerId))
            CoHostPresenter::click(row);
        waitUntil([] { return !engine()->hasSource("mevoz"); });
    });
    QVERIFY(waitUntil([&] {
        const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), "mevoz");
        return pushed.videoFrames > 2 && pushed.lastWidth == video.width();
    }));

    // Shown under the viewer's name; the source keeps its own.
    const auto named = Ctl::callsNamed(engine(), "setSourceDisplayName");
    QVERIFY(!named.empty());
    QCOMPARE(named.back().args, (std::vector<std::string>{"mevoz", name.toStdString()}));
    QVERIFY(engine()->hasSource("mevoz"));

    const auto near = [](const QRect &a, const QRect &b) {
        return qAbs(a.left() - b.left()) <= 2 && qAbs(a.top() - b.top()) <= 2 && qAbs(a.right() - b.right()) <= 2
            && qAbs(a.bottom() - b.bottom()) <= 2;
    };
    waitUntil([&] { return near(drawnArea(), expected); });
    const QRect drawn = drawnArea();
    QVERIFY2(near(drawn, expected), qPrintable(QStringLiteral("drawn %1,%2 %3x%4")
                                                   .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
    QVERIFY(QRect(QPoint(), canvas).contains(drawn));
}

QTEST_MAIN(tst_CoHostingWeb)
#include "tst_CoHostingWeb.moc"
