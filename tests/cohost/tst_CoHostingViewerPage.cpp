// Label: web
// The local service's viewer page used by hand: Chromium (headless, its fake
// camera and microphone) opens it as one of the room's viewers, and a
// person's mouse clicks its buttons, while the presenter's request panel and
// speaker list run against the same room through the real socket.io page.
// What the test reads of the page is what a person sees: the status line,
// which buttons take a click, and what the two pictures show.
#include "BrowserViewer.h"
#include "CBroadcastEngine.h"
#include "CMultiChatHandler.h"
#include "CMultiSpeaker.h"
#include "CRoomInfo.h"
#include "CoHostPresenter.h"
#include "KivMessageBox.h"
#include "LocalService.h"
#include "VelaRunoFlashWidget.h"
#include "VelaRunoVideoOnlinelistWidget.h"
#include "WebTestCase.h"

#include <VelaEngine2Control.h>

#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {
// Browsers start slowly on a loaded machine, and a connection's first
// pictures follow.
constexpr int kMediaWaitMs = 60000;
// One of the room's viewers, whom the service also simulates: the page takes
// the viewer's place.
const QString kViewer = QStringLiteral("student22");
const QString kViewerName = QStringLiteral("学生乙");
} // namespace

class tst_CoHostingViewerPage : public WebTestCase
{
    Q_OBJECT

private:
    CoHostPresenter m_room;
    std::unique_ptr<BrowserViewer> m_page;

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }

    QJsonObject page() { return m_page->state(); }
    QString talk() { return page().value(QStringLiteral("talk")).toString(); }
    // What the page said, for a failure's message (QtTest cuts long ones).
    QString dump()
    {
        QStringList lines;
        for (const QJsonValue &line : page().value(QStringLiteral("log")).toArray())
            lines << line.toString();
        return lines.mid(qMax(0, lines.size() - 12)).join(QLatin1Char('\n'));
    }
    // The buttons that take a click now, as "ask,cancel,hangup" would read.
    QString clickable()
    {
        const QJsonObject buttons = page().value(QStringLiteral("buttons")).toObject();
        QStringList on;
        for (const char *name : {"ask", "cancel", "hangup"}) {
            if (buttons.value(QLatin1String(name)).toBool())
                on << QLatin1String(name);
        }
        return on.join(QLatin1Char(','));
    }
    // Pictures shown so far by the page's video element ("own" or "presenter").
    int framesShown(const QString &which)
    {
        return page().value(which).toObject().value(QStringLiteral("frames")).toInt();
    }
    // Opens or closes co-hosting with the panel's button, as the presenter does.
    void setCoHosting(bool open)
    {
        const QString action = open ? QStringLiteral("enable_speak_interaction") : QStringLiteral("disable_speak_interaction");
        const int before = m_room.sentByPresenter(action).size();
        QTest::mouseClick(m_room.panel()->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return m_room.sentByPresenter(action).size() > before; }));
    }
    // The page asks with its button; true once the presenter's panel lists it.
    bool ask()
    {
        return m_page->click(QStringLiteral("#ask"))
               && waitUntil([&] { return m_room.requestRow(kViewer) != nullptr; }, kMediaWaitMs);
    }

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void talksThroughTheButtons_data();
    void talksThroughTheButtons();
    void cancelsTheRequest();
    void requestTurnedDown_data();
    void requestTurnedDown();
};

void tst_CoHostingViewerPage::initTestCase()
{
    if (!BrowserViewer::installed(BrowserViewer::Chromium))
        QSKIP("Chromium or puppeteer-core is not installed");
    KivMessageBox::setAnswerFunction([](KivMessageBox &) { return KivMessageBox::Ok; });
    QVERIFY2(m_room.start(), qPrintable(m_room.failure()));
    QVERIFY(m_room.open());
    m_page = std::make_unique<BrowserViewer>();
    QVERIFY2(m_page->start(BrowserViewer::Chromium, m_room.service(), CoHostPresenter::kRoom, kViewer, kViewerName,
                           CoHostPresenter::kPassword),
             m_page->diagnostics().constData());
    QCOMPARE(talk(), QStringLiteral("idle"));
    QCOMPARE(clickable(), QStringLiteral("ask"));
    QVERIFY(page().value(QStringLiteral("status")).toString().startsWith(QStringLiteral("In the room.")));
}

