/*
 * Builds and runs the document area. The constructor connects the document list to the page strip
 * and the tool bar to the pages, and subscribes named GEos notices to slots. routeTools connects
 * the drawing tools to either the drawing board or the paint overlay. onDocumentKindChanged
 * switches the stacked view and re-routes the tools each time the list reports a document kind,
 * and the channel's connect and disconnect signals turn the controls on and off. The collapse
 * buttons are placed with fixed coordinates, and the event filter, the click handlers and
 * placeCollapseButtons move them as the pointer and the size change.
 */
#include "CDocumentWidget.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CollapseButton.h"
#include "GEosObserverScheduler.h"
#include "VelaRunoMessage.h"
#include "VelaRunoPaintWidget.h"
#include "VelaRunoWhiteBoardDocObject.h"
#include "ui_CDocumentWidget.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// The tool bar's drawing commands, the same for the board and the overlay.
template <typename Target, typename Mode, typename TextSize, typename LineSize, typename Colour>
QList<QMetaObject::Connection> connectTools(VelaRunoDocControls* toolBar, Target* target, Mode mode,
                                            TextSize textSize, LineSize lineSize, Colour colour)
{
    // Every connection is returned, so routeTools can undo the whole set before it connects the
    // other target.
    return {QObject::connect(toolBar, &VelaRunoDocControls::paintInputModel, target, mode),
            QObject::connect(toolBar, &VelaRunoDocControls::paintPenSize, target, textSize),
            QObject::connect(toolBar, &VelaRunoDocControls::lineSize, target, lineSize),
            QObject::connect(toolBar, &VelaRunoDocControls::paintColorSize, target, colour),
            QObject::connect(toolBar, &VelaRunoDocControls::sigCancelLast, target, &Target::undo),
            QObject::connect(toolBar, &VelaRunoDocControls::sigRedoLast, target, &Target::redo),
            QObject::connect(toolBar, &VelaRunoDocControls::sigClean, target, &Target::clearScreen)};
}

} // namespace

