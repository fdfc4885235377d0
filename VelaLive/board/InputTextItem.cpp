/*
 * The editor's bounds are the text's own size cut at the board edges, measured from origin, so
 * typing past the right or bottom edge is clipped.
 */
#include "InputTextItem.h"

#include <QGraphicsScene>

InputTextItem::InputTextItem(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
}

QRectF InputTextItem::boundingRect() const
{
    // Outside a scene there is no board, so the bounds are empty.
    if (!scene())
        return QRectF();
    const QRectF own = QGraphicsTextItem::boundingRect();
    const QRectF onBoard = QRectF(origin, own.size()).intersected(scene()->sceneRect());
    return QRectF(QPointF(0, 0), onBoard.size());
}
