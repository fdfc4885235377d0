/*
 * Tests the slide view widget, which plays a slide page's movie in an ActiveX control recorded by
 * FlashControl. Sends go to SendRecorder, bus posts to BusRecorder, and control calls are reduced
 * to names by callNames(). slidePage() writes a movie whose header gives its step count and, when
 * asked, a still picture that sets the page's fit. Animation steps must be played through
 * canGoNextPage() before a page may turn. The fit scale, fixed view size and posted screen
 * position follow from the area named "flashAreaWidget". When the control is not installed, the
 * view shows a hint whose link opens an installer served by LocalService.
 */
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "FlashControl.h"
#include "FlashWidgetItem.h"
#include "GEosObserverScheduler.h"
#include "LocalService.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "UrlRecorder.h"
#include "VelaRunoDocObjectPage.h"
#include "flashViewWidget.h"

#include <QAxWidget.h>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// "action step" for animation changes, the action alone for other sends.
QStringList sendNames(const SendRecorder &sends)
{
    QStringList names;
    for (const SendRecorder::Send &s : sends.sends()) {
        if (s.action == QLatin1String("animation_change"))
            names << QStringLiteral("animation_change %1").arg(json(s.payload)["value"]["step"].toInt());
        else if (s.action == QLatin1String("draw"))
            names << QStringLiteral("draw %1").arg(json(s.payload)["value"]["data"]["type"].toInt());
        else
            names << s.action;
    }
    return names;
}

QStringList callNames(QAxWidget *control)
{
    QStringList names;
    for (const FlashControl::Call &call : FlashControl::calls(control)) {
        QString name = call.name;
        if (name == QLatin1String("CallFunction(string)"))
            name = call.args.value(0).toString().section(QLatin1Char('"'), 1, 1);
        names << name;
    }
    return names;
}

QAxWidget *newestControl()
{
    const QList<QAxWidget *> controls = FlashControl::controls();
    // Gives the control created last, which is the one made by the view just built, or null when
    // none exists.
    return controls.isEmpty() ? nullptr : controls.last();
}

} // namespace

// The slide view on the stand-in player control: page movies, animation
// steps that hold page turns back, the fit to the slide area, and the hint
// when the control is missing.
class tst_flashViewWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fileToByteList_data();
    void fileToByteList();
    void parseStepNumber_data();
    void parseStepNumber();
    void stepsHoldTheTurnBack();
    void otherPagesAreRefused();
    void clearingSendsWipesAndPage();
    void attachesTheControlWhenPainted();
    void drawsTheMoviesPicture_data();
    void drawsTheMoviesPicture();
    void fitsThePageToTheArea_data();
    void fitsThePageToTheArea();
    void unreadablePictureKeepsTheFit();
    void missingControlShowsTheHint();
    void boardStandInTakesTheToolCursor();

private:
    // A slide page whose movie has the given steps and whose still picture
    // has the given size (invalid: none).
    VelaRunoDocObjectPage *slidePage(int steps, const QSize &still, int number = 0);

    TestDataDir m_data;
    int m_files = 0;
};

void tst_flashViewWidget::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
}

void tst_flashViewWidget::init()
{
    // Each test starts publishing with the control installed, which also undoes the
    // missing-control test.
    CRoomInfo::instance()->setPublishing(true);
    FlashControl::setInstalled(true);
}

VelaRunoDocObjectPage *tst_flashViewWidget::slidePage(int steps, const QSize &still, int number)
{
    // The counter gives every page its own folder, so movies with the same number do not overwrite
    // each other.
    const QString dir = m_data.filePath(QStringLiteral("slides/%1/room/deck").arg(++m_files));
    QDir().mkpath(dir);
    const QString movie = QStringLiteral("%1/%2.swf").arg(dir).arg(number);
    QFile file(movie);
    file.open(QIODevice::WriteOnly);
    // The movie's header carries the step count, and 0 writes no count at all.
    file.write(steps > 0 ? QByteArray("FWS steps=") + QByteArray::number(steps) : QByteArray("FWS"));
    file.close();
    // The still picture gets the movie's number and folder, and an invalid size writes none.
    if (still.isValid()) {
        QImage picture(still, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.save(QStringLiteral("%1/%2.jpg").arg(dir).arg(number));
    }
    auto *page = new VelaRunoDocObjectPage(this);
    page->setUrl(QStringLiteral("http://docs.example/image/room/deck/%1.swf").arg(number), QStringLiteral("Deck"), 9);
    page->setUseSDK(true);
    // The drawing-board file and the movie file are the same path.
    page->setDrawingBoardFile(movie);
    page->setFlashMovieFile(movie);
    return page;
}

void tst_flashViewWidget::fileToByteList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Bytes are read unsigned, so 0x80 gives 128, not -128.
    QTest::newRow("lowest, highest and the signed edge") << QByteArray("\x00\x7f\x80\xff", 4) << "0,127,128,255";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("text") << QByteArray("ab") << "97,98";
}