CDocumentWidget::CDocumentWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CDocumentWidget)
{
    // setupUi must run first: every later step reaches its widgets through ui.
    ui->setupUi(this);

    ui->whiteBoardBtn->hide();
    ui->docPagesViewHorizontalScrollBar->hide();
    ui->streamButton2->initButtonStyle();
    // The tool bar's pictures come from its own style sheet: the area's
    // background rule joins it instead of replacing it.
    ui->docControlsWidget->setStyleSheet(ui->docControlsWidget->styleSheet()
                                         + QStringLiteral("\nQWidget{background:#F0F4FF;}"));

    ui->refreshBtn->setIcon(QIcon(QStringLiteral(":/newMac/Resources/newMac/refresh.png")));
    ui->refreshBtn->setNormalIcon(QStringLiteral(":/newMac/Resources/newMac/refresh.png"));
    ui->refreshBtn->setHoverIcon(QStringLiteral(":/newMac/refresh_hover"));
    ui->addDocBtn->setIcon(QIcon(QStringLiteral(":/newMac/Resources/newMac/addDoc.png")));
    ui->addDocBtn->setNormalIcon(QStringLiteral(":/newMac/Resources/newMac/addDoc.png"));
    ui->addDocBtn->setHoverIcon(QStringLiteral(":/newMac/addDoc_hover"));

    // The add button goes straight to the list, without passing through this widget.
    connect(ui->addDocBtn, &QToolButton::clicked, ui->docListWidget, &VelaRunoDocTableView::onAddDocBtnClicked);
    connect(ui->refreshBtn, &QToolButton::clicked, this, &CDocumentWidget::onRefreshClicked);

    VelaRunoDocTableView* docList = ui->docListWidget;
    VelaRunoDocPagesView* pages = ui->docPagesWidget;
    VelaRunoDocControls* toolBar = ui->docControlsWidget;
    connect(docList, &VelaRunoDocTableView::docIsUseSDK, this, &CDocumentWidget::onDocumentKindChanged);
    // Opening a document hands its pages to the page strip, whose page text goes on to the tool
    // bar.
    connect(docList, &VelaRunoDocTableView::sigOpenDoc, pages, &VelaRunoDocPagesView::setPages);
    connect(docList, &VelaRunoDocTableView::sigOperateDocTip, this, &CDocumentWidget::onDocTip);
    connect(pages, &VelaRunoDocPagesView::pageNumberShowText, toolBar, &VelaRunoDocControls::pageNumberLabelShow);
    connect(toolBar, &VelaRunoDocControls::signalPageLeft, pages, &VelaRunoDocPagesView::pageLeft);
    connect(toolBar, &VelaRunoDocControls::signalPageRight, pages, &VelaRunoDocPagesView::pageRight);
    connect(toolBar, &VelaRunoDocControls::sigJumpToPage, pages, &VelaRunoDocPagesView::slotJumpToPage);
    // Each press flips the bottom control bar between hidden and shown.
    connect(toolBar, &VelaRunoDocControls::sigHideOrShowBottomWidget, this,
            [this] { ui->controlWidget->setVisible(ui->controlWidget->isHidden()); });

    ui->toolButton_liveDevice->setObjectName(QStringLiteral("video"));
    // Checkable, because videoBitrateLimit reads its checked state to choose the camera limit.
    ui->toolButton_liveDevice->setCheckable(true);
    connect(ui->toolButton_liveDevice, &QToolButton::clicked, this, &CDocumentWidget::onCameraClicked);
    connect(ui->pushButton_more, &QPushButton::clicked, this, &CDocumentWidget::onSourceMenuClicked);
    connect(&sourceManager, &DocSourceManager::docSourceChange, this, &CDocumentWidget::onSourceChanged);

    // The GEos subscriptions name slots by their signature strings, so these methods must stay
    // declared as slots with the same parameter lists.
    GEosSubscribe("clearDocPaintInfo", this, SLOT(clearAllPaintInfo(QVariantList)));
    GEosSubscribe("changeSettings", this, SLOT(changeSettings()));
    GEosSubscribe("showMax", this, SLOT(slotShowMax()));

    ui->docViewStackWidget->setCurrentWidget(ui->Widget_Pixmap);
    // Emitted before the overlay exists; the board branch of onDocumentKindChanged copes without
    // it and connects the tools to the board from the start.
    emit docList->docIsUseSDK(false);

    // The left button's x of 241 matches the one that placeCollapseButtons and eventFilter use
    // while the column shows.
    leftCollapseButton = createCollapseButton(this, true, QStringLiteral("background:#e7f2fa;border:none;"));
    rightCollapseButton = createCollapseButton(this, false, QStringLiteral("background:transparent;border:none;"));
    leftCollapseButton->setGeometry(241, 20, 14, 46);
    rightCollapseButton->setGeometry(ui->docViewWidget->width() + 227, 20, 16, 46);
    connect(leftCollapseButton, &QPushButton::clicked, this, &CDocumentWidget::onLeftCollapseClicked);
    connect(rightCollapseButton, &QPushButton::clicked, this, &CDocumentWidget::onRightCollapseClicked);
    // The filter shows the left button when the pointer enters the preview and hides the buttons
    // when it enters the page view.
    ui->liveWidget->installEventFilter(this);
    ui->docViewStackWidget->installEventFilter(this);

    // Switching the side source changes which bitrate branch applies, so the limit is recomputed.
    sourceManager.setSourceSwitchedCallback([this] { videoBitrateLimit(); });

    // The page buttons of the form give way to the turn-page overlay's: the
    // right one stays centred for the layouts that show the column.
    ui->verticalLayout_2->insertStretch(0);
    // Index 2 counts the stretch just inserted at 0, so the existing item ends up between two
    // stretches.
    ui->verticalLayout_2->insertStretch(2);
    ui->widget_2->hide();
    ui->widget_3->hide();

    VelaRunoMessage* hub = VelaRunoMessage::instance();
    // Losing the channel locks the document controls, shows the network notice and lets the
    // suspension show on stop; reconnecting reverses all three.
    connect(hub, &VelaRunoMessage::sigSocketIODisconnected, this, [this] {
        setChannelControlsEnabled(false);
        GEosNotify("showPushNetworkMsg", QVariantList{true});
        CRoomInfo::instance()->setHideSuspensionOnStop(false);
    });
    connect(hub, &VelaRunoMessage::sigSocketIOConnected, this, [this] {
        setChannelControlsEnabled(true);
        GEosNotify("showPushNetworkMsg", QVariantList{false});
        CRoomInfo::instance()->setHideSuspensionOnStop(true);
    });

    // Created after the initial board routing and before the subscription that shows and hides it.
    createPaintWidget();

    GEosSubscribe("showPaintWidget", this, SLOT(slotShowPaintWidget(QVariantList)));
    ui->docMiddleWidget->installEventFilter(this);
    GEosSubscribe("udpateMaxVideoBitrate", this, SLOT(videoBitrateLimit()));
    // Queued, so the source is moved from this widget's event loop rather than inside the engine's
    // emission.
    connect(CBroadcastEngine::instance(), &CBroadcastEngine::signalActivateAudioSource, this,
            &CDocumentWidget::slotSourceActivate, Qt::QueuedConnection);
}

