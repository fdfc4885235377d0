// Label: widget
#include "CDocumentWidget.h"

#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSuspensionWidget.h"
#include "DocumentToolTypes.h"
#include "EngineCalls.h"
#include "FlashControl.h"
#include "GEosObserverScheduler.h"
#include "LocalService.h"
#include "MainWindow.h"
#include "PlotView.h"
#include "PostCounter.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "VelaRunoDocControls.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoDocPagesView.h"
#include "VelaRunoDocTableView.h"
#include "VelaRunoMessage.h"
#include "VelaRunoPaintWidget.h"
#include "VelaRunoWhiteBoardDocObject.h"
#include "flashViewWidget.h"
#include "ui_CDocumentWidget.h"

#include <QAxWidget.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// kRoom is the room id that setRoom applies; the other three are display names that document() and
// open() match against the list rows.
const QString kRoom = QStringLiteral("test-room");
const QString kPicture = QStringLiteral("校园.png");
const QString kSlides = QStringLiteral("第一课.pptx");
const QString kPdf = QStringLiteral("讲义.pdf");

using EngineCalls::engine;

// A document-layout room (template 4) with the room bitrate 800, publishing;
// optionally an open-host room that is live, with this client holding the
// document and the stream.
void setRoom(bool openHost = false, int module = 4)
{
    CRoomInfo *room = CRoomInfo::instance();
    // The login result goes in as serialised JSON bytes, the same path a real login reply takes.
    room->parseLoginResult(QJsonDocument(QJsonObject{{QStringLiteral("module"), module},
                                                     {QStringLiteral("bitrate"), 800},
                                                     {QStringLiteral("openHostMode"), openHost ? 1 : 0},
                                                     {QStringLiteral("live"), QJsonObject{{QStringLiteral("status"), 1}}}})
                               .toJson());
    room->setRoomId(kRoom);
    room->setPublishing(true);
    // Document and stream host both follow openHost, so clearingEveryDrawing can switch the
    // open-host behaviour with a single setRoom call.
    room->setDocHost(openHost);
    room->setStreamHost(openHost);
    // The co-host is cleared on every call, so bitrate rows start without one unless they set it.
    room->setCoHostPeerId(QString());
}

const QJsonObject json(const QString &text)
{
    // A parse failure gives an empty object, so chained lookups such as ["value"]["data"]["type"]
    // yield 0 instead of failing.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// "draw <type>" for drawings, the action alone for other sends.
QStringList sendNames(const SendRecorder &sends)
{
    QStringList names;
    // Names keep send order; for example, a draw whose data type is 1 becomes "draw 1", and a
    // page_change send stays "page_change".
    for (const SendRecorder::Send &s : sends.sends()) {
        if (s.action == QLatin1String("draw"))
            names << QStringLiteral("draw %1").arg(json(s.payload)["value"]["data"]["type"].toInt());
        else
            names << s.action;
    }
    return names;
}

QList<QPushButton *> areaCollapseButtons(CDocumentWidget *area)
{
    QPushButton *left = nullptr;
    QPushButton *right = nullptr;
    // Only direct children are searched, and the buttons are told apart by their style sheet text.
    // Either entry is nullptr if not found, and a later match replaces an earlier one.
    for (QPushButton *button : area->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->styleSheet().contains(QLatin1String("left_normal_shousuo")))
            left = button;
        else if (button->styleSheet().contains(QLatin1String("right_normal_shousuo")))
            right = button;
    }
    return {left, right};
}

// Records the key presses that reach it from its children.
class KeySink : public QWidget
{
public:
    int presses = 0;

protected:
    // Key events that a child ignores travel to its parent, so this counts only the presses that
    // escape its children.
    void keyPressEvent(QKeyEvent *) override { ++presses; }
};

} // namespace

// The document area: its form, the page view that follows the opened
// document's kind with the tool bar's wiring, the side source's camera
// button and bitrate, the channel state, clearing every drawing, and the
// collapse buttons; documents from the local service's room.
class tst_CDocumentWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formKeepsAGivenObjectName();
    void formPlacesThePromotedWidgets_data();
    void formPlacesThePromotedWidgets();
    void constructionShowsTheBoard();
    void refreshIsLockedFor2000ms();
    void slidesTwiceWireTheOverlayOnce();
    void showPaintWidgetFollowsTheView();
    void overlayPlacedOnlyByWholeRectangles_data();
    void overlayPlacedOnlyByWholeRectangles();
    void bitrate_data();
    void bitrate();
    void bitrateAskedOnEveryTrigger();
    void sideSourceKindDrivesTheCameraButton_data();
    void sideSourceKindDrivesTheCameraButton();
    void cameraButtonHidesTheCamera();
    void activatedCameraFitsTheScreen_data();
    void activatedCameraFitsTheScreen();
    void documentTips_data();
    void documentTips();
    void channelStateLocksTheControls();
    void clearingEveryDrawing_data();
    void clearingEveryDrawing();
    void collapseButtons();
    void middleResizeMovesTheTip();
    void keyPressesAreSwallowed();

