/*
 * Draws a straight line. The press fixes the start point and each move rebuilds a two-point path
 * to the pointer. On release, the line is sent only if one of its axes spans at least one unit.
 * Positions are used as given, with no pen-tip offset.
 */
#include "PlotLineItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QJsonObject>

PlotLineItem::PlotLineItem(PlotScene *scene, QGraphicsItem *parent)
    : BaseItem(scene, parent)
{
}

void PlotLineItem::lineTo(const QPointF &end)
{
    path = QPainterPath();
    path.moveTo(startPoint);
    path.lineTo(end);
}

void PlotLineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    // The raw item position is used, unlike the circle and pen, which take the pen tip.
    startPoint = event->pos();
    update();
}

void PlotLineItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    lineTo(event->pos());
    update();
}

void PlotLineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    // Set before validation, so a rejected line also ignores later events.
    finished = true;
    lineTo(event->pos());
    endPoint = event->pos();
    if (!isValidSegment(startPoint, endPoint)) {
        emit sigItemIsValid(false);
        return;
    }
    emit sigItemIsValid(true);
    update();
    send();
}

QByteArray PlotLineItem::serialize()
{
    const double width = boardWidth();
    const double height = boardHeight();
    QJsonArray draw;
    // Each end is divided by the board size. On an 800 by 600 board, (400,150) becomes x
    // "0.500000", y "0.250000".
    for (const QPointF &p : {startPoint, endPoint})
        draw.append(QJsonObject{{QStringLiteral("x"), QString::number(p.x() / width, 'f', 6)},
                                {QStringLiteral("y"), QString::number(p.y() / height, 'f', 6)}});
    return shapeObject(2, draw);
}

bool PlotLineItem::hitTest(const QRectF &box)
{
    // Any overlap of the eraser box with the segment counts as a hit.
    const bool hit = path.intersects(box);
    setHighlighted(hit);
    return hit;
}
