/*
 * Tests the page thumbnail button that a document's page strip shows, run against pages served by
 * a local HTTP fixture. The helper content() serves a document's pages, downloads them and returns
 * them ready, clearing the request log so later counts cover only what a test does. Hover is faked
 * through synthetic Enter and Leave events, and painting is driven by grab(), after which the
 * button's repaint timer and bus notices are checked. The reload tests call refreshDocImage() and
 * follow the page's state from downloading back to downloaded or failed, checking requests, files
 * on disk and signals.
 */
#include "BusRecorder.h"
#include "DocumentCache.h"
#include "GEosObserverScheduler.h"
#include "HttpTestServer.h"
#include "TestDataDir.h"
#include "TestPictures.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoPagesButton.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Sends the event synchronously, so the button's hover handling has run by the time this returns,
// without a real mouse or a shown window.
void enter(QWidget *widget)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// One page thumbnail of the strip: its tools on hover, its repainting while
// the page downloads, the first page's notice, and a page fetched again
// through its own requests.
class tst_VelaRunoPagesButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void whiteBoardTools_data();
    void whiteBoardTools();
    void refreshToolOnlyOnDownloadedPages_data();
    void refreshToolOnlyOnDownloadedPages();
    void repaintingByState_data();
    void repaintingByState();
    void firstPageNoticeOncePerDownload();
    void paintsFrameAndTab_data();
    void paintsFrameAndTab();
    void reloadImagePage();
    void reloadSlidePage();
    void failedReloadFailsAtOnce();
    void reloadDeletesOnlyCacheFiles();

private:
    // The pages of a document on the fixture server, on disk and ready.
    VelaRunoDocObjectContent *content(const QString &doc, int pages, bool slides = false);

    TestDataDir m_data;
    HttpTestServer m_server;
};

// Every test needs the fixture directory and the server, so a failure here stops the run before
// any test starts.
void tst_VelaRunoPagesButton::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_server.start());
}

void tst_VelaRunoPagesButton::init()
{
    // Each test starts with an empty request log, so requestCount() and requests() cover only that
    // test.
    m_server.clearRequests();
}

VelaRunoDocObjectContent *tst_VelaRunoPagesButton::content(const QString &doc, int pages, bool slides)
{
    // Parented to the test object, so the content outlives the test function that asked for it.
    auto *content = new VelaRunoDocObjectContent(this);
    content->setUseSDK(slides);
    QStringList urls;
    for (int k = 0; k < pages; ++k) {
        // Page k of document doc lives under /image/room-b/doc/k, so page 0 of "reload" is
        // /image/room-b/reload/0.jpg.
        const QString path = QStringLiteral("/image/room-b/%1/%2").arg(doc).arg(k);
        urls << m_server.url(path + (slides ? QStringLiteral(".swf") : QStringLiteral(".jpg"))).toString();
        // The .jpg reply is set for slides too, because a slide page fetches its still picture as
        // well as its movie. The hue 40 * k gives each page its own colour.
        m_server.setReply((path + QStringLiteral(".jpg")).toUtf8(), 200, encodedPicture(QSize(400, 300), QColor::fromHsv(40 * k, 180, 220)));
        if (slides)
            m_server.setReply((path + QStringLiteral(".swf")).toUtf8(), 200, "VelaLive page movie\nsteps=1\n");
    }
    // Slides pass the same URL list twice and get a .pptx name, while plain pages get a .pdf name.
    if (slides)
        content->setDocUrlByConvert(urls, doc + QStringLiteral(".pptx"), QString(), urls);
    else
        content->setDocUrl(urls, doc + QStringLiteral(".pdf"), QString());
    // The spy is made before startDownload() so that an end signalled during the call is still
    // caught; the wait runs only if it was not. A timeout is not checked here, and callers check
    // the page state instead.
    QSignalSpy ended(content, &VelaRunoDocObjectContent::sigDownloadEnd);
    content->startDownload();
    if (ended.isEmpty())
        ended.wait(20000);
    // Clears the download's requests so that a reload test counts only the requests that follow.
    m_server.clearRequests();
    return content;
}

void tst_VelaRunoPagesButton::whiteBoardTools_data()
{
    // With these rows, add shows only on a last page, and remove only on the fourth page when it
    // is last.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("last");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("remove");
    QTest::newRow("third and last") << 3 << true << true << false;
    QTest::newRow("fourth and last") << 4 << true << true << true;
    QTest::newRow("fourth, not last") << 4 << false << false << false;
}

