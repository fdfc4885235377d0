/*
 * Views the board of whichever page is shown and keeps the tool settings across pages. Each slot
 * stores its value here and passes it to the current board, and showPage hands them all to a newly
 * shown board. The scale is fitScale, which fits the board into the widget, times zoomFactor,
 * which follows the zoom level. Every change rebuilds the transform and passes it to the board,
 * which uses it for the eraser box and new drawings.
 */
#include "PlotView.h"

#include "GEosObserverScheduler.h"
#include "PlotScene.h"
#include "ToolCursors.h"
#include "VelaRunoDocObjectPage.h"

#include <QDebug>
#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>
#include <QtMath>

PlotView::PlotView(QWidget *parent)
    : QGraphicsView(parent)
    , textFont(QStringLiteral("微软雅黑"))
    , lastSize(size())
    , penColor(QStringLiteral("#ff000f"))
    , horizontalBar(horizontalScrollBar())
    , verticalBar(verticalScrollBar())
{
    // The pen is the starting tool, matching inputMode.
    ToolCursors::forMode(INPUT_PEN, &toolCursor);
    textFont.setPixelSize(24);
    setFocusPolicy(Qt::StrongFocus);
    // The view filters its own events to catch its Resize, and filters the scroll bars to swap
    // cursors over them.
    installEventFilter(this);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(QColor(229, 242, 250));
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Tracking delivers moves without a pressed button, which the eraser highlight in the scene
    // relies on.
    setMouseTracking(true);
    horizontalBar->installEventFilter(this);
    verticalBar->installEventFilter(this);
}

PlotScene *PlotView::plotScene() const
{
    return qobject_cast<PlotScene *>(scene());
}

void PlotView::showPage(VelaRunoDocObjectPage *page)
{
    if (!page)
        return;
    page->sendPageChange();
    // Only the shown page's board keeps its picture.
    if (currentPage)
        currentPage->plotScene()->removeBackground();
    currentPage = page;
    PlotScene *board = page->plotScene();
    board->createBackground();
    setScene(board);
    resetTransform();
    refit();
    scrollToOriginLater();
    // A board keeps its own settings, so the view's current ones are pushed into it on every show.
    board->setViewMatrix(transform());
    board->setInputMode(inputMode);
    board->slotColorChange(penColor);
    board->setTextFont(textFont);
    board->slotPenWidthChange(penWidth);
}

void PlotView::clearAllPaintInfo()
{
    if (!currentPage)
        return;
    currentPage->sendClearAll();
    currentPage->sendClearPage();
    currentPage->sendPageChange();
}

void PlotView::slotTextPixelSizeChange(int size)
{
    textFont.setPixelSize(size);
    if (PlotScene *board = plotScene())
        board->setTextFont(textFont);
}

void PlotView::slotPaintColorChange(QColor c)
{
    penColor = c;
    if (PlotScene *board = plotScene())
        board->slotColorChange(c);
}

void PlotView::slotPenWidthChange(int w)
{
    penWidth = w;
    if (PlotScene *board = plotScene())
        board->slotPenWidthChange(w);
}

void PlotView::redo()
{
    if (PlotScene *board = plotScene())
        board->redo();
}

void PlotView::undo()
{
    if (PlotScene *board = plotScene())
        board->undo();
}

void PlotView::clearScreen()
{
    if (PlotScene *board = plotScene())
        board->clearScreen();
}

void PlotView::slotExecuteZoom(ZoomType operType)
{
    switch (operType) {
    case ZOOM_IN:
        zoomIn();
        break;
    case ZOOM_OUT:
        zoomOut();
        break;
    case ZOOM_FIT:
        reset();
        break;
    }
}

void PlotView::zoomIn()
{
    stepZoom(-1);
}

void PlotView::zoomOut()
{
    stepZoom(1);
}

void PlotView::stepZoom(int step)
{
    // The resize handling, which refits the board, stays off while a zoom
    // step settles.
    removeEventFilter(this);
    QTimer::singleShot(50, this, [this] { installEventFilter(this); });
    // Worked: level 2 gives 0.96^-2 ≈ 1.085 and level -1 gives 0.96. zoomIn lowers the level and
    // zoomOut raises it.
    zoomLevel += step;
    computeZoomFactor();
    applyZoom();
    scrollToOriginLater();
}