private:
    // Searches all descendants by object name; the result is nullptr when the name is missing or
    // the widget is of another type.
    template <typename T>
    T *child(const char *name) const
    {
        return m_area->findChild<T *>(QLatin1String(name));
    }
    VelaRunoDocTableView *docList() const { return child<VelaRunoDocTableView>("docListWidget"); }
    VelaRunoDocControls *toolBar() const { return child<VelaRunoDocControls>("docControlsWidget"); }
    PlotView *board() const { return child<PlotView>("plotGraphicsView"); }
    flashViewWidget *slideView() const { return child<flashViewWidget>("docViewWidget"); }
    QStackedWidget *stack() const { return child<QStackedWidget>("docViewStackWidget"); }
    // Found by type rather than by name, taking the first VelaRunoPaintWidget under the area.
    VelaRunoPaintWidget *overlay() const { return m_area->findChild<VelaRunoPaintWidget *>(); }
    // The camera button, named "video" by the area.
    QToolButton *cameraButton() const { return child<QToolButton>("video"); }

    // Refreshes the list and waits until the room's three documents are
    // listed, the picture and the slides with their first page downloaded.
    bool listRoomDocuments();
    // Scans the list rows for a display name and returns nullptr when it is not listed.
    VelaRunoDocObject *document(const QString &name) const;
    // Clicks the document's row, as the presenter does.
    void open(const QString &name);
    // Opens the document and waits until its first page is shown.
    bool openAndShow(const QString &name);
    // Counts the requests that the local service recorded for the path /servlet/docs.
    int docListRequests() const;

    // The data directory and the service live for the whole run, while m_area is rebuilt in init
    // and deleted in cleanup.
    TestDataDir m_data;
    LocalService m_service;
    CDocumentWidget *m_area = nullptr;
    // These recorders are subscribed once in initTestCase and emptied in init, so each test sees
    // only its own posts.
    BusRecorder m_zoom;
    BusRecorder m_videoChanged;
    BusRecorder m_network;
};

void tst_CDocumentWidget::initTestCase()
{
    QVERIFY(m_data.isValid());
    // The service is started and its addresses exported before init builds any area, because the
    // area's document list requests its documents from that service.
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    QVERIFY(CBroadcastEngine::instance());
    // Registering the enum lets signals that carry it be queued or recorded by QSignalSpy.
    qRegisterMetaType<ENUM_VELARUNODOCOBJECTSTATUS>();
    FlashControl::setInstalled(true);
    GEosSubscribe("setZoomWidgetVisible", &m_zoom, SLOT(onPost(const QVariantList &)));
    GEosSubscribe("VideoChanged", &m_videoChanged, SLOT(onPost(const QVariantList &)));
    GEosSubscribe("showPushNetworkMsg", &m_network, SLOT(onPost(const QVariantList &)));
}

void tst_CDocumentWidget::init()
{
    setRoom();
    // The scene is reset and the output set to 1280x720 each time, which the bitrate rows rely on:
    // the 720 camera row expects "20".
    EngineCalls::resetScene();
    engine()->setOutputResolution(1280, 720);
    m_zoom.posts.clear();
    m_videoChanged.posts.clear();
    m_network.posts.clear();
    // The area is built after the recorders are cleared, so its construction-time posts are
    // caught; constructionShowsTheBoard reads the first zoom post.
    m_area = new CDocumentWidget;
    // The collapse-button geometries checked later depend on this size and on the area being
    // shown.
    m_area->resize(1280, 860);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area));
}

void tst_CDocumentWidget::cleanup()
{
    delete m_area;
    m_area = nullptr;
    // Flushing deferred deletes removes anything scheduled with deleteLater before the next init
    // builds a new area.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The service's documents are reset, so every test starts from the same listed room documents.
    m_service.post(QStringLiteral("/_test/documents/reset"), "{}");
}

bool tst_CDocumentWidget::listRoomDocuments()
{
    docList()->refreshDocList();
    // Waits up to 20000 ms. The picture and the slides need a ready first page and READY status,
    // while the PDF only needs to be listed.
    return QTest::qWaitFor(
        [this] {
            VelaRunoDocObject *picture = document(kPicture);
            VelaRunoDocObject *slides = document(kSlides);
            return picture && slides && document(kPdf) && docList()->isFirstPageReady(picture)
                   && docList()->isFirstPageReady(slides)
                   && picture->getDocViewStatus() == VELARUNODOCOBJECTSTATUS_READY
                   && slides->getDocViewStatus() == VELARUNODOCOBJECTSTATUS_READY;
        },
        20000);
}

VelaRunoDocObject *tst_CDocumentWidget::document(const QString &name) const
{
    for (int row = 0; row < docList()->table()->rowCount(); ++row) {
        // Returns the first row whose document has this display name.
        if (VelaRunoDocObject *doc = docList()->docAt(row); doc && doc->displayName() == name)
            return doc;
    }
    return nullptr;
}

void tst_CDocumentWidget::open(const QString &name)
{
    QTableWidget *table = docList()->table();
    for (int row = 0; row < table->rowCount(); ++row) {
        // Emits itemClicked for column 0 of every matching row instead of clicking with the mouse,
        // so no hit-testing or scrolling is involved.
        if (VelaRunoDocObject *doc = docList()->docAt(row); doc && doc->displayName() == name)
            emit table->itemClicked(table->item(row, 0));
    }
}

bool tst_CDocumentWidget::openAndShow(const QString &name)
{
    open(name);
    VelaRunoDocObjectPage *first = document(name)->content()->pages().value(0);
    // A document with no pages yields nullptr from value(0) and fails here.
    if (!first)
        return false;
    // useSDK documents show in the slide view with the overlay on the same page, while the others
    // show on the board. Each wait uses qWaitFor's default timeout.
    if (document(name)->useSDK())
        return QTest::qWaitFor([&] { return slideView()->page() == first && overlay()->page() == first; });
    return QTest::qWaitFor([&] { return board()->shownPage() == first; });
}

int tst_CDocumentWidget::docListRequests() const
{
    int count = 0;
    // The service answers with a JSON array of request records, each with a "path".
    for (const QJsonValue &request : m_service.get(QStringLiteral("/_test/requests")).array()) {
        if (request[QStringLiteral("path")].toString() == QLatin1String("/servlet/docs"))
            ++count;
    }
    return count;
}