void tst_flashViewWidget::fileToByteList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    // The data tag becomes the file name, with spaces turned into dashes.
    const QString name = QStringLiteral("bytes-%1.swf").arg(QTest::currentDataTag()).replace(' ', '-');
    QVERIFY(m_data.writeFile(name, bytes));
    QCOMPARE(flashViewWidget::fileToByteList(m_data.filePath(name)), text);

    // The message must be expected before the call that logs it. A missing file gives an empty
    // string.
    QTest::ignoreMessage(QtDebugMsg, "file open error");
    QCOMPARE(flashViewWidget::fileToByteList(m_data.filePath(QStringLiteral("missing.swf"))), QString());
}

void tst_flashViewWidget::parseStepNumber_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("step");

    QTest::newRow("step 3")
        << R"(<invoke name="qtSetStep" returntype="xml"><arguments><number>3</number></arguments></invoke>)" << 3;
    QTest::newRow("first of two numbers")
        << R"(<invoke name="qtSetStep"><arguments><number>12</number><number>4</number></arguments></invoke>)" << 12;
    QTest::newRow("no number") << R"(<invoke name="qtSetStep" returntype="xml"><arguments></arguments></invoke>)" << -1;
    QTest::newRow("not first in line")
        << R"(<invoke name="qtSetStep"><arguments><string>x</string><number>5</number></arguments></invoke>)" << -1;
    QTest::newRow("not XML") << "qtSetStep" << -1;
}

void tst_flashViewWidget::parseStepNumber()
{
    QFETCH(QString, request);
    QFETCH(int, step);
    QCOMPARE(flashViewWidget::parseStepNumber(request), step);
}

void tst_flashViewWidget::stepsHoldTheTurnBack()
{
    VelaRunoDocObjectPage *page = slidePage(2, QSize(800, 600), 3);
    flashViewWidget view;
    QAxWidget *control = newestControl();
    QVERIFY(view.isFlashAvailable());
    FlashControl::clearCalls(control);
    SendRecorder sends;

    view.showPage(page);
    QCOMPARE(view.page(), page);
    // Showing a page always runs these four calls in this order, ending with goFilp.
    QCOMPARE(callNames(control), (QStringList{"clear", "setControl", "LoadMovie(long,string)", "goFilp"}));
    const QString goFilp = FlashControl::calls(control).last().args.value(0).toString();
    // goFilp carries the movie's bytes as the comma-separated list that fileToByteList() gives.
    QCOMPARE(goFilp, QStringLiteral("<invoke name=\"goFilp\" returntype=\"xml\"><arguments><string>%1</string>"
                                    "</arguments></invoke>")
                         .arg(flashViewWidget::fileToByteList(page->flashMovieFile())));
    QCOMPARE(FlashControl::stepCount(control), 2);
    // One page change is sent, marked as an SDK page.
    QCOMPARE(sendNames(sends), QStringList{"page_change"});
    QCOMPARE(json(sends.sends().first().payload)["value"]["useSDK"].toBool(), true);

    sends.clear();
    // With two steps, the first two tries each play a step and refuse the turn, and from the third
    // the turn is allowed.
    QVERIFY(!view.canGoNextPage());
    QVERIFY(!view.canGoNextPage());
    QVERIFY(view.canGoNextPage());
    QVERIFY(view.canGoNextPage());
    QCOMPARE(sendNames(sends), (QStringList{"animation_change 1", "animation_change 2"}));
    QCOMPARE(json(sends.sends().first().payload)["value"].toObject(),
             (QJsonObject{{"docid", "deck"}, {"step", 1}, {"page", 3}}));

    // Back from a played step: the page starts again at its first step.
    sends.clear();
    FlashControl::clearCalls(control);
    // Going back after steps were played reloads the movie with the same four calls, resets to
    // step 0 and refuses the turn once.
    QVERIFY(!view.canGoPreviousPage());
    QCOMPARE(callNames(control), (QStringList{"clear", "setControl", "LoadMovie(long,string)", "goFilp"}));
    QCOMPARE(sendNames(sends), QStringList{"animation_change 0"});
    QCOMPARE(FlashControl::currentStep(control), 0);
    QVERIFY(view.canGoPreviousPage());
    // The second try turns the page without another control call.
    QCOMPARE(FlashControl::calls(control).size(), 4);
    // The steps must be played again before the next turn.
    QVERIFY(!view.canGoNextPage());
}