void PlotView::reset()
{
    zoomLevel = 0;
    resetTransform();
    refit();
}

void PlotView::computeFitScale()
{
    if (!plotScene())
        return;
    const QRect board = plotScene()->sceneRect().toRect();
    // Without a readable page picture there is nothing to fit: keep the scale.
    if (board.isEmpty() || width() <= 0 || height() <= 0)
        return;
    // Worked: a 1000×600 view on a 2000×1000 board gives 0.5 and 0.6, so fitScale = 0.5 × 0.99 =
    // 0.495.
    const float w = double(width()) / board.width();
    const float h = double(height()) / board.height();
    fitScale = qMin(w, h) * 0.99;
}

void PlotView::computeZoomFactor()
{
    zoomFactor = qPow(0.96, -zoomLevel);
}

void PlotView::applyZoom()
{
    const float k = fitScale * zoomFactor;
    // Zoomed so far that the board could no longer be mapped back to the
    // pointer: stay at the last usable scale.
    if (!(k > 0) || !qIsFinite(k) || !QTransform::fromScale(k, k).isInvertible())
        return;
    // The scale is built from identity each time, so steps never compound.
    resetTransform();
    QTransform matrix = transform();
    matrix.scale(k, k);
    setTransform(matrix);
    if (PlotScene *board = plotScene())
        board->setViewMatrix(transform());
}

void PlotView::refit()
{
    computeFitScale();
    computeZoomFactor();
    applyZoom();
}

void PlotView::scrollToOriginLater()
{
    // QRect() converts to a zero-size rect at scene (0,0), and the 50 px margins keep that much
    // room around it.
    QTimer::singleShot(1, this, [this] { ensureVisible(QRectF(QRect()), 50, 50); });
}

void PlotView::slotDrawModeChange(INPUTMODE m)
{
    ToolCursors::forMode(m, &toolCursor);
    if (PlotScene *board = plotScene()) {
        // inputMode is stored only when a board exists, though the cursor changes either way.
        inputMode = m;
        board->setInputMode(m);
    }
}

bool PlotView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Resize) {
        const QSize newSize = static_cast<QResizeEvent *>(event)->size();
        qDebug() << "resizeSize" << newSize << "before size" << lastSize;
        // Only a real size change refits. The zoom level is kept and reapplied on top of the new
        // fit.
        if (newSize != lastSize) {
            resetTransform();
            refit();
            scrollToOriginLater();
            lastSize = newSize;
        }
    } else if (watched == horizontalBar || watched == verticalBar) {
        // Over a scroll bar the plain arrow is shown, and the tool cursor returns when the pointer
        // leaves it.
        if (event->type() == QEvent::Enter)
            setCursor(Qt::ArrowCursor);
        else if (event->type() == QEvent::Leave)
            setCursor(toolCursor);
    }
    return QGraphicsView::eventFilter(watched, event);
}

void PlotView::mousePressEvent(QMouseEvent *event)
{
    qDebug() << "PlotView press" << event->type() << event->button() << event->buttons() << event->pos()
             << event->modifiers();
    QGraphicsView::mousePressEvent(event);
}

void PlotView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
}

void PlotView::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
}

void PlotView::enterEvent(QEvent *event)
{
    // Publishes the tool cursor under the updateFlashWidgetCursor topic before setting it on the
    // view.
    GEosNotify("updateFlashWidgetCursor", QVariantList{QVariant::fromValue(toolCursor)});
    setCursor(toolCursor);
    QGraphicsView::enterEvent(event);
}

void PlotView::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    // Leaving with the eraser clears its highlight, so no drawing stays marked while the pointer
    // is away.
    if (inputMode == INPUT_ERASER) {
        if (PlotScene *board = plotScene())
            board->clearHighlight();
    }
    QGraphicsView::leaveEvent(event);
}

void PlotView::resizeEvent(QResizeEvent *event)
{
    // The resize events that arrive here are the viewport's; the size the
    // resize handling compares is the view's own.
    lastSize = size();
    QGraphicsView::resizeEvent(event);
}