// The form sets its object name only on a widget that has none.
void tst_CDocumentWidget::formKeepsAGivenObjectName()
{
    QWidget named;
    named.setObjectName(QStringLiteral("documentWidget"));
    Ui::CDocumentWidget form;
    // setupUi leaves an existing object name alone; the unnamed widget below gets the class name
    // instead.
    form.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("documentWidget"));
    // The current page is Widget_Pixmap even though index 0 holds flashAreaWidget, so the form
    // opens on a page other than the first.
    QCOMPARE(form.docViewStackWidget->currentWidget(), form.Widget_Pixmap);
    QCOMPARE(form.docViewStackWidget->widget(0), form.flashAreaWidget);
    QCOMPARE(form.streamButton2->text(), QStringLiteral("上课"));
    QCOMPARE(form.streamButton2->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    QWidget unnamed;
    Ui::CDocumentWidget other;
    other.setupUi(&unnamed);
    QCOMPARE(unnamed.objectName(), QStringLiteral("CDocumentWidget"));
    QCOMPARE(m_area->objectName(), QStringLiteral("CDocumentWidget"));
}

void tst_CDocumentWidget::formPlacesThePromotedWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");

    // big is QWIDGETSIZE_MAX, the default maximum. A row using it means no maximum was set in that
    // direction, while rows with equal minimum and maximum are fixed sizes.
    const int big = 16777215;
    QTest::newRow("preview") << "liveWidget" << "CPreviewWithSwapButton" << "widget_15" << QSize(240, 192)
                             << QSize(240, 192);
    QTest::newRow("record") << "recordButton" << "CRecordButton" << "widget_4" << QSize(60, 24) << QSize(60, 24);
    QTest::newRow("publish") << "streamButton2" << "CPublishButton" << "widget_4" << QSize(60, 24)
                             << QSize(60, 24);
    QTest::newRow("side source") << "pushButton_more" << "QPushButton" << "widget_4" << QSize(80, 24)
                                 << QSize(80, 24);
    QTest::newRow("add") << "addDocBtn" << "VelaRunoChangeIconButton" << "widget_6" << QSize(0, 0)
                         << QSize(big, big);
    QTest::newRow("list") << "docListWidget" << "VelaRunoDocTableView" << "widget_15" << QSize(300, 0)
                          << QSize(300, big);
    QTest::newRow("volume") << "widget_5" << "VolumeWidget" << "frame" << QSize(0, 0) << QSize(big, big);
    QTest::newRow("camera") << "video" << "QToolButton" << "frame" << QSize(20, 20) << QSize(20, 20);
    QTest::newRow("turn page") << "widget_resizeEvent" << "velarunoTurnPage" << "docMiddleWidget" << QSize(0, 0)
                               << QSize(big, big);
    QTest::newRow("slide view") << "docViewWidget" << "flashViewWidget" << "flashContent" << QSize(0, 0)
                                << QSize(big, big);
    QTest::newRow("board view") << "plotGraphicsView" << "PlotView" << "parentWidget" << QSize(0, 0)
                                << QSize(big, big);
    QTest::newRow("tool bar") << "docControlsWidget" << "VelaRunoDocControls" << "docMiddleWidget"
                              << QSize(0, 40) << QSize(big, 40);
    QTest::newRow("page strip") << "docPagesWidget" << "VelaRunoDocPagesView" << "controlWidget" << QSize(0, 90)
                                << QSize(big, 130);
    QTest::newRow("whiteboard button") << "whiteBoardBtn" << "QPushButton" << "controlWidget" << QSize(120, 90)
                                       << QSize(120, 90);
    QTest::newRow("left column") << "widget_15" << "QWidget" << "CDocumentWidget" << QSize(240, 0)
                                 << QSize(240, big);
    QTest::newRow("bottom bar") << "frame" << "QFrame" << "widget_15" << QSize(240, 40) << QSize(240, 40);
}

// Each widget of the form is of its class, in its place, at its size.
void tst_CDocumentWidget::formPlacesThePromotedWidgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);

    QWidget *widget = m_area->findChild<QWidget *>(name);
    QVERIFY(widget);
    // The class name must match exactly, so a widget built as its base class instead of its
    // promoted class fails here.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QWidget *parent = widget->parentWidget();
    // The named parent may be any ancestor; the walk climbs until the names match and ends at
    // nullptr if none does.
    while (parent && parent->objectName() != parentName)
        parent = parent->parentWidget();
    QVERIFY2(parent, qPrintable(parentName));
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumSize(), maximum);
}