void tst_VelaRunoPagesButton::whiteBoardTools()
{
    QFETCH(int, index);
    QFETCH(bool, last);
    QFETCH(bool, add);
    QFETCH(bool, remove);
    // The name "WhiteBorad" is what makes isWhiteBoard() true. The fixed size makes the tool
    // positions exact.
    VelaRunoPagesButton button(QStringLiteral("WhiteBorad"), index);
    button.setFixedSize(120, 90);
    button.setIsLast(last);
    QVERIFY(button.isWhiteBoard());
    enter(&button);
    // isVisibleTo() is measured against the button, which is never shown itself, so only the
    // button's own show and hide of its tools counts.
    QCOMPARE(button.addTool()->isVisibleTo(&button), add);
    QCOMPARE(button.removeTool()->isVisibleTo(&button), remove);
    QVERIFY(!button.refreshTool()->isVisibleTo(&button));
    if (add)
        QCOMPARE(button.addTool()->pos(), QPoint(92, 8));
    if (remove)
        QCOMPARE(button.removeTool()->pos(), QPoint(92, 62));
    QSignalSpy added(&button, &VelaRunoPagesButton::sigAddWhiteBoardPage);
    QSignalSpy removed(&button, &VelaRunoPagesButton::sigRemoveWhiteBoardPage);
    // click() works on a hidden tool too, so each signal fires once in every row. This checks the
    // signal wiring apart from the tools' visibility.
    button.addTool()->click();
    button.removeTool()->click();
    QCOMPARE(added.count(), 1);
    QCOMPARE(removed.count(), 1);
    // Leaving hides both tools whatever the row showed.
    leave(&button);
    QVERIFY(!button.addTool()->isVisibleTo(&button));
    QVERIFY(!button.removeTool()->isVisibleTo(&button));
}

void tst_VelaRunoPagesButton::refreshToolOnlyOnDownloadedPages_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("shown");
    // Only a downloaded page (state 5) that is not the checked, current one offers the refresh
    // tool.
    QTest::newRow("downloaded") << 5 << false << true;
    QTest::newRow("downloaded, current") << 5 << true << false;
    QTest::newRow("not downloaded") << 1 << false << false;
    QTest::newRow("downloading") << 6 << false << false;
}

void tst_VelaRunoPagesButton::refreshToolOnlyOnDownloadedPages()
{
    QFETCH(int, state);
    QFETCH(bool, checked);
    QFETCH(bool, shown);
    VelaRunoDocObjectPage page;
    page.setState(state);
    VelaRunoPagesButton button(QString(), 1);
    button.setFixedSize(120, 90);
    button.setPage(&page);
    button.setChecked(checked);
    enter(&button);
    QCOMPARE(button.refreshTool()->isVisibleTo(&button), shown);
    // The refresh tool takes the place add has on a whiteboard page.
    if (shown)
        QCOMPARE(button.refreshTool()->pos(), QPoint(92, 8));
    leave(&button);
    QVERIFY(!button.refreshTool()->isVisibleTo(&button));
}

void tst_VelaRunoPagesButton::repaintingByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("repainting");
    // Waiting states (not downloaded, movie or still stored, downloading) keep the timer running.
    // Downloaded, failed and no-address stop it.
    QTest::newRow("not downloaded") << 1 << true;
    QTest::newRow("movie stored") << 2 << true;
    QTest::newRow("still stored") << 3 << true;
    QTest::newRow("downloaded") << 5 << false;
    QTest::newRow("downloading") << 6 << true;
    QTest::newRow("failed") << 7 << false;
    QTest::newRow("no address") << 0 << false;
}

void tst_VelaRunoPagesButton::repaintingByState()
{
    QFETCH(int, state);
    QFETCH(bool, repainting);
    VelaRunoDocObjectPage page;
    VelaRunoPagesButton button(QString(), 1);
    button.setFixedSize(120, 90);
    button.setPage(&page);
    // The page was downloading: the timer runs.
    page.setState(6);
    // grab() renders the button, and each repaint check follows a render.
    button.grab();
    QVERIFY(button.isRepainting());
    page.setState(state);
    button.grab();
    QCOMPARE(button.isRepainting(), repainting);
}

