/*
 * Draws a circle. The press fixes one corner; each move squares the dragged box via
 * PlotRectItem::squareEnd and rebuilds the ellipse path. The release validates the box, reports
 * the result through sigItemIsValid, and sends the item only if it is valid. After the first
 * release, all mouse events are ignored.
 */
#include "PlotCircleItem.h"

#include "PlotRectItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QJsonObject>

PlotCircleItem::PlotCircleItem(PlotScene *scene, QGraphicsItem *parent)
    : BaseItem(scene, parent)
{
    setAcceptHoverEvents(true);
}

QPointF PlotCircleItem::squareEnd(const QPointF &start, const QPointF &end)
{
    return PlotRectItem::squareEnd(start, end);
}

void PlotCircleItem::ellipseTo(const QPointF &end)
{
    path = QPainterPath();
    path.addEllipse(QRectF(startPoint, end));
}

void PlotCircleItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    // The start is the pen tip, offset from the pointer, not the pointer itself.
    startPoint = offsetPoint(event->pos());
}

void PlotCircleItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    const QPointF end = squareEnd(startPoint, offsetPoint(event->pos()));
    ellipseTo(end);
    endPoint = end;
    update();
}

void PlotCircleItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    // Set before validation, so a rejected circle also ignores every later event.
    finished = true;
    endPoint = squareEnd(startPoint, offsetPoint(event->pos()));
    ellipseTo(endPoint);
    // Boxes under 2 units on a side are rejected without sending.
    if (!isValidBox(startPoint, endPoint)) {
        emit sigItemIsValid(false);
        return;
    }
    emit sigItemIsValid(true);
    // A finished circle stops taking clicks, so presses reach the items below it.
    setAcceptedMouseButtons(Qt::NoButton);
    update();
    send();
}

QByteArray PlotCircleItem::serialize()
{
    const float width = boardWidth();
    const float height = boardHeight();
    const QRectF box(startPoint, endPoint);
    // The box is square, so its width is the diameter. Example: (100,100) to (140,140) gives
    // radius 20 and centre (120,120).
    const float radius = float(qAbs(box.width())) / 2.0f;
    const float centerX = float(box.center().x());
    const float centerY = float(box.center().y());
    // x and y are the centre plus the radius, over board width and height. On an 800 by 600 board
    // the example gives x 0.175000, y 0.233333, widthRadius 0.025000 and heightRadius 0.033333.
    const QJsonObject draw{{QStringLiteral("x"), QString::number((centerX + radius) / width, 'f', 6)},
                           {QStringLiteral("y"), QString::number((centerY + radius) / height, 'f', 6)},
                           {QStringLiteral("widthRadius"), QString::number(radius / width, 'f', 6)},
                           {QStringLiteral("heightRadius"), QString::number(radius / height, 'f', 6)}};
    return shapeObject(4, draw);
}

bool PlotCircleItem::hitTest(const QRectF &box)
{
    // Only boxes that cross the outline count; a box wholly inside the filled ellipse does not.
    const bool hit = !path.contains(box) && path.intersects(box);
    setHighlighted(hit);
    return hit;
}