// The next test starts with no talk and no request, co-hosting open.
void tst_CoHostingViewerPage::cleanup()
{
    if (!m_page)
        return;
    if (m_page->state().value(QStringLiteral("inCall")).toBool())
        m_page->call(QStringLiteral("hangup"));
    m_page->call(QStringLiteral("cancelRequest"));
    QVERIFY(waitUntil([] { return !engine()->hasSource("mevoz"); }, kMediaWaitMs));
    QVERIFY(waitUntil([&] { return talk() == QLatin1String("idle"); }));
    if (m_room.sentByPresenter(QStringLiteral("disable_speak_interaction")).size()
        >= m_room.sentByPresenter(QStringLiteral("enable_speak_interaction")).size())
        setCoHosting(true);
}

void tst_CoHostingViewerPage::cleanupTestCase()
{
    m_page.reset();
    m_room.stop();
    KivMessageBox::setAnswerFunction(nullptr);
}

void tst_CoHostingViewerPage::talksThroughTheButtons_data()
{
    QTest::addColumn<bool>("viewerHangsUp");
    QTest::addColumn<int>("talks");

    QTest::newRow("the presenter hangs up") << false << 1;
    QTest::newRow("the viewer clicks Hang up") << true << 1;
    QTest::newRow("three talks in a row") << false << 3;
}

// The viewer clicks "Ask to speak", sees its own camera while the presenter
// decides, and once accepted is in the talk: the presenter's engine gets the
// browser's camera and sound from the one offer the viewer's id made, and the
// page shows the presenter's picture beside the viewer's own. Either side
// hangs up, and the page is back to asking, the presenter's side ended.
void tst_CoHostingViewerPage::talksThroughTheButtons()
{
    QFETCH(bool, viewerHangsUp);
    QFETCH(int, talks);
    QSignalSpy offers(m_room.speaker()->handler(), &CMultiChatHandler::signalReceiveOffer);
    for (int n = 0; n < talks; ++n) {
        offers.clear();
        const Ctl::PushedSource before = Ctl::pushedSource(engine(), "mevoz");
        QVERIFY2(ask(), qPrintable(dump()));
        QVERIFY2(waitUntil([&] { return clickable() == QLatin1String("cancel") && framesShown("own") > 3; }),
                 qPrintable(dump()));
        QVERIFY(page().value(QStringLiteral("status")).toString().startsWith(QStringLiteral("Asking to speak")));

        CoHostPresenter::click(m_room.requestRow(kViewer));
        m_room.stopPanelTimers();
        QVERIFY2(waitUntil([&] {
            const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), "mevoz");
            return pushed.videoFrames > before.videoFrames + 5 && pushed.audioBlocks > before.audioBlocks + 5
                   && pushed.lastLevel > 0;
        }, kMediaWaitMs), qPrintable(dump()));
        QCOMPARE(CRoomInfo::instance()->coHostPeerId(), kViewer);
        int presenterFrames = 0;
        QVERIFY2(waitUntil([&] {
            const QJsonObject s = page();
            presenterFrames = s.value(QStringLiteral("presenter")).toObject().value(QStringLiteral("frames")).toInt();
            return s.value(QStringLiteral("talk")).toString() == QLatin1String("talking") && presenterFrames > 5
                   && s.value(QStringLiteral("audioPacketsReceived")).toInt() > 5;
        }, kMediaWaitMs), qPrintable(dump()));
        const QJsonObject s = page();
        QCOMPARE(s.value(QStringLiteral("status")).toString(), QStringLiteral("In the talk with the presenter."));
        QCOMPARE(clickable(), QStringLiteral("hangup"));
        const QJsonObject presenter = s.value(QStringLiteral("presenter")).toObject();
        QCOMPARE(QSize(presenter.value(QStringLiteral("width")).toInt(), presenter.value(QStringLiteral("height")).toInt()),
                 QSize(1280, 720));
        // Both pictures keep moving.
        const int ownFrames = framesShown(QStringLiteral("own"));
        QVERIFY2(waitUntil([&] {
            return framesShown(QStringLiteral("own")) > ownFrames + 3
                   && framesShown(QStringLiteral("presenter")) > presenterFrames + 3;
        }), qPrintable(dump()));
        // One offer came under the viewer's id, and nothing the page took was refused.
        QCOMPARE(offers.count(), 1);
        for (const QJsonValue &line : s.value(QStringLiteral("log")).toArray())
            QVERIFY2(!line.toString().contains(QLatin1String("refused")), qPrintable(line.toString()));

        if (viewerHangsUp) {
            QVERIFY(m_page->click(QStringLiteral("#hangup")));
        } else {
            CoHostPresenter::click(m_room.requestRow(kViewer));
        }
        const QString said = viewerHangsUp ? QStringLiteral("You hung up.") : QStringLiteral("The presenter ended the talk.");
        QVERIFY2(waitUntil([&] { return page().value(QStringLiteral("status")).toString() == said; }), qPrintable(dump()));
        QCOMPARE(talk(), QStringLiteral("idle"));
        QCOMPARE(clickable(), QStringLiteral("ask"));
        const QJsonObject after = page();
        QVERIFY(!after.value(QStringLiteral("presenter")).toObject().value(QStringLiteral("playing")).toBool());
        QVERIFY(!after.value(QStringLiteral("own")).toObject().value(QStringLiteral("playing")).toBool());
        QVERIFY(waitUntil([] { return !engine()->hasSource("mevoz"); }, kMediaWaitMs));
        QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
        QVERIFY(waitUntil([&] { return !m_room.speaker()->handler()->isPeerConnected(kViewer); }));
        // The presenter's row goes at the panel's next tick.
        QMetaObject::invokeMethod(m_room.panel(), "peopleShowTimeOut");
        QVERIFY(waitUntil([&] { return m_room.requestRow(kViewer) == nullptr; }));
    }
}