CDocumentWidget::~CDocumentWidget()
{
    // Only the form object is deleted here; the widgets parented to this one go with it.
    delete ui;
}

QWidget* CDocumentWidget::previewWidget()
{
    return ui->liveWidget;
}

// The overlay is a child of this widget; paintWidget is a QPointer, so it reads as null once the
// overlay has been destroyed, which the null checks elsewhere rely on.
void CDocumentWidget::createPaintWidget()
{
    paintWidget = new VelaRunoPaintWidget(this);
    paintWidget->hide();
    // A window of its own, so that it can lie over the slide player's window.
    paintWidget->setOverlayMode(true);
}

// For slides, the overlay is recreated if it has gone, attached to the slide view and made the
// tool target, and the zoom control is hidden. For other documents, the board and zoom come back
// and the overlay is hidden.
void CDocumentWidget::onDocumentKindChanged(bool useSdk)
{
    if (useSdk) {
        ui->docViewStackWidget->setCurrentWidget(ui->flashAreaWidget);
        ui->docPagesWidget->setPageSwitch(ui->docViewWidget);
        if (!paintWidget)
            createPaintWidget();
        ui->docViewWidget->setPaintWidget(paintWidget);
        routeTools(true);
        GEosNotify("setZoomWidgetVisible", QVariantList{false});
        // The 1 ms timer sends the page-shift notice after the current event handling has
        // returned.
        QTimer::singleShot(1, this, [this] {
            GEosNotify("showPageShiftBtn", QVariantList{true, QVariant::fromValue<QWidget*>(paintWidget.data())});
        });
        paintWidget->show();
        return;
    }
    ui->docViewStackWidget->setCurrentWidget(ui->Widget_Pixmap);
    ui->docPagesWidget->setPageSwitch(ui->plotGraphicsView);
    routeTools(false);
    if (paintWidget)
        paintWidget->hide();
    GEosNotify("setZoomWidgetVisible", QVariantList{true});
}

// Old tool connections are dropped first, so the tool bar never drives both targets at once.
// Position notices are subscribed again only for the overlay. With no overlay, a request for the
// overlay leaves the tools connected to nothing.
void CDocumentWidget::routeTools(bool toOverlay)
{
    for (const QMetaObject::Connection& connection : qAsConst(toolConnections))
        disconnect(connection);
    toolConnections.clear();
    GEosUnsubscribe("refreshDocWidgetPos", this, SLOT(freshPaintWidget(QVariantList)));
    VelaRunoDocControls* toolBar = ui->docControlsWidget;
    if (!toOverlay) {
        PlotView* board = ui->plotGraphicsView;
        toolConnections = connectTools(toolBar, board, &PlotView::slotDrawModeChange,
                                       &PlotView::slotTextPixelSizeChange, &PlotView::slotPenWidthChange,
                                       &PlotView::slotPaintColorChange);
        toolConnections << connect(toolBar, &VelaRunoDocControls::signalZoomCommand, board,
                                   &PlotView::slotExecuteZoom);
        return;
    }
    if (!paintWidget)
        return;
    VelaRunoPaintWidget* overlay = paintWidget;
    toolConnections = connectTools(toolBar, overlay, &VelaRunoPaintWidget::setInputMode,
                                   &VelaRunoPaintWidget::setPenSize, &VelaRunoPaintWidget::setLineSize,
                                   &VelaRunoPaintWidget::setPenColor);
    toolConnections << connect(ui->docViewWidget, &flashViewWidget::scaleFactorChange, overlay,
                               &VelaRunoPaintWidget::slotUpdateScaleFactor);
    GEosSubscribe("refreshDocWidgetPos", this, SLOT(freshPaintWidget(QVariantList)));
}

// Clears are sent to the channel only in open host mode; the local drawings of the list, the
// whiteboard and the shown view are cleared in every mode.
void CDocumentWidget::clearAllPaintInfo(QVariantList)
{
    VelaRunoDocTableView* docList = ui->docListWidget;
    VelaRunoWhiteBoardDocObject* whiteBoard = docList->whiteBoard();
    if (CRoomInfo::instance()->openHostMode()) {
        docList->sendClearAllDocuments();
        if (whiteBoard)
            whiteBoard->sendClearDocument();
    }
    docList->clearAllDrawings();
    if (whiteBoard)
        whiteBoard->clearPageDrawings();
    if (ui->docViewStackWidget->currentWidget() == ui->flashAreaWidget) {
        ui->docViewWidget->clearPageDrawings();
        ui->docViewWidget->goFilp();
    } else {
        ui->plotGraphicsView->clearAllPaintInfo();
    }
}

