/*
 * Draws one rectangle with a single press, drag and release. The press fixes the start corner and
 * each move redraws the outline to the pointer. The release fixes the end, reports through
 * sigItemIsValid whether the box counts, and sends it. After release the finished flag makes every
 * mouse event fall through. The eraser hits only the outline.
 */
#include "PlotRectItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QJsonObject>

PlotRectItem::PlotRectItem(PlotScene *scene, QGraphicsItem *parent)
    : BaseItem(scene, parent)
{
}

QPointF PlotRectItem::squareEnd(const QPointF &start, const QPointF &end)
{
    const qreal dx = qAbs(end.x() - start.x());
    const qreal dy = qAbs(end.y() - start.y());
    QPointF square = end;
    // Worked: start (0,0) and end (10,4) give dx 10 and dy 4, so x becomes 10+4-10 = 4 and the end
    // is (4,4). With end (-10,4), x becomes -10+10-4 = -4. Equal sides leave the end unchanged.
    if (float(dy) < dx)
        square.setX(end.x() > start.x() ? end.x() + dy - dx : end.x() + dx - dy);
    else
        square.setY(end.y() > start.y() ? end.y() + dx - dy : end.y() + dy - dx);
    return square;
}

QPointF PlotRectItem::endFor(const QGraphicsSceneMouseEvent *event) const
{
    const QPointF end = offsetPoint(event->pos());
    // Because the check uses ==, Ctrl held together with any other modifier still gives a plain
    // rectangle.
    return event->modifiers() == Qt::ControlModifier ? squareEnd(startPoint, end) : end;
}

void PlotRectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    startPoint = offsetPoint(event->pos());
}

void PlotRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    const QPointF end = endFor(event);
    path = QPainterPath();
    path.addRect(QRectF(startPoint, end));
    endPoint = end;
    update();
}

void PlotRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    // This is set before the validity check, so even a rejected box ignores every later event.
    finished = true;
    endPoint = endFor(event);
    if (!isValidBox(startPoint, endPoint)) {
        emit sigItemIsValid(false);
        return;
    }
    emit sigItemIsValid(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(QGraphicsItem::ItemIsFocusable);
    send();
    update();
}

QByteArray PlotRectItem::serialize()
{
    const int width = boardWidth();
    const int height = boardHeight();
    const QJsonObject draw{
        {QStringLiteral("x"), QString::number(float(startPoint.x()) / float(width), 'f', 4)},
        {QStringLiteral("y"), QString::number(float(startPoint.y()) / float(height), 'f', 4)},
        {QStringLiteral("width"), QString::number((endPoint.x() - startPoint.x()) / width, 'f', 4)},
        {QStringLiteral("height"), QString::number((endPoint.y() - startPoint.y()) / height, 'f', 4)}};
    return shapeObject(3, draw);
}

bool PlotRectItem::hitTest(const QRectF &box)
{
    const QRectF outline(startPoint, endPoint);
    const bool hit = !outline.contains(box) && outline.intersects(box);
    setHighlighted(hit);
    return hit;
}