void tst_VelaRunoPagesButton::firstPageNoticeOncePerDownload()
{
    BusRecorder notices;
    // Records each post on the bus topic, spelled as the code spells it.
    GEosSubscribe("updateDoccumentThumnail", &notices, SLOT(onPost(const QVariantList &)));
    VelaRunoDocObjectPage first;
    VelaRunoDocObjectPage second;
    // The first page keeps the default page number and the second gets number 1.
    second.setPageNumber(1);
    VelaRunoPagesButton firstButton(QString(), 1);
    VelaRunoPagesButton secondButton(QString(), 2);
    firstButton.setPage(&first);
    secondButton.setPage(&second);
    first.setState(5);
    second.setState(5);
    // Two renders of the first page and one of the second give a single notice, so it is posted
    // once per download and only for the first page.
    firstButton.grab();
    firstButton.grab();
    secondButton.grab();
    QCOMPARE(notices.posts.size(), 1);

    // The page is downloading again: the next download gets its notice.
    GEosNotifyValue("docPageDownloading", QVariant::fromValue(qlonglong(reinterpret_cast<quintptr>(&first))));
    // The topic carries the page's address as a number, so only the button holding that page
    // starts repainting. The check polls because delivery may take an event-loop turn.
    QTRY_VERIFY(firstButton.isRepainting());
    QVERIFY(!secondButton.isRepainting());
    firstButton.grab();
    QCOMPARE(notices.posts.size(), 2);
}

void tst_VelaRunoPagesButton::paintsFrameAndTab_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QColor>("frame");
    QTest::addColumn<QColor>("tab");
    QTest::newRow("current") << true << QColor(QStringLiteral("#88c1f2")) << QColor(QStringLiteral("#88c1f2"));
    QTest::newRow("other") << false << QColor(QStringLiteral("#e7e7e7")) << QColor(QStringLiteral("#eaeaea"));
}

void tst_VelaRunoPagesButton::paintsFrameAndTab()
{
    QFETCH(bool, checked);
    QFETCH(QColor, frame);
    QFETCH(QColor, tab);
    VelaRunoDocObjectPage page;
    page.setState(7);
    VelaRunoPagesButton button(QString(), 7);
    button.setFixedSize(120, 90);
    button.setPage(&page);
    button.setChecked(checked);
    // State 7 stops repainting, so a single render shows the final picture.
    const QImage image = button.grab().toImage();
    // Left edge at mid-height is the frame, and its colour follows whether the button is checked.
    QCOMPARE(image.pixelColor(0, 45), frame);
    // A one-digit tab is still 15 px wide: its right end is tab colour.
    QCOMPARE(image.pixelColor(15, 87), tab);
    // A second point near the bottom left, also inside the tab.
    QCOMPARE(image.pixelColor(3, 76), tab);
}

void tst_VelaRunoPagesButton::reloadImagePage()
{
    VelaRunoDocObjectContent *pages = content(QStringLiteral("reload"), 1);
    VelaRunoDocObjectPage *page = pages->pages().first();
    QCOMPARE(page->state(), 5);
    // Composes once with the old picture before reloading, so the later compose shows whether that
    // earlier result is reused.
    page->composeImage(true);
    // Replaces the served picture with a red one, so the reload is told apart from the first
    // download.
    m_server.setReply("/image/room-b/reload/0.jpg", 200, encodedPicture(QSize(400, 300), Qt::red));
    BusRecorder notices;
    GEosSubscribe("updateDoccumentThumnail", &notices, SLOT(onPost(const QVariantList &)));
    QSignalSpy ended(page, &VelaRunoDocObjectPage::sigDownloadEnd);

    VelaRunoPagesButton button(page->thumbnailPath(), 1);
    button.setPage(page);
    button.refreshDocImage();
    // refreshDocImage() sets downloading and starts repainting before it returns, and the cached
    // thumbnail and drawing-board files are removed at once.
    QCOMPARE(page->state(), 6);
    QVERIFY(button.isRepainting());
    QVERIFY(!QFileInfo::exists(singleSlashed(page->thumbnailFile())));
    QVERIFY(!QFileInfo::exists(singleSlashed(page->drawingBoardFile())));
    QTRY_COMPARE(page->state(), 5);
    // Exactly one request, so the reload fetches the picture once.
    QCOMPARE(m_server.requestCount(), 1);
    // The thumbnail is half the 400 x 300 picture.
    QCOMPARE(QImage(page->thumbnailPath()).size(), QSize(200, 150));
    // The new picture is read, not the one composed before.
    QCOMPARE(page->composeImage(true).pixelColor(10, 10).red() > 200, true);
    QCOMPARE(notices.posts.size(), 1);
    // A reload posts the thumbnail notice but does not emit the page's download-end signal.
    QCOMPARE(ended.count(), 0);
}