// At construction the board is in front and the tool bar drives it; the
// form's own page-turn columns, the whiteboard button and the strip's scroll
// bar are hidden; the texts are the form's.
void tst_CDocumentWidget::constructionShowsTheBoard()
{
    QCOMPARE(stack()->currentWidget(), child<QWidget>("Widget_Pixmap"));
    // The area's first post on this channel, during construction, must be true.
    QVERIFY(!m_zoom.posts.isEmpty());
    QCOMPARE(m_zoom.posts.first(), QVariantList{true});
    QVERIFY(overlay());
    QVERIFY(overlay()->isHidden());
    // The overlay is a separate Tool window that stays hidden until slides are in front.
    QVERIFY(overlay()->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(child<VelaRunoDocPagesView>("docPagesWidget")->pageSwitch(), static_cast<IDocPageSwitch *>(board()));

    // The whiteboard opens on the board, which the tool bar then reaches.
    QTRY_VERIFY(board()->shownPage());
    // The tool bar reaches the board only: the board takes the rectangle mode while the overlay
    // keeps the pen.
    emit toolBar()->paintInputModel(INPUT_RECT);
    QCOMPARE(board()->currentInputMode(), int(INPUT_RECT));
    QCOMPARE(overlay()->inputMode(), INPUT_PEN);
    const int zoom = board()->currentZoomLevel();
    emit toolBar()->signalZoomCommand(ZOOM_IN);
    // Only checks that the level changed, not which way.
    QVERIFY(board()->currentZoomLevel() != zoom);

    for (const char *hidden : {"widget_2", "widget_3", "whiteBoardBtn", "docPagesViewHorizontalScrollBar"})
        QVERIFY2(child<QWidget>(hidden)->isHidden(), hidden);
    QCOMPARE(cameraButton()->objectName(), QStringLiteral("video"));
    QVERIFY(cameraButton()->isCheckable());
    QCOMPARE(child<QPushButton>("pushButton_more")->text(), QStringLiteral("摄像头"));
    QCOMPARE(child<QLabel>("label_4")->text(), QStringLiteral("文档"));
    QCOMPARE(child<QToolButton>("addDocBtn")->toolTip(), QStringLiteral("添加文档"));
    QCOMPARE(child<QToolButton>("refreshBtn")->toolTip(), QStringLiteral("刷新列表"));
    // The right page button sits between two stretches.
    auto *layout = qobject_cast<QBoxLayout *>(child<QWidget>("widget_3")->layout());
    // Three items with the button at index 1 means stretch, button, stretch.
    QCOMPARE(layout->count(), 3);
    QCOMPARE(layout->itemAt(1)->widget(), child<QWidget>("pushButton_right"));
}

// A second click within 2000 ms finds the button disabled and refreshes nothing.
void tst_CDocumentWidget::refreshIsLockedFor2000ms()
{
    auto *refresh = child<QToolButton>("refreshBtn");
    // Clearing the service's request log makes the counts start at zero.
    m_service.post(QStringLiteral("/_test/requests/reset"), "{}");
    refresh->click();
    // The count is read straight after the click, with no wait.
    QCOMPARE(docListRequests(), 1);
    QVERIFY(!refresh->isEnabled());
    refresh->click();
    QCOMPARE(docListRequests(), 1);
    // The button has up to 5000 ms to become enabled again.
    QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled(), 5000);
    refresh->click();
    QCOMPARE(docListRequests(), 2);
}

// Slides opened twice: every tool bar signal reaches the overlay once and
// the board not at all; a picture opened next gives the tool bar back to
// the board and hides the overlay.
void tst_CDocumentWidget::slidesTwiceWireTheOverlayOnce()
{
    QVERIFY(listRoomDocuments());
    QVERIFY(openAndShow(kSlides));
    // Opening the same slides again must not connect the tool bar a second time; duplicate
    // connections would make each undo, redo or clean below act twice.
    open(kSlides);
    QCOMPARE(stack()->currentWidget(), child<QWidget>("flashAreaWidget"));
    QCOMPARE(m_zoom.posts.last(), QVariantList{false});
    QVERIFY(overlay()->isVisible());
    QCOMPARE(child<VelaRunoDocPagesView>("docPagesWidget")->pageSwitch(),
             static_cast<IDocPageSwitch *>(slideView()));

    VelaRunoDocObjectPage *slide = overlay()->page();
    QVERIFY(slide->isUseSDK());
    const QSize size(400, 300);
    slide->drawLines({QPoint(10, 10), QPoint(50, 50)}, size, 2, Qt::red);
    slide->drawLines({QPoint(60, 60), QPoint(90, 20)}, size, 2, Qt::red);
    // Two strokes give two done records, so undo and redo have something to move.
    QCOMPARE(slide->doneRecords().size(), 2);

    const int boardMode = board()->currentInputMode();
    const int boardZoom = board()->currentZoomLevel();
    // The recorder is created after the strokes, so it sees only sends caused by the tool bar
    // signals.
    SendRecorder sends;
    emit toolBar()->sigCancelLast();
    // Undo sends a type 1 draw and leaves one record, redo sends type 2 and restores two, and
    // clean sends type 0 and empties them.
    QCOMPARE(sendNames(sends), QStringList{"draw 1"});
    QCOMPARE(slide->doneRecords().size(), 1);
    emit toolBar()->sigRedoLast();
    QCOMPARE(sendNames(sends), (QStringList{"draw 1", "draw 2"}));
    QCOMPARE(slide->doneRecords().size(), 2);
    emit toolBar()->sigClean();
    QCOMPARE(sendNames(sends), (QStringList{"draw 1", "draw 2", "draw 0"}));
    QVERIFY(slide->doneRecords().isEmpty());

    emit toolBar()->paintInputModel(INPUT_LINE);
    emit toolBar()->lineSize(6);
    emit toolBar()->paintPenSize(24);
    emit toolBar()->paintColorSize(QColor(QStringLiteral("#00ff00")));
    emit toolBar()->signalZoomCommand(ZOOM_IN);
    QCOMPARE(overlay()->inputMode(), INPUT_LINE);
    QCOMPARE(overlay()->lineSize(), 6);
    // The pen size signal shows up as the overlay's textSize.
    QCOMPARE(overlay()->textSize(), 24);
    QCOMPARE(overlay()->penColor(), QColor(QStringLiteral("#00ff00")));
    // The board keeps its earlier mode and zoom, so these signals went to the overlay alone.
    QCOMPARE(board()->currentInputMode(), boardMode);
    QCOMPARE(board()->currentZoomLevel(), boardZoom);
    // The slide view's fit reaches the overlay.
    emit slideView()->scaleFactorChange(1.5f);
    QCOMPARE(overlay()->scaleFactor(), 1.5f);

    QVERIFY(openAndShow(kPicture));
    QCOMPARE(stack()->currentWidget(), child<QWidget>("Widget_Pixmap"));
    QVERIFY(overlay()->isHidden());
    QCOMPARE(m_zoom.posts.last(), QVariantList{true});
    QCOMPARE(child<VelaRunoDocPagesView>("docPagesWidget")->pageSwitch(), static_cast<IDocPageSwitch *>(board()));
    emit toolBar()->paintInputModel(INPUT_ELLIPSE);
    QCOMPARE(board()->currentInputMode(), int(INPUT_ELLIPSE));
    // After the picture opens, the overlay keeps INPUT_LINE and, below, 1.5: both its tool bar and
    // slide-view links were cut.
    QCOMPARE(overlay()->inputMode(), INPUT_LINE);
    emit slideView()->scaleFactorChange(2.0f);
    QCOMPARE(overlay()->scaleFactor(), 1.5f);
    slide->drawLines({QPoint(10, 10), QPoint(50, 50)}, size, 2, Qt::red);
    emit toolBar()->sigClean();
    emit toolBar()->sigCancelLast();
    // A fresh stroke on the slide page survives clean and undo from the tool bar, so the old page
    // no longer reacts to it.
    QCOMPARE(slide->doneRecords().size(), 1);
}