// The viewer asks, then clicks "Cancel the request": the presenter's panel no
// longer lists it, the camera goes off, and the page can ask again.
void tst_CoHostingViewerPage::cancelsTheRequest()
{
    QVERIFY2(ask(), qPrintable(dump()));
    QVERIFY(waitUntil([&] { return framesShown(QStringLiteral("own")) > 0; }));
    QVERIFY(m_page->click(QStringLiteral("#cancel")));
    QVERIFY(waitUntil([&] { return m_room.requestRow(kViewer) == nullptr; }));
    QCOMPARE(page().value(QStringLiteral("status")).toString(), QStringLiteral("You took the request back."));
    QCOMPARE(clickable(), QStringLiteral("ask"));
    QVERIFY(!page().value(QStringLiteral("own")).toObject().value(QStringLiteral("playing")).toBool());
    QVERIFY2(ask(), qPrintable(dump()));
}

void tst_CoHostingViewerPage::requestTurnedDown_data()
{
    QTest::addColumn<bool>("closedFirst");
    QTest::addColumn<QString>("said");

    QTest::newRow("asked while co-hosting is closed")
        << true << "The presenter turned the request down (co-hosting may be closed).";
    QTest::newRow("co-hosting closed while asking") << false << "The presenter closed co-hosting; the request is gone.";
}

// A request the presenter does not take ends on the page with a word why,
// the page ready to ask again.
void tst_CoHostingViewerPage::requestTurnedDown()
{
    QFETCH(bool, closedFirst);
    QFETCH(QString, said);
    if (closedFirst) {
        setCoHosting(false);
        QVERIFY(m_page->click(QStringLiteral("#ask")));
    } else {
        QVERIFY2(ask(), qPrintable(dump()));
        setCoHosting(false);
    }
    QVERIFY2(waitUntil([&] { return page().value(QStringLiteral("status")).toString() == said; }), qPrintable(dump()));
    QCOMPARE(clickable(), QStringLiteral("ask"));
    QVERIFY(!page().value(QStringLiteral("own")).toObject().value(QStringLiteral("playing")).toBool());
}

QTEST_MAIN(tst_CoHostingViewerPage)
#include "tst_CoHostingViewerPage.moc"
