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

#include <QDateTime>
#include <QJsonArray>
#include <QScopeGuard>
#include <QtTest>

#include <signal.h>

#include <map>
#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {
// Browsers start slowly on a loaded machine, and a connection's first
// pictures follow.
constexpr int kMediaWaitMs = 60000;
// A limit only: a goodbye arrives within a second, a lost peer shows after
// several seconds.
constexpr int kGoodbyeWaitMs = 20000;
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

    // Ends what is left of a talk, so that the next row starts without it.
    void endTalk(BrowserViewer *viewer)
    {
        if (viewer->state().value(QStringLiteral("inCall")).toBool())
            viewer->call(QStringLiteral("hangup"));
        waitUntil([] { return !engine()->hasSource("mevoz"); });
    }

    // The browser asks to speak in that codec and the presenter accepts:
    // returns once pictures and sound flow both ways (a failed check ends the
    // test function).
    void startTalk(BrowserViewer *viewer, const QString &user, const QString &codec);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void coHostsFromBrowser_data();
    void coHostsFromBrowser();
    void browserSeesTheHangUp_data();
    void browserSeesTheHangUp();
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

    // The next row starts without this co-host, whatever this one found.
    const auto cleanUp = qScopeGuard([&] { endTalk(viewer); });
    startTalk(viewer, user, codec);
    if (QTest::currentTestFailed())
        return;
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
        QVERIFY2(waitUntil([&] { return viewer->state().value(QStringLiteral("closedBy")).toString() == "presenter"; }),
                 qPrintable(QJsonDocument(viewer->state()).toJson(QJsonDocument::Compact)));
    }
    // Either way the presenter's side ends the talk: the source goes and the
    // peer is no longer connected.
    QVERIFY(waitUntil([] { return !engine()->hasSource("mevoz"); }, kMediaWaitMs));
    QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
    QVERIFY(waitUntil([&] { return !m_room.speaker()->handler()->isPeerConnected(user); }));
    QVERIFY(!viewer->state().value(QStringLiteral("inCall")).toBool());
}

void tst_CoHostingBrowsers::startTalk(BrowserViewer *viewer, const QString &user, const QString &codec)
{
    const Ctl::PushedSource before = Ctl::pushedSource(engine(), "mevoz");
    QVERIFY(viewer->call(QStringLiteral("requestSpeak"), {QStringLiteral("audiovideo"), codec}).toBool());
    QVERIFY(waitUntil([&] { return m_room.requestRow(user) != nullptr; }));
    CoHostPresenter::click(m_room.requestRow(user));
    m_room.stopPanelTimers();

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
}

void tst_CoHostingBrowsers::browserSeesTheHangUp_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("Chromium") << int(BrowserViewer::Chromium);
    QTest::newRow("Firefox") << int(BrowserViewer::Firefox);
}

// The presenter hangs up while the room is held (its service stopped), so
// the room's word of it cannot reach the browser: the browser learns of the
// end from the connection itself, by the goodbye the presenter's side sends,
// not by missing answers to its connectivity checks seconds later.
void tst_CoHostingBrowsers::browserSeesTheHangUp()
{
    QFETCH(int, kind);
    const auto browserKind = BrowserViewer::Browser(kind);
    if (!BrowserViewer::installed(browserKind))
        QSKIP("the browser or puppeteer-core is not installed");
    const QString user = BrowserViewer::nameOf(browserKind) + QStringLiteral("-viewer");
    BrowserViewer *viewer = browser(browserKind, user);
    QVERIFY2(viewer, "the browser did not open the viewer page");
    const pid_t service = pid_t(m_room.service().processId());
    const auto cleanUp = qScopeGuard([&] {
        ::kill(service, SIGCONT);
        endTalk(viewer);
    });
    startTalk(viewer, user, QStringLiteral("vp8"));
    if (QTest::currentTestFailed())
        return;
    // The talk's connection is the page's latest.
    const QJsonArray before = viewer->call(QStringLiteral("connectionEvents")).toArray();
    QVERIFY(!before.isEmpty());
    const int talk = before.last().toObject().value("pc").toInt();

    QCOMPARE(::kill(service, SIGSTOP), 0);
    const qint64 hungUp = QDateTime::currentMSecsSinceEpoch();
    CoHostPresenter::click(m_room.requestRow(user));
    // The browser learns of the end by a goodbye, its DTLS transport closed by
    // the peer (or the received tracks ended), or by losing the peer's
    // answers to its connectivity checks, seconds later.
    const QStringList goodbye{QStringLiteral("dtls closed"), QStringLiteral("video track ended"),
                              QStringLiteral("audio track ended")};
    const QStringList lost{QStringLiteral("ice disconnected"), QStringLiteral("ice failed"),
                           QStringLiteral("connection disconnected"), QStringLiteral("connection failed"),
                           QStringLiteral("dtls failed")};
    QJsonArray events;
    QJsonObject end;
    const auto ended = [&] {
        events = viewer->call(QStringLiteral("connectionEvents")).toArray();
        for (const QJsonValue &event : qAsConst(events)) {
            const QJsonObject e = event.toObject();
            const QString what = e.value("what").toString();
            if (e.value("pc").toInt() == talk && qint64(e.value("at").toDouble()) >= hungUp
                && (goodbye.contains(what) || lost.contains(what))) {
                end = e;
                return true;
            }
        }
        return false;
    };
    QVERIFY2(waitUntil(ended, kGoodbyeWaitMs), QJsonDocument(events).toJson(QJsonDocument::Compact).constData());
    const QString what = end.value("what").toString();
    qInfo().noquote() << QStringLiteral("%1 saw \"%2\" %3 ms after the hang-up")
                             .arg(BrowserViewer::nameOf(browserKind), what)
                             .arg(qint64(end.value("at").toDouble()) - hungUp);
    QVERIFY2(goodbye.contains(what), QJsonDocument(events).toJson(QJsonDocument::Compact).constData());
    QCOMPARE(::kill(service, SIGCONT), 0);

    // With the room back, both sides end the talk.
    QVERIFY(waitUntil([] { return !engine()->hasSource("mevoz"); }, kMediaWaitMs));
    QVERIFY(waitUntil([&] { return !viewer->state().value(QStringLiteral("inCall")).toBool(); }, kMediaWaitMs));
}

QTEST_MAIN(tst_CoHostingBrowsers)
#include "tst_CoHostingBrowsers.moc"