// "showPaintWidget" shows the overlay only while slides are in front.
void tst_CDocumentWidget::showPaintWidgetFollowsTheView()
{
    GEosNotify("showPaintWidget", QVariantList{true});
    // Before any slides are open, even true leaves the overlay hidden.
    QVERIFY(overlay()->isHidden());

    QVERIFY(listRoomDocuments());
    QVERIFY(openAndShow(kSlides));
    QVERIFY(overlay()->isVisible());
    // An empty payload changes nothing.
    GEosNotify("showPaintWidget", QVariantList());
    QVERIFY(overlay()->isVisible());
    GEosNotify("showPaintWidget", QVariantList{false});
    QVERIFY(overlay()->isHidden());
    GEosNotify("showPaintWidget", QVariantList{true});
    QVERIFY(overlay()->isVisible());
}

void tst_CDocumentWidget::overlayPlacedOnlyByWholeRectangles_data()
{
    QTest::addColumn<bool>("slides");
    QTest::addColumn<QVariantList>("payload");
    QTest::addColumn<bool>("placed");

    QTest::newRow("slides, four values") << true << QVariantList{110, 120, 300, 200} << true;
    QTest::newRow("slides, three values") << true << QVariantList{110, 120, 300} << false;
    QTest::newRow("slides, nothing") << true << QVariantList() << false;
    QTest::newRow("picture, four values") << false << QVariantList{110, 120, 300, 200} << false;
}

// Only a whole rectangle places the overlay, and only while slides are open.
void tst_CDocumentWidget::overlayPlacedOnlyByWholeRectangles()
{
    QFETCH(bool, slides);
    QFETCH(QVariantList, payload);
    QFETCH(bool, placed);

    QVERIFY(listRoomDocuments());
    QVERIFY(openAndShow(slides ? kSlides : kPicture));
    // A known starting geometry makes the not-placed rows detectable.
    overlay()->setGeometry(5, 6, 70, 80);
    GEosNotify("refreshDocWidgetPos", payload);
    QCOMPARE(overlay()->geometry(), placed ? QRect(110, 120, 300, 200) : QRect(5, 6, 70, 80));
}

void tst_CDocumentWidget::bitrate_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("coHost");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("limit");

    const int camera = Vela::SourceCamera;
    // "800" is the room bitrate that setRoom sets. The checked camera rows expect height divided
    // by 36 with the remainder dropped: 720 gives 20, 1080 gives 30, and 1079 gives 29.
    QTest::newRow("camera button unchecked") << false << camera << QString() << 720 << "800";
    QTest::newRow("checked, 720") << true << camera << QString() << 720 << "20";
    QTest::newRow("checked, 1080") << true << camera << QString() << 1080 << "30";
    QTest::newRow("checked, 1079 truncates") << true << camera << QString() << 1079 << "29";
    QTest::newRow("checked, with a co-host") << true << camera << "viewer-7" << 720 << "800";
    QTest::newRow("checked, desktop side source") << true << int(Vela::SourceMonitor) << QString() << 720 << "800";
}

// The limit follows the output height only for a shown camera side source
// without a co-host; otherwise the room's bitrate.
void tst_CDocumentWidget::bitrate()
{
    QFETCH(bool, checked);
    QFETCH(int, kind);
    QFETCH(QString, coHost);
    QFETCH(int, height);
    QFETCH(QString, limit);

    // Camera rows switch to a source named "vedio", the others to "desktopCapture".
    m_area->sourceManager.switchSource(Vela::VelaSourceType(kind),
                                       kind == Vela::SourceCamera ? QStringLiteral("vedio")
                                                                  : QStringLiteral("desktopCapture"),
                                       false);
    cameraButton()->setChecked(checked);
    CRoomInfo::instance()->setCoHostPeerId(coHost);
    // Width follows 16:9 in integer arithmetic: 720 gives 1280, and 1079 gives 17264 / 9,
    // truncated to 1918.
    engine()->setOutputResolution(height * 16 / 9, height);
    // Clearing the recorded calls leaves only the call caused by the notify below.
    VelaEngine2Control::clearCalls(engine());
    GEosNotify("udpateMaxVideoBitrate", QVariantList());
    // The engine receives the limit as a string, and exactly one call is expected.
    QCOMPARE(EngineCalls::named("getVideoBitrateLimit"), QStringList{limit});
}

// The settings change, the bitrate channel and every side-source switch
// ask the engine once each.
void tst_CDocumentWidget::bitrateAskedOnEveryTrigger()
{
    VelaEngine2Control::clearCalls(engine());
    GEosNotify("changeSettings", QVariantList());
    // The counts add up across the three triggers because calls are cleared only once.
    QCOMPARE(EngineCalls::named("getVideoBitrateLimit").size(), 1);
    GEosNotify("udpateMaxVideoBitrate", QVariantList());
    QCOMPARE(EngineCalls::named("getVideoBitrateLimit").size(), 2);
    m_area->sourceManager.switchSource(Vela::SourceCamera, QStringLiteral("vedio"), false);
    QCOMPARE(EngineCalls::named("getVideoBitrateLimit").size(), 3);
}

