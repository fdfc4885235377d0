/*
 * Holds one page's board: the page picture, or an embedded slide player, sits in the under layer
 * and the drawings lie above it. When drawing is allowed, a left press on the board creates a
 * drawing for the current tool. The default press handling then delivers that press to the
 * drawing, which reports through sigItemIsValid whether it is kept. Kept drawings live in
 * doneItems. Undo, clearScreen and the eraser move them, hidden, into undoneItems, and redo brings
 * them back from there. highlightIndex is an index into doneItems for the drawing the eraser
 * points at.
 */
#include "PlotScene.h"

#include "BaseItem.h"
#include "CRoomInfo.h"
#include "DocumentToolTypes.h"
#include "FlashWidgetItem.h"
#include "PlotCircleItem.h"
#include "PlotLineItem.h"
#include "PlotPenItem.h"
#include "PlotRectItem.h"
#include "PlotTextItem.h"
#include "UnderLayer.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoMessage.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPixmap>

PlotScene::PlotScene(VelaRunoDocObjectPage *page, QObject *parent)
    : QGraphicsScene(parent)
    , layer(new UnderLayer)
    , page(page)
{
    addItem(layer);
    initBackground();
    installEventFilter(this);
}

PlotScene::~PlotScene()
{
    for (BaseItem *item : qAsConst(undoneItems))
        item->deleteLater();
    for (BaseItem *item : qAsConst(doneItems))
        item->deleteLater();
    delete background;
    delete flashItem;
}

void PlotScene::initBackground()
{
    if (!page)
        return;
    const QImage image = page->composeImage(true);
    // With the slide player, the board takes the composed picture's size, but the picture itself
    // is not added.
    if (page->isUseSDK()) {
        flashItem = new FlashWidgetItem(page);
        flashItem->setFixedSize(image.width(), image.height());
        flashProxy = addWidget(flashItem);
        flashProxy->setParentItem(layer);
        setSceneRect(image.rect());
        return;
    }
    if (!image.rect().isEmpty()) {
        setSceneRect(image.rect());
        createBackground();
    }
}

void PlotScene::createBackground()
{
    // This makes at most one background. showPage calls it for each page it shows and calls
    // removeBackground for the page it leaves.
    if (background || !page)
        return;
    const QImage image = page->composeImage(true);
    // A page whose picture arrived after its board was made takes the
    // picture's size now. Left unset, the board's size would follow its
    // items, whose size is the board's: a loop without end.
    if (!image.rect().isEmpty())
        setSceneRect(image.rect());
    background = new QGraphicsPixmapItem(QPixmap::fromImage(image), layer);
    background->setTransformationMode(Qt::SmoothTransformation);
}

void PlotScene::removeBackground()
{
    delete background;
    background = nullptr;
}

bool PlotScene::isDrawingEnabled() const
{
    const VelaRunoMessage *hub = VelaRunoMessage::instance();
    return hub && hub->isChannelConnected();
}

void PlotScene::setInputMode(int mode)
{
    inputMode = mode;
}

void PlotScene::setViewMatrix(const QTransform &matrix)
{
    viewMatrix = matrix;
}

void PlotScene::setTextFont(const QFont &font)
{
    textFont = font;
}

void PlotScene::slotColorChange(QColor color)
{
    penColor = color;
}

void PlotScene::slotFontChange(QFont font)
{
    textFont = font;
}

void PlotScene::slotPenWidthChange(int width)
{
    penWidth = width;
}

bool PlotScene::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::GraphicsSceneHoverEnter) {
        qDebug() << "PlotScene hover enter";
        return true;
    }
    return false;
}

void PlotScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    CRoomInfo *room = CRoomInfo::instance();
    // In open host mode only the document host may draw. Otherwise a connected channel is enough.
    const bool mayDraw = isDrawingEnabled() && !(room->openHostMode() && !room->docHost());
    // Only the left button draws: a drawing made for another button, or for
    // a press beside the board, would never receive its press and would stay
    // unfinished, taking later presses away from the board.
    if (!mayDraw || event->button() != Qt::LeftButton) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    const QRectF board = sceneRect();
    // An empty board swallows the press without passing it on.
    if (board.isEmpty())
        return;
    const bool onBoard = board.contains(event->scenePos());
    switch (inputMode) {
    case INPUT_PEN:
        if (onBoard)
            createPenItem();
        break;
    case INPUT_ELLIPSE:
        if (onBoard)
            createCircleItem();
        break;
    case INPUT_RECT:
        if (onBoard)
            createRectItem();
        break;
    case INPUT_LINE:
        if (onBoard)
            createLineItem();
        break;
    case INPUT_TEXT:
        if (onBoard)
            createTextItem();
        break;
    case INPUT_ERASER:
        // The eraser acts wherever the press lands, on whatever mouseMoveEvent last highlighted.
        // The other tools need the press to fall inside the board.
        eraseHighlighted();
        break;
    default:
        break;
    }
    // This runs after the drawing is added, so the new item is among the items this press can be
    // delivered to.
    QGraphicsScene::mousePressEvent(event);
}

void PlotScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (inputMode == INPUT_ERASER) {
        // m11 is the horizontal view scale. Worked: at m = 2 the center is the pointer plus
        // (-2,2), so the box runs from the pointer plus (-6,-2) to the pointer plus (2,6).
        const qreal m = viewMatrix.m11();
        const QPointF center = event->scenePos() + QPointF(-4 / m, 4 / m);
        rubberHitTest(QRectF(center - QPointF(4, 4), center + QPointF(4, 4)));
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void PlotScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
}

void PlotScene::addDrawing(BaseItem *item)
{
    item->setPage(page);
    item->setColor(penColor);
    item->setPenWidth(penWidth);
    item->setViewScale(float(viewMatrix.m11()));
    // Text items also filter the scene's events, so a press anywhere on the board reaches their
    // eventFilter and commits the text.
    if (auto *text = qobject_cast<PlotTextItem *>(item)) {
        text->setFont(textFont);
        installEventFilter(text);
    }
    addItem(item);
    // The item enters doneItems only once it reports itself valid.
    connect(item, &BaseItem::sigItemIsValid, this, [this, item](bool valid) { onItemValid(item, valid); });
}

void PlotScene::onItemValid(BaseItem *item, bool valid)
{
    if (valid) {
        doneItems.append(item);
        return;
    }
    // A dropped text item loses its scene filter first, so the scene never calls into it after
    // deletion.
    if (qobject_cast<PlotTextItem *>(item))
        removeEventFilter(item);
    item->deleteLater();
}

void PlotScene::createPenItem()
{
    addDrawing(new PlotPenItem(this));
}

void PlotScene::createCircleItem()
{
    addDrawing(new PlotCircleItem(this));
}

void PlotScene::createRectItem()
{
    addDrawing(new PlotRectItem(this));
}

void PlotScene::createLineItem()
{
    addDrawing(new PlotLineItem(this));
}

void PlotScene::createTextItem()
{
    addDrawing(new PlotTextItem(this));
}

void PlotScene::rubberHitTest(QRectF box)
{
    // Items are checked newest first, so where drawings overlap the most recent one wins. Each
    // hitTest call also sets or clears that item's own highlight, and older items after the first
    // hit are not tested.
    for (int i = doneItems.size() - 1; i >= 0; --i) {
        if (!doneItems.at(i)->hitTest(box))
            continue;
        if (isValidIndex(highlightIndex) && highlightIndex != i)
            doneItems.at(highlightIndex)->setHighlighted(false);
        highlightIndex = i;
        return;
    }
    clearHighlight();
}

void PlotScene::clearHighlight()
{
    if (isValidIndex(highlightIndex))
        doneItems.at(highlightIndex)->setHighlighted(false);
    highlightIndex = -1;
}

void PlotScene::eraseHighlighted()
{
    if (!isValidIndex(highlightIndex))
        return;
    BaseItem *item = doneItems.at(highlightIndex);
    item->setHighlighted(false);
    item->hide();
    // The item is kept in undoneItems so redo can show and resend it. The index is reset because
    // removeAt shifted the list.
    undoneItems.append(item);
    doneItems.removeAt(highlightIndex);
    item->sendDelete();
    highlightIndex = -1;
}

void PlotScene::undo()
{
    if (doneItems.isEmpty())
        return;
    BaseItem *item = doneItems.takeLast();
    item->hide();
    if (page)
        page->undo();
    undoneItems.append(item);
}

void PlotScene::redo()
{
    if (undoneItems.isEmpty())
        return;
    BaseItem *item = undoneItems.takeLast();
    item->show();
    doneItems.append(item);
    // The drawing is sent again in full, as when it was first finished.
    item->send();
}

void PlotScene::clearScreen()
{
    if (doneItems.isEmpty())
        return;
    // Worked: done [A,B,C] becomes undone [C,B,A], so successive redo calls bring back A, then B,
    // then C, in their first order.
    while (!doneItems.isEmpty()) {
        BaseItem *item = doneItems.takeLast();
        item->hide();
        undoneItems.append(item);
    }
    if (page)
        page->sendClearPage();
}

void PlotScene::clearAllItems()
{
    // These deletes happen at once rather than through deleteLater, unlike in the destructor.
    qDeleteAll(doneItems);
    doneItems.clear();
    qDeleteAll(undoneItems);
    undoneItems.clear();
    // An index left behind would let the eraser delete a later drawing that
    // nobody pointed at.
    highlightIndex = -1;
}