// For example, the arguments [100, 50, 800, 600] place the overlay at QRect(100, 50, 800, 600);
// anything past the fourth value is ignored.
void CDocumentWidget::freshPaintWidget(QVariantList args)
{
    // Only a whole rectangle places the overlay.
    if (!paintWidget || args.size() < 4)
        return;
    paintWidget->placeOver(QRect(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt()));
    paintWidget->update();
}

void CDocumentWidget::changeSettings()
{
    videoBitrateLimit();
}

// A false argument always hides the overlay; a true one shows it only while the slide view is the
// current one.
void CDocumentWidget::slotShowPaintWidget(QVariantList args)
{
    if (args.isEmpty() || !paintWidget)
        return;
    if (!args.first().toBool())
        paintWidget->hide();
    else if (ui->docViewStackWidget->currentWidget() == ui->flashAreaWidget)
        paintWidget->show();
}

// Acts only in document mode, and only on camera sources.
void CDocumentWidget::slotSourceActivate(const QString& src_name)
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine || !CRoomInfo::instance()->isDocumentMode())
        return;
    // The UTF-8 copy is held in a local so its data stays valid for both engine calls.
    const QByteArray name = src_name.toUtf8();
    if (engine->getSourceType(name.constData()) == Vela::SourceCamera)
        engine->moveSource(name.constData(), 10);
}

// Returns 0 when there is no engine; otherwise it returns the engine's answer for the chosen
// limit.
int CDocumentWidget::videoBitrateLimit()
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return 0;
    CRoomInfo* room = CRoomInfo::instance();
    // The height-based limit applies only with the camera button checked, no co-host and a camera
    // as the side source; every other case uses the room's bitrate.
    if (ui->toolButton_liveDevice->isChecked() && room->coHostPeerId().isEmpty()
        && sourceManager.currentSourceType() == Vela::SourceCamera) {
        int width = 0;
        int height = 0;
        engine->getOutputResolution(&width, &height);
        // For example, an output height of 720 gives 720 / 1080 * 30 = 20, and 1080 gives 30.
        const float limit = float(height) / 1080.0f * 30.0f;
        return engine->getVideoBitrateLimit(int(limit));
    }
    return engine->getVideoBitrateLimit(room->bitrate());
}

void CDocumentWidget::onRefreshClicked()
{
    // The button stays disabled for two seconds, so repeated clicks cannot stack refreshes.
    ui->refreshBtn->setEnabled(false);
    QTimer::singleShot(2000, this, [this] { ui->refreshBtn->setEnabled(true); });
    ui->docListWidget->refreshDocList();
}

void CDocumentWidget::onCameraClicked(bool checked)
{
    sourceManager.hideVideoSource(checked);
    GEosNotify("VideoChanged", QVariantList{checked});
    // Recomputed last, because the camera branch of the limit reads the button state that was just
    // changed.
    videoBitrateLimit();
}

void CDocumentWidget::onSourceMenuClicked()
{
    // The 150 px tall menu opens just above the bar that holds the button.
    sourceManager.popupSourceMenu(ui->widget_4->mapToGlobal(QPoint(0, -150)));
}

void CDocumentWidget::onSourceChanged(Vela::VelaSourceType kind, const QString& name)
{
    // The camera button hides and shows the camera, so it only works for one.
    if (kind == Vela::SourceCamera) {
        // A newly chosen camera starts with the button unchecked.
        ui->toolButton_liveDevice->setEnabled(true);
        ui->toolButton_liveDevice->setChecked(false);
    } else {
        ui->toolButton_liveDevice->setEnabled(false);
    }
    // The source button shows the name of the chosen source.
    ui->pushButton_more->setText(name);
}

// Only the uploading and converting states produce a tip; every other state, or a room without a
// handler, shows nothing.
void CDocumentWidget::onDocTip(ENUM_VELARUNODOCOBJECTSTATUS status)
{
    QString text;
    if (status == VELARUNODOCOBJECTSTATUS_UPLOADING)
        text = tr("doc is uploading");
    else if (status == VELARUNODOCOBJECTSTATUS_CONVERTING)
        text = tr("doc is posting");
    CRoomInfo* room = CRoomInfo::instance();
    if (!text.isEmpty() && room->suspensionTextHandler)
        room->suspensionTextHandler(text);
}