void tst_CDocumentWidget::sideSourceKindDrivesTheCameraButton_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("camera") << int(Vela::SourceCamera) << "vedio" << true;
    QTest::newRow("desktop") << int(Vela::SourceMonitor) << "desktopCapture" << false;
    QTest::newRow("picture") << int(Vela::SourcePicture) << "ImageInput" << false;
    QTest::newRow("area") << int(Vela::SourceArea) << "areaCapture" << false;
}

// The camera button works only for a camera side source, which starts
// shown; the side-source button names the source.
void tst_CDocumentWidget::sideSourceKindDrivesTheCameraButton()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, enabled);

    // The button is checked first, so the camera row can show that a camera switch unchecks it.
    cameraButton()->setChecked(true);
    emit m_area->sourceManager.docSourceChange(Vela::VelaSourceType(kind), name);
    QCOMPARE(cameraButton()->isEnabled(), enabled);
    if (enabled)
        QVERIFY(!cameraButton()->isChecked());
    // The side-source button's text becomes the source's name in every row.
    QCOMPARE(child<QPushButton>("pushButton_more")->text(), name);
}

// A click hides the camera, tells the window and asks the bitrate; a second
// click brings the camera back.
void tst_CDocumentWidget::cameraButtonHidesTheCamera()
{
    m_area->sourceManager.switchSource(Vela::SourceCamera, QStringLiteral("vedio"), false);
    QVERIFY(engine()->isSourceVisible("vedio"));
    // Only calls from the clicks below are recorded.
    VelaEngine2Control::clearCalls(engine());

    cameraButton()->click();
    QVERIFY(!engine()->isSourceVisible("vedio"));
    QCOMPARE(m_videoChanged.posts, QList<QVariantList>{QVariantList{true}});
    // After the first click the button is checked, which gives the height-based 20 at 720; the
    // second click brings back the room's 800.
    QCOMPARE(EngineCalls::named("getVideoBitrateLimit"), QStringList{"20"});

    cameraButton()->click();
    QVERIFY(engine()->isSourceVisible("vedio"));
    QCOMPARE(m_videoChanged.posts.last(), QVariantList{false});
    QCOMPARE(EngineCalls::named("getVideoBitrateLimit"), (QStringList{"20", "800"}));
}

void tst_CDocumentWidget::activatedCameraFitsTheScreen_data()
{
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("layoutScene");
    QTest::addColumn<bool>("fitted");

    QTest::newRow("document layout, side camera") << true << int(Vela::SourceCamera) << true << true;
    QTest::newRow("document layout, scene camera") << true << int(Vela::SourceCamera) << false << true;
    QTest::newRow("document layout, picture") << true << int(Vela::SourcePicture) << false << false;
    QTest::newRow("document layout, desktop") << true << int(Vela::SourceMonitor) << true << false;
    QTest::newRow("live layout, camera") << false << int(Vela::SourceCamera) << false << false;
}

// The engine's activation report, raised on its own thread: a camera is
// fitted to the screen in the document layouts only.
void tst_CDocumentWidget::activatedCameraFitsTheScreen()
{
    QFETCH(bool, documentMode);
    QFETCH(int, kind);
    QFETCH(bool, layoutScene);
    QFETCH(bool, fitted);

    // Module 4 is the document layout, and 1 is used for the live-layout row.
    setRoom(false, documentMode ? 4 : 1);
    const char *name = "activated";
    // layoutScene chooses whether the source is added through the template or as a plain source.
    if (layoutScene)
        engine()->addTemplateSource(name, Vela::VelaSourceType(kind));
    else
        engine()->addSource(name, Vela::VelaSourceType(kind));
    VelaEngine2Control::clearCalls(engine());

    QSignalSpy reported(CBroadcastEngine::instance(), &CBroadcastEngine::signalActivateAudioSource);
    VelaEngine2Control::raiseActivateAudioSource(engine(), name);
    // The report is raised on another thread, so the spy's count is awaited rather than read at
    // once.
    QTRY_COMPARE(reported.size(), 1);
    // The area's queued call was posted before the spy heard the report.
    QCoreApplication::processEvents();
    // Only this source's: on a slow machine the layout's own placing of the
    // other sources may come after the calls were cleared.
    QCOMPARE(EngineCalls::named("moveSource").filter(QRegularExpression(QStringLiteral("^activated,"))),
             fitted ? QStringList{"activated,10"} : QStringList());
}

void tst_CDocumentWidget::documentTips_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("tip");

    QTest::newRow("uploading") << int(VELARUNODOCOBJECTSTATUS_UPLOADING) << "doc is uploading";
    QTest::newRow("converting") << int(VELARUNODOCOBJECTSTATUS_CONVERTING) << "doc is posting";
    QTest::newRow("ready") << int(VELARUNODOCOBJECTSTATUS_READY) << QString();
    QTest::newRow("failed") << int(VELARUNODOCOBJECTSTATUS_FAILED) << QString();
}

