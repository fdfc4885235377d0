/*
 * Base for board drawings. It holds the pen, the normal and highlight colours, the view scale and
 * the owning page, and serialises a shape through DrawData under a fresh drawid. Subclasses build
 * the path or points from mouse events, then call send(), which hands the item to the page. The
 * page reads the item through serialize(). sendDelete() later reuses the drawid stored by that
 * serialisation.
 */
#include "BaseItem.h"

#include "DrawData.h"
#include "PlotScene.h"
#include "VelaRunoDocObjectPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtMath>

BaseItem::BaseItem(PlotScene *scene, QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , pen(Qt::red, 2)
    , boardScene(scene)
    , color(Qt::red)
    , highlightColor(213, 213, 213, 255)
{
    // Only the left button starts a drawing; subclasses turn buttons off once a drawing is
    // finished.
    setAcceptedMouseButtons(Qt::LeftButton);
    // Painting is clipped to the item's shape, so nothing is drawn outside the bounds each
    // subclass reports.
    setFlag(QGraphicsItem::ItemClipsToShape);
}

bool BaseItem::hitTest(const QRectF &)
{
    // The base hits nothing and leaves the highlight unchanged.
    return false;
}

void BaseItem::send()
{
    // Without a page nothing is sent.
    if (page)
        page->sendDraw(this);
}

QByteArray BaseItem::serialize()
{
    return QByteArray();
}

QRectF BaseItem::boundingRect() const
{
    return boardRect();
}

void BaseItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // save/restore keeps the brush, pen and hints from reaching whatever the painter draws next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen);
    painter->drawPath(path);
    painter->restore();
}

void BaseItem::setPage(VelaRunoDocObjectPage *page)
{
    this->page = page;
}

void BaseItem::setColor(const QColor &color)
{
    this->color = color;
    pen.setColor(color);
}

void BaseItem::setPenWidth(int width)
{
    thickness = width;
    pen.setWidth(width);
}

void BaseItem::setViewScale(float scale)
{
    viewScale = scale;
}

void BaseItem::setHighlighted(bool on)
{
    // Returning early avoids a repaint when the state does not change.
    if (on == highlighted)
        return;
    highlighted = on;
    // color keeps the normal colour, so turning the highlight off restores the pen to the last
    // setColor value.
    pen.setColor(on ? highlightColor : color);
    update();
}

void BaseItem::sendDelete()
{
    // An empty drawId means the item was never serialised, so there is nothing the room could
    // delete.
    if (!drawId.isEmpty() && page)
        page->sendDeleteDrawing(drawId);
}

int BaseItem::colorToInt(const QColor &color)
{
    return DrawData::colorToInt(color);
}

QString BaseItem::makeDrawId()
{
    // Each call replaces the stored id, so sendDelete names the drawing as it was last serialised.
    drawId = DrawData::makeDrawId();
    return drawId;
}

QPointF BaseItem::offsetPoint(const QPointF &position) const
{
    // The offset shrinks with zoom: at viewScale 2 it is (-4, 4) in board units, still 8 screen
    // pixels.
    return position + QPointF(-8, 8) / viewScale;
}

int BaseItem::boardWidth() const
{
    // Truncated, not rounded: a width of 1279.6 gives 1279.
    return int(boardRect().width());
}

int BaseItem::boardHeight() const
{
    return int(boardRect().height());
}

QRectF BaseItem::boardRect() const
{
    return boardScene ? boardScene->sceneRect() : QRectF();
}

QByteArray BaseItem::shapeObject(int type, const QJsonValue &draw)
{
    // Values that are neither array nor object become an empty object.
    const QJsonDocument geometry = draw.isArray() ? QJsonDocument(draw.toArray()) : QJsonDocument(draw.toObject());
    return shapeText(type, geometry.toJson(QJsonDocument::Compact));
}

QByteArray BaseItem::shapeText(int type, const QByteArray &drawJson)
{
    // Without a page, "page" and "docid" are sent as empty strings.
    const QString pageNumber = page ? QString::number(page->pageNumber()) : QString();
    const QString docId = page ? page->docId() : QString();
    // makeDrawId runs here, so every shapeText call stamps a new drawid.
    return DrawData::compactShape(DrawData::Type(type), pageNumber, thickness, color, docId, makeDrawId(),
                                  boardWidth(), boardHeight(), drawJson);
}

bool BaseItem::isValidSegment(const QPointF &start, const QPointF &end)
{
    // Valid if either axis moves at least one unit: (0,0) to (0.5,3) passes, (0,0) to (0.5,0.9)
    // fails.
    return qAbs(end.x() - start.x()) >= 1 || qAbs(end.y() - start.y()) >= 1;
}

bool BaseItem::isValidBox(const QPointF &start, const QPointF &end)
{
    // Both sides must be at least 2, so a flat box of 10 by 1 is rejected.
    return qAbs(end.x() - start.x()) >= 2 && qAbs(end.y() - start.y()) >= 2;
}