void tst_flashViewWidget::otherPagesAreRefused()
{
    VelaRunoDocObjectPage *slide = slidePage(0, QSize(800, 600));
    VelaRunoDocObjectPage image;
    flashViewWidget view;
    view.showPage(slide);
    // A slide without steps may be turned at once.
    QVERIFY(view.canGoNextPage());

    BusRecorder paintWidget;
    GEosSubscribe("showPaintWidget", &paintWidget, SLOT(onPost(const QVariantList &)));
    SendRecorder sends;
    // A page that is not a slide, and null, are refused. Each hides the paint widget, the shown
    // slide stays and nothing is sent.
    view.showPage(&image);
    view.showPage(nullptr);
    QCOMPARE(paintWidget.posts, (QList<QVariantList>{{false}, {false}}));
    QCOMPARE(view.page(), slide);
    QVERIFY(sends.sends().isEmpty());
}

void tst_flashViewWidget::clearingSendsWipesAndPage()
{
    flashViewWidget view;
    SendRecorder sends;
    view.clearPageDrawings();
    // With no page shown, clearing sends nothing.
    QVERIFY(sends.sends().isEmpty());
    view.showPage(slidePage(1, QSize(800, 600)));
    sends.clear();
    view.clearPageDrawings();
    // With a page, clearing sends two draws, types 8 and 0, and then a page change, in this order.
    QCOMPARE(sendNames(sends), (QStringList{"draw 8", "draw 0", "page_change"}));
}

void tst_flashViewWidget::attachesTheControlWhenPainted()
{
    flashViewWidget view;
    QAxWidget *control = newestControl();
    // The control starts detached and hidden, and the view takes it in at its first paint.
    QVERIFY(!control->parent());
    QVERIFY(!control->isVisible());
    view.resize(400, 300);
    view.show();
    QTRY_COMPARE(control->parent(), &view);
    QVERIFY(control->isVisible());
    // The control is the single item of the view's layout.
    QCOMPARE(view.layout()->count(), 1);
}

void tst_flashViewWidget::drawsTheMoviesPicture_data()
{
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<QColor>("middle");

    QTest::newRow("movie with its page's picture") << true << QColor(Qt::darkCyan);
    QTest::newRow("movie without a picture") << false << QColor(Qt::white);
}

void tst_flashViewWidget::drawsTheMoviesPicture()
{
    QFETCH(bool, withPicture);
    QFETCH(QColor, middle);

    VelaRunoDocObjectPage *page = slidePage(2, QSize(160, 120));
    if (withPicture) {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        QFile movie(page->flashMovieFile());
        QVERIFY(movie.open(QIODevice::WriteOnly));
        // The header lines and a blank line come first and the PNG bytes follow, so the step count
        // still comes from the header.
        movie.write("VelaLive page movie\npage=0\nsteps=2\n\n" + png.data());
    }
    flashViewWidget view;
    QAxWidget *control = newestControl();
    view.showPage(page);
    QCOMPARE(FlashControl::stepCount(control), 2);
    QVERIFY(!view.canGoNextPage());
    // The pixel checks below rely on this control size.
    control->resize(320, 240);
    const QImage shown = control->grab().toImage();
    QCOMPARE(shown.pixelColor(160, 100), middle);
    // The step dots stay drawn over the picture: the first, played, is filled.
    QCOMPARE(shown.pixelColor(153, 228), QColor(76, 165, 241));
}

void tst_flashViewWidget::fitsThePageToTheArea_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QSize>("viewSize");

    // The scale is the smaller of the two ratios: 800/1600 = 0.5 against 600/900 ≈ 0.67 gives 0.5,
    // so 1600 x 900 becomes 800 x 450. In the low row 1000/800 = 1.25 against 300/600 = 0.5 gives
    // 0.5.
    QTest::newRow("800 x 600 against 1600 x 900") << QSize(800, 600) << QSize(1600, 900) << 0.5f << QSize(800, 450);
    QTest::newRow("narrow area") << QSize(400, 600) << QSize(1600, 900) << 0.25f << QSize(400, 225);
    QTest::newRow("low area") << QSize(1000, 300) << QSize(800, 600) << 0.5f << QSize(400, 300);
}