// An uploading or converting document clicked in the list: the main
// window's floating tip says so; other states show nothing.
void tst_CDocumentWidget::documentTips()
{
    QFETCH(int, status);
    QFETCH(QString, tip);

    // MainWindow builds its own area, so the fixture's area is deleted; cleanup then deletes a
    // null pointer.
    delete m_area;
    m_area = nullptr;
    {
        // The window is scoped so it is destroyed before the room's main-window pointer is reset
        // below.
        MainWindow window;
        auto *area = window.findChild<CDocumentWidget *>();
        QVERIFY(area);
        auto *notice = window.findChild<CSuspensionWidget *>();
        QVERIFY(notice);
        QVERIFY(notice->isHidden());
        emit area->findChild<VelaRunoDocTableView *>()->sigOperateDocTip(ENUM_VELARUNODOCOBJECTSTATUS(status));
        // The notice is visible exactly when the row expects a tip.
        QCOMPARE(!notice->isHidden(), !tip.isEmpty());
        if (!tip.isEmpty())
            QCOMPARE(notice->findChild<QLabel *>()->text(), tip);
    }
    // The room's main-window pointer is set to null so it does not outlive the destroyed window in
    // later tests.
    CRoomInfo::instance()->setMainWindow(nullptr);
}

// While the channel is down the page, list and tool controls are locked,
// the window shows its network notice and keeps it when publishing stops.
void tst_CDocumentWidget::channelStateLocksTheControls()
{
    const QStringList locked{"docControlsWidget", "docPagesWidget", "docListWidget", "pushButton_left",
                             "pushButton_right"};
    VelaRunoMessage *hub = VelaRunoMessage::instance();
    // The flag is set first so the test can see the disconnect clear it and the reconnect set it
    // again.
    CRoomInfo::instance()->setHideSuspensionOnStop(true);
    emit hub->sigSocketIODisconnected();
    for (const QString &name : locked)
        QVERIFY2(!m_area->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    QCOMPARE(m_network.posts, QList<QVariantList>{QVariantList{true}});
    QVERIFY(!CRoomInfo::instance()->hideSuspensionOnStop());
    // Adding documents stays possible while the channel is down.
    QVERIFY(child<QWidget>("addDocBtn")->isEnabled());

    emit hub->sigSocketIOConnected();
    for (const QString &name : locked)
        QVERIFY2(m_area->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    QCOMPARE(m_network.posts.last(), QVariantList{false});
    QVERIFY(CRoomInfo::instance()->hideSuspensionOnStop());
}

void tst_CDocumentWidget::clearingEveryDrawing_data()
{
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("slides");

    QTest::newRow("open-host room, board") << true << false;
    QTest::newRow("open-host room, slides") << true << true;
    QTest::newRow("plain room, board") << false << false;
    QTest::newRow("plain room, slides") << false << true;
}

// "clearDocPaintInfo": in an open-host room every document and the
// whiteboard tell the room to clear; every drawing record goes; the shown
// page sends its clear-all, clear-page and page change, and slides reload.
void tst_CDocumentWidget::clearingEveryDrawing()
{
    QFETCH(bool, openHost);
    QFETCH(bool, slides);

    QVERIFY(listRoomDocuments());
    QVERIFY(openAndShow(slides ? kSlides : kPicture));
    // The room changes after the document opens, so opening always happens in a plain room and
    // openHost affects only the clearing.
    setRoom(openHost);

    VelaRunoWhiteBoardDocObject *whiteBoard = docList()->whiteBoard();
    // One first page each from the picture, the slides and the whiteboard, all drawn on below.
    QList<VelaRunoDocObjectPage *> drawnOn{document(kPicture)->content()->pages().first(),
                                            document(kSlides)->content()->pages().first(),
                                            whiteBoard->content()->pages().first()};
    for (VelaRunoDocObjectPage *page : drawnOn) {
        page->drawLines({QPoint(10, 10), QPoint(40, 40)}, QSize(400, 300), 2, Qt::blue);
        page->drawLines({QPoint(20, 10), QPoint(40, 90)}, QSize(400, 300), 2, Qt::blue);
        QCOMPARE(page->doneRecords().size(), 2);
    }
    // Slide pages keep what was undone apart.
    drawnOn.at(1)->undo();
    QCOMPARE(drawnOn.at(1)->undoneRecords().size(), 1);
    // The last player control created is taken as the slides' player, and its call log is cleared
    // so only the clear's calls remain.
    QAxWidget *player = FlashControl::controls().last();
    FlashControl::clearCalls(player);

    SendRecorder sends;
    GEosNotify("clearDocPaintInfo", QVariantList{QStringLiteral("ignored")});

    QStringList expected;
    QStringList clearedIds;
    if (openHost) {
        // In an open-host room, one type 7 draw is expected for each list row after the first,
        // then one for the whiteboard.
        for (int row = 1; row < docList()->table()->rowCount(); ++row) {
            expected << QStringLiteral("draw 7");
            clearedIds << docList()->docAt(row)->docId();
        }
        expected << QStringLiteral("draw 7");
        clearedIds << whiteBoard->docId();
    }
    // The shown page then sends type 8, type 0 and a page change, in that order.
    expected << QStringLiteral("draw 8") << QStringLiteral("draw 0") << QStringLiteral("page_change");
    QCOMPARE(sendNames(sends), expected);
    QStringList sentIds;
    for (const SendRecorder::Send &s : sends.named(QStringLiteral("draw"))) {
        const QJsonObject data = json(s.payload)["value"]["data"].toObject();
        if (data[QStringLiteral("type")].toInt() == 7)
            sentIds << data[QStringLiteral("docid")].toString();
    }
    // The ids are sorted before comparing because the test does not fix the order of the type 7
    // sends.
    std::sort(sentIds.begin(), sentIds.end());
    std::sort(clearedIds.begin(), clearedIds.end());
    QCOMPARE(sentIds, clearedIds);

    for (VelaRunoDocObjectPage *page : drawnOn) {
        QVERIFY(page->doneRecords().isEmpty());
        QVERIFY(page->undoneRecords().isEmpty());
    }
    QStringList playerCalls;
    for (const FlashControl::Call &call : FlashControl::calls(player))
        playerCalls << call.name;
    // The player gets a "clear" call only when slides are the shown document.
    QCOMPARE(playerCalls.contains(QStringLiteral("clear")), slides);
}

// The left button folds the column and moves to the edge; the right one
// folds the window's panel and comes back at the right edge 1 ms later;
// pointer entries show and hide them.
void tst_CDocumentWidget::collapseButtons()
{
    {
        // A fresh area that is never shown gives the geometry set at construction.
        CDocumentWidget fresh;
        const QList<QPushButton *> buttons = areaCollapseButtons(&fresh);
        QVERIFY(buttons.at(0) && buttons.at(1));
        // The left button sits at x 241, past the 240-wide column, and the right one sits
        // docViewWidget's width plus 227 from the left.
        QCOMPARE(buttons.at(0)->geometry(), QRect(241, 20, 14, 46));
        QCOMPARE(buttons.at(1)->geometry(),
                 QRect(fresh.findChild<QWidget *>(QStringLiteral("docViewWidget"))->width() + 227, 20, 16, 46));
        QVERIFY(buttons.at(0)->isHidden() && buttons.at(1)->isHidden());
        QVERIFY(buttons.at(0)->isCheckable() && buttons.at(1)->isCheckable());
    }
    const QList<QPushButton *> buttons = areaCollapseButtons(m_area);
    QPushButton *left = buttons.at(0);
    QPushButton *right = buttons.at(1);
    QWidget *column = child<QWidget>("widget_15");
    QWidget *pages = child<QWidget>("widget_resizeEvent");
    // Flushing layout requests lets the layouts react to the hidden column before geometries are
    // read.
    auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };

    QSignalSpy folded(m_area, &CDocumentWidget::visibleWidgetRight);
    right->click();
    // Folding the right side announces false once.
    QCOMPARE(folded.size(), 1);
    QCOMPARE(folded.first().first().toBool(), false);
    QVERIFY(right->isHidden());
    // The right button is hidden at first and then reappears, so the wait is needed; at width 1280
    // it lands at x 1263.
    QTRY_VERIFY(!right->isHidden());
    QCOMPARE(right->geometry(), QRect(m_area->width() - 17, 20, 16, 46));

    m_area->setRightCollapseButton(true, false);
    QCOMPARE(right->geometry(), QRect(214 + pages->width() + 11, 20, 16, 46));
    GEosNotify("showMax", QVariantList());
    // showMax moves the right button one pixel further, from +11 to +12.
    QCOMPARE(right->geometry(), QRect(214 + pages->width() + 12, 20, 16, 46));

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(child<QWidget>("liveWidget"), &enter);
    // Entering the preview shows the left button; entering the page stack then hides both buttons.
    QVERIFY(!left->isHidden());
    QCOMPARE(left->geometry(), QRect(241, 20, 14, 46));
    QCoreApplication::sendEvent(stack(), &enter);
    QVERIFY(left->isHidden());
    QVERIFY(right->isHidden());
    // With its second argument true, entering the stack shows the right button; both arguments
    // false hide it.
    m_area->setRightCollapseButton(true, true);
    QCoreApplication::sendEvent(stack(), &enter);
    QVERIFY(!right->isHidden());
    m_area->setRightCollapseButton(false, false);
    QVERIFY(right->isHidden());

    left->click();
    QVERIFY(column->isHidden());
    // With the column folded, the left button moves to x 1.
    QCOMPARE(left->geometry(), QRect(1, 20, 14, 46));
    QVERIFY(!left->isHidden());
    settle();
    m_area->setRightCollapseButton(true, false);
    // With the column folded the right button sits 17 pixels in from the pages' right edge, and
    // showMax no longer shifts it.
    QCOMPARE(right->geometry(), QRect(pages->width() - 17, 20, 16, 46));
    GEosNotify("showMax", QVariantList());
    QCOMPARE(right->geometry(), QRect(pages->width() - 17, 20, 16, 46));
    // The preview is hidden with its column: no entry rule applies.
    QCoreApplication::sendEvent(stack(), &enter);
    QVERIFY(!left->isHidden());

    left->click();
    QVERIFY(!column->isHidden());
    // Unfolding the column hides the left button until the next pointer entry or explicit show.
    QVERIFY(left->isHidden());
    m_area->setCollapseButtonsVisible(true);
    QVERIFY(!left->isHidden() && !right->isHidden());
    m_area->setCollapseButtonsVisible(false);
    QVERIFY(left->isHidden() && right->isHidden());
}

void tst_CDocumentWidget::middleResizeMovesTheTip()
{
    PostCounter moved;
    GEosSubscribe("updateSuspentionWidgetPos", &moved, SLOT(onPost()));
    m_area->resize(m_area->width() + 60, m_area->height());
    // The position post may arrive after the resize is handled, so the test waits for it.
    QTRY_VERIFY(moved.count > 0);
}

// Keys pressed on the area never reach the window around it.
void tst_CDocumentWidget::keyPressesAreSwallowed()
{
    KeySink sink;
    // Placing the area under the sink beside a plain child makes it possible to compare the two
    // paths.
    m_area->setParent(&sink);
    QWidget plain(&sink);
    sink.show();
    m_area->show();
    QTest::keyClick(&plain, Qt::Key_A);
    // A press on the plain child reaches the sink; the area's presses, including Escape, leave the
    // count at 1.
    QCOMPARE(sink.presses, 1);
    QTest::keyClick(m_area, Qt::Key_A);
    QTest::keyClick(m_area, Qt::Key_Escape);
    QCOMPARE(sink.presses, 1);
    // Taking the area out before the stack sink is destroyed stops the sink deleting it; cleanup
    // deletes it instead.
    m_area->setParent(nullptr);
}

// A full application object is needed here because the tests build and show widgets.
QTEST_MAIN(tst_CDocumentWidget)
#include "tst_CDocumentWidget.moc"
