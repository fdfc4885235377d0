// Label: web
// Co-hosting with viewers in real web browsers: Debian's Chromium and
// Firefox ESR, headless with their fake camera and microphone, open the
// local service's viewer page, ask to speak and co-host with the browser's
// own WebRTC, while the presenter's request panel and speaker list run
// against the same room through the real socket.io page.
#include "BrowserViewer.h"
#include "CBroadcastEngine.h"
#include "CMultiChatHandler.h"
#include "CMultiSpeaker.h"
#include "CRoomInfo.h"
#include "CoHostPresenter.h"
#include "LocalService.h"
#include "VelaRunoVideoOnlinelistWidget.h"
#include "WebTestCase.h"

#include <VelaEngine2Control.h>

#include <QScopeGuard>
#include <QtTest>

#include <map>
#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {
// Browsers start slowly on a loaded machine, and a connection's first
// pictures follow.
constexpr int kMediaWaitMs = 60000;
} // namespace

class tst_CoHostingBrowsers : public WebTestCase
{
    Q_OBJECT

private:
    CoHostPresenter m_room;
    // One browser of each kind, kept from row to row.
    std::map<QString, std::unique_ptr<BrowserViewer>> m_browsers;

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }

    // The browser of that kind, in the room as the user; null when it did not start.
    BrowserViewer *browser(BrowserViewer::Browser kind, const QString &user)
    {
        auto &slot = m_browsers[BrowserViewer::nameOf(kind)];
        if (!slot) {
            slot = std::make_unique<BrowserViewer>();
            if (!slot->start(kind, m_room.service(), CoHostPresenter::kRoom, user, user, CoHostPresenter::kPassword)) {
                qWarning().noquote() << slot->diagnostics();
                slot.reset();
            }
        }
        return slot.get();
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void coHostsFromBrowser_data();
    void coHostsFromBrowser();
};

void tst_CoHostingBrowsers::initTestCase()
{
    QVERIFY2(m_room.start(), qPrintable(m_room.failure()));
    QVERIFY(m_room.open());
}

void tst_CoHostingBrowsers::cleanupTestCase()
{
    m_browsers.clear();
    m_room.stop();
}

void tst_CoHostingBrowsers::coHostsFromBrowser_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("viewerHangsUp");

    QTest::newRow("Chromium, VP8, the presenter hangs up") << int(BrowserViewer::Chromium) << "vp8" << false;
    QTest::newRow("Chromium, H.264, the viewer hangs up") << int(BrowserViewer::Chromium) << "h264" << true;
    QTest::newRow("Firefox, VP8, the viewer hangs up") << int(BrowserViewer::Firefox) << "vp8" << true;
    QTest::newRow("Firefox, VP8, the presenter hangs up") << int(BrowserViewer::Firefox) << "vp8" << false;
}

// A browser viewer asks to speak and the presenter accepts: the presenter's
// engine gets the browser's camera picture and sound, the browser decodes the
// presenter's picture and takes its sound, in the codec the browser asked
// for; then one side hangs up and both sides end the talk.
void tst_CoHostingBrowsers::coHostsFromBrowser()
{
    QFETCH(int, kind);
    QFETCH(QString, codec);
    QFETCH(bool, viewerHangsUp);
    const auto browserKind = BrowserViewer::Browser(kind);
    if (!BrowserViewer::installed(browserKind))
        QSKIP("the browser or puppeteer-core is not installed");
    const QString user = BrowserViewer::nameOf(browserKind) + QStringLiteral("-viewer");
    BrowserViewer *viewer = browser(browserKind, user);
    QVERIFY2(viewer, "the browser did not open the viewer page");
    const QString mime = codec == QLatin1String("h264") ? QStringLiteral("video/H264") : QStringLiteral("video/VP8");

    const Ctl::PushedSource before = Ctl::pushedSource(engine(), "mevoz");
    QVERIFY(viewer->call(QStringLiteral("requestSpeak"), {QStringLiteral("audiovideo"), codec}).toBool());
    QVERIFY(waitUntil([&] { return m_room.requestRow(user) != nullptr; }));
    CoHostPresenter::click(m_room.requestRow(user));
    m_room.stopPanelTimers();
    // The next row starts without this co-host, whatever this one found.
    const auto cleanUp = qScopeGuard([&] {
        if (viewer->state().value(QStringLiteral("inCall")).toBool())
            viewer->call(QStringLiteral("hangup"));
        waitUntil([] { return !engine()->hasSource("mevoz"); });
    });

    // The browser's camera and microphone reach the engine's co-host source.
    QVERIFY2(waitUntil([&] {
        const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), "mevoz");
        return pushed.videoFrames > before.videoFrames + 5 && pushed.audioBlocks > before.audioBlocks + 5
               && pushed.lastLevel > 0;
    }, kMediaWaitMs), qPrintable(QJsonDocument(viewer->state()).toJson()));
    QCOMPARE(CRoomInfo::instance()->coHostPeerId(), user);

    // The browser decodes the presenter's picture and takes its sound.
    QVERIFY2(waitUntil([&] {
        const QJsonObject s = viewer->state();
        return s.value(QStringLiteral("framesDecoded")).toInt() > 5 && s.value(QStringLiteral("audioPacketsReceived")).toInt() > 5;
    }, kMediaWaitMs), qPrintable(QJsonDocument(viewer->state()).toJson()));
    const QJsonObject seen = viewer->state();
    // The engine got the camera's picture at the size the browser sends it.
    const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), "mevoz");
    QCOMPARE(QSize(pushed.lastWidth, pushed.lastHeight),
             QSize(seen.value(QStringLiteral("sentWidth")).toInt(), seen.value(QStringLiteral("sentHeight")).toInt()));
    QVERIFY(pushed.lastWidth > 0);
    QCOMPARE(QSize(seen.value(QStringLiteral("frameWidth")).toInt(), seen.value(QStringLiteral("frameHeight")).toInt()),
             QSize(1280, 720));
    QCOMPARE(seen.value(QStringLiteral("receivedCodec")).toString(), mime);
    QCOMPARE(seen.value(QStringLiteral("sentCodec")).toString(), mime);

    if (viewerHangsUp) {
        QVERIFY(viewer->call(QStringLiteral("hangup")).toBool());
    } else {
        CoHostPresenter::click(m_room.requestRow(user));
        QVERIFY(waitUntil([&] { return viewer->state().value(QStringLiteral("closedBy")).toString() == "presenter"; }));
    }
    // Either way the presenter's side ends the talk: the source goes and the
    // peer is no longer connected.
    QVERIFY(waitUntil([] { return !engine()->hasSource("mevoz"); }, kMediaWaitMs));
    QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
    QVERIFY(waitUntil([&] { return !m_room.speaker()->handler()->isPeerConnected(user); }));
    QVERIFY(!viewer->state().value(QStringLiteral("inCall")).toBool());
}

QTEST_MAIN(tst_CoHostingBrowsers)
#include "tst_CoHostingBrowsers.moc"