void CDocumentWidget::setChannelControlsEnabled(bool enabled)
{
    ui->docControlsWidget->setEnabled(enabled);
    ui->docPagesWidget->setEnabled(enabled);
    ui->docListWidget->setEnabled(enabled);
    ui->pushButton_left->setEnabled(enabled);
    ui->pushButton_right->setEnabled(enabled);
}

// For example, with pages 800 px wide: 783 while the column is folded, and 1025 for extra 11 while
// it shows.
int CDocumentWidget::rightCollapseX(int extra) const
{
    const int pagesWidth = ui->widget_resizeEvent->width();
    return ui->widget_15->isHidden() ? pagesWidth - 17 : 214 + pagesWidth + extra;
}

// The geometry is set only when showing; the keep flag is what eventFilter reads when the pointer
// enters the page view.
void CDocumentWidget::setRightCollapseButton(bool show, bool keep)
{
    if (show)
        rightCollapseButton->setGeometry(rightCollapseX(11), 20, 16, 46);
    rightCollapseButton->setVisible(show);
    keepRightCollapseButton = keep;
}

void CDocumentWidget::slotShowMax()
{
    // Uses 12 px where the other callers use 11.
    rightCollapseButton->setGeometry(rightCollapseX(12), 20, 16, 46);
    rightCollapseButton->show();
}

void CDocumentWidget::setCollapseButtonsVisible(bool visible)
{
    rightCollapseButton->setVisible(visible);
    leftCollapseButton->setVisible(visible);
    // The buttons are placed only when shown, so a hidden pair keeps its old geometry.
    if (visible)
        placeCollapseButtons();
}

// Where the buttons belong for the current size: the left one at the
// document column's edge (the window's edge while the column is folded),
// the right one at the pages' right edge.
void CDocumentWidget::placeCollapseButtons()
{
    // x 1 while the column is folded and 241 while it shows, the same values that
    // onLeftCollapseClicked and eventFilter use.
    leftCollapseButton->setGeometry(ui->widget_15->isHidden() ? 1 : 241, 20, 14, 46);
    rightCollapseButton->setGeometry(rightCollapseX(11), 20, 16, 46);
}

bool CDocumentWidget::eventFilter(QObject* watched, QEvent* event)
{
    // With the column folded the left button must stay to unfold it again.
    if (ui->liveWidget->isVisible() && event->type() == QEvent::Enter) {
        // Entering the preview brings back a hidden left button at the column's edge. Entering the
        // page view hides it, and hides the right button unless that one is kept. All of this
        // happens only while the preview is visible.
        if (watched == ui->liveWidget && leftCollapseButton->isHidden()) {
            leftCollapseButton->setGeometry(241, 20, 14, 46);
            leftCollapseButton->show();
        } else if (watched == ui->docViewStackWidget) {
            leftCollapseButton->hide();
            if (!keepRightCollapseButton)
                rightCollapseButton->hide();
        }
    }
    if (watched == ui->docMiddleWidget && event->type() == QEvent::Resize) {
        GEosNotify("updateSuspentionWidgetPos", QVariantList());
        // Shown while the size changes (back from the mini client): they move along.
        if (rightCollapseButton->isVisible() && leftCollapseButton->isVisible())
            placeCollapseButtons();
    }
    // Events are never consumed here; the base filter decides.
    return QWidget::eventFilter(watched, event);
}

void CDocumentWidget::keyPressEvent(QKeyEvent* event)
{
    // Swallowed: no key of the document area reaches the main window.
    event->accept();
}

void CDocumentWidget::onLeftCollapseClicked()
{
    // Toggles the left column. Once it is shown, the button hides until the pointer enters the
    // preview; once it is folded, the button moves to the window's edge.
    ui->widget_15->setVisible(ui->widget_15->isHidden());
    if (!ui->widget_15->isHidden()) {
        leftCollapseButton->hide();
        return;
    }
    leftCollapseButton->setGeometry(1, 20, 14, 46);
    leftCollapseButton->show();
}

void CDocumentWidget::onRightCollapseClicked()
{
    // Asks the owner to hide the right-hand panel, then places the button at the window's right
    // edge, reading width() on a later pass of the event loop instead of at the click.
    emit visibleWidgetRight(false);
    rightCollapseButton->hide();
    QTimer::singleShot(1, this, [this] {
        rightCollapseButton->setGeometry(width() - 17, 20, 16, 46);
        rightCollapseButton->show();
    });
}