void tst_VelaRunoPagesButton::reloadSlidePage()
{
    VelaRunoDocObjectContent *pages = content(QStringLiteral("reload-slides"), 1, true);
    VelaRunoDocObjectPage *page = pages->pages().first();
    QCOMPARE(page->state(), 5);
    QList<int> states;
    // sigShowThumbnail is only looked at once the page is asked for it, so this must come before
    // the reload.
    page->setWantThumbnailSignal(true);
    connect(page, &VelaRunoDocObjectPage::sigShowThumbnail, this,
            [&states](VelaRunoDocObjectPage *p, QString) { states << p->state(); });
    VelaRunoPagesButton button(page->thumbnailPath(), 1);
    button.setPage(page);
    button.refreshDocImage();
    QTRY_COMPARE(page->state(), 5);
    QCOMPARE(states.first(), 6);
    // The middle state is 2 or 3, depending on whether the movie or the still picture is stored
    // first.
    QVERIFY(states.at(1) == 2 || states.at(1) == 3);
    QCOMPARE(states.last(), 5);
    QList<QByteArray> paths;
    for (const HttpTestServer::Request &request : m_server.requests())
        paths << request.path;
    // A slide reload asks for both of its files once each.
    QCOMPARE(paths.size(), 2);
    QVERIFY(paths.contains("/image/room-b/reload-slides/0.jpg"));
    QVERIFY(paths.contains("/image/room-b/reload-slides/0.swf"));
    QVERIFY(QFileInfo(page->flashMovieFile()).size() > 0);
}

void tst_VelaRunoPagesButton::failedReloadFailsAtOnce()
{
    VelaRunoDocObjectContent *pages = content(QStringLiteral("reload-fail"), 1);
    VelaRunoDocObjectPage *page = pages->pages().first();
    // A 200 reply whose body is no picture, so the download succeeds but decoding fails.
    m_server.setReply("/image/room-b/reload-fail/0.jpg", 200, "not a picture");
    VelaRunoPagesButton button(page->thumbnailPath(), 1);
    button.setPage(page);
    button.refreshDocImage();
    QTRY_COMPARE(page->state(), 7);
    // One request only: a bad picture ends the reload without a retry.
    QCOMPARE(m_server.requestCount(), 1);
    // A failed page points its thumbnail at the bundled failure picture.
    QCOMPARE(page->thumbnailPath(), QStringLiteral(":/newMac/Resources/newMac/docBtnDownFail.png"));
    button.grab();
    QVERIFY(!button.isRepainting());
}

void tst_VelaRunoPagesButton::reloadDeletesOnlyCacheFiles()
{
    // A page whose files are named outside the cache keeps them and fails.
    const QString outside = m_data.filePath(QStringLiteral("keep.jpg"));
    QVERIFY(m_data.writeFile(QStringLiteral("keep.jpg"), encodedPicture(QSize(400, 300), Qt::green)));
    VelaRunoDocObjectPage page;
    // Set up by hand rather than through content(), so its files can be named outside the cache
    // directory.
    page.setUrl(m_server.url(QStringLiteral("/image/room-b/outside/0.jpg")).toString(), QStringLiteral("o.pdf"), 1);
    page.setDrawingBoardFile(outside);
    page.setThumbnailFile(outside);
    m_server.setReply("/image/room-b/outside/0.jpg", 200, encodedPicture(QSize(400, 300), Qt::red));
    VelaRunoPagesButton button(QString(), 1);
    button.setPage(&page);
    button.refreshDocImage();
    // The download would succeed, yet the page still ends failed.
    QTRY_COMPARE(page.state(), 7);
    QVERIFY(QFileInfo::exists(outside));
    // The file is still the green picture, not the red one that was served.
    QCOMPARE(QImage(outside).pixelColor(5, 5).green() > 200, true);
}

QTEST_MAIN(tst_VelaRunoPagesButton)
#include "tst_VelaRunoPagesButton.moc"