void tst_flashViewWidget::fitsThePageToTheArea()
{
    QFETCH(QSize, area);
    QFETCH(QSize, picture);
    QFETCH(float, scale);
    QFETCH(QSize, viewSize);

    QWidget window;
    QWidget flashArea(&window);
    flashArea.setObjectName(QStringLiteral("flashAreaWidget"));
    flashArea.setGeometry(QRect(QPoint(30, 20), area));
    // The view's parent is an unnamed widget, so the area is found by its name on a further
    // ancestor.
    auto *view = new flashViewWidget(new QWidget(&flashArea));
    window.move(200, 100);
    window.show();
    // The control joins the view at its first paint and fits the view again:
    // once it is in, the page's fit alone posts the position.
    QTRY_VERIFY(view->layout());
    BusRecorder position;
    GEosSubscribe("refreshDocWidgetPos", &position, SLOT(onPost(const QVariantList &)));
    QSignalSpy scaled(view, &flashViewWidget::scaleFactorChange);

    view->showPage(slidePage(1, picture));
    QCOMPARE(view->fitScale(), scale);
    QCOMPARE(scaled.size(), 1);
    QCOMPARE(scaled.first().at(0).toFloat(), scale);
    // Minimum and maximum match the size, so the view is fixed at the fitted size.
    QCOMPARE(view->size(), viewSize);
    QCOMPARE(view->minimumSize(), viewSize);
    QCOMPARE(view->maximumSize(), viewSize);
    QTRY_COMPARE(position.posts.size(), 1);
    const QPoint global = view->mapToGlobal(QPoint(0, 0));
    // The post is the view's top-left in global coordinates, followed by its width and height.
    QCOMPARE(position.posts.first(),
             (QVariantList{global.x(), global.y(), viewSize.width(), viewSize.height()}));

    // A mask refresh posts the position again, before this call returns.
    GEosNotify("refreshMaskData", QVariantList());
    QCOMPARE(position.posts.size(), 2);
}

void tst_flashViewWidget::unreadablePictureKeepsTheFit()
{
    QWidget flashArea;
    flashArea.setObjectName(QStringLiteral("flashAreaWidget"));
    flashArea.resize(800, 600);
    auto *view = new flashViewWidget(&flashArea);
    BusRecorder position;
    GEosSubscribe("refreshDocWidgetPos", &position, SLOT(onPost(const QVariantList &)));
    view->showPage(slidePage(1, QSize(1600, 900)));
    QCOMPARE(view->fitScale(), 0.5f);
    QTRY_COMPARE(position.posts.size(), 1);
    position.posts.clear();

    QSignalSpy scaled(view, &flashViewWidget::scaleFactorChange);
    // A page without a still picture and an area of width 0 both leave the fit unchanged.
    view->showPage(slidePage(1, QSize()));
    flashArea.resize(0, 600);
    view->showPage(slidePage(1, QSize(1600, 900)));
    // Gives queued posts time to arrive, so their absence means none was made.
    QTest::qWait(20);
    QCOMPARE(view->fitScale(), 0.5f);
    QCOMPARE(view->size(), QSize(800, 450));
    QVERIFY(scaled.isEmpty());
    QVERIFY(position.posts.isEmpty());
}

void tst_flashViewWidget::missingControlShowsTheHint()
{
    LocalService service;
    QVERIFY(service.start());
    service.exportAddresses();
    // Records the http URLs opened in place of a browser. It is reset below so the list is copied
    // first.
    auto browser = std::make_unique<UrlRecorder>(QStringList{QStringLiteral("http")});
    FlashControl::setInstalled(false);

    flashViewWidget view;
    QVERIFY(!view.isFlashAvailable());
    // The view drops its control when none is installed, so the list becomes empty.
    QTRY_VERIFY(FlashControl::controls().isEmpty());
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("您还没有安装flash播放器"));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("label_3"))->text(), QStringLiteral("下载安装"));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("label_2"))->text(), QStringLiteral("（安装完毕后，请重启客户端）"));
    auto *link = view.findChild<QPushButton *>(QStringLiteral("downloadBtn"));
    QCOMPARE(link->text(), QStringLiteral("点击这里"));
    QVERIFY(link->font().underline());

    BusRecorder paintWidget;
    GEosSubscribe("showPaintWidget", &paintWidget, SLOT(onPost(const QVariantList &)));
    view.showPage(slidePage(1, QSize(800, 600)));
    QCOMPARE(paintWidget.posts, QList<QVariantList>{{false}});
    // The page is refused and nothing is shown, even though the page is a slide.
    QVERIFY(!view.page());

    link->click();
    const QList<QUrl> opened = browser->opened;
    browser.reset();
    const QUrl installer = service.url(QStringLiteral("/live/tools/install_flash_player_ax.exe"));
    // The link opens the installer path on the local service, and the request that follows checks
    // that the service really serves it.
    QCOMPARE(opened, QList<QUrl>{installer});
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(installer)));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

void tst_flashViewWidget::boardStandInTakesTheToolCursor()
{
    VelaRunoDocObjectPage page;
    FlashWidgetItem item(&page);
    QCOMPARE(item.page(), &page);
    GEosNotify("updateFlashWidgetCursor", QVariantList{QVariant::fromValue(QCursor(Qt::CrossCursor))});
    QCOMPARE(item.cursor().shape(), Qt::CrossCursor);
    // An empty post leaves the cursor as it was.
    GEosNotify("updateFlashWidgetCursor", QVariantList());
    QCOMPARE(item.cursor().shape(), Qt::CrossCursor);
}

QTEST_MAIN(tst_flashViewWidget)
#include "tst_flashViewWidget.moc"
