/*
 * Groups the board's bottom items and accepts hover events, which it only logs on entering and
 * leaving.
 */
#include "UnderLayer.h"

#include <QDebug>

UnderLayer::UnderLayer(QGraphicsItem *parent)
    : QGraphicsItemGroup(parent)
{
    setAcceptHoverEvents(true);
}

void UnderLayer::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    qDebug() << "UnderLayer::hoverEnterEvent";
}

void UnderLayer::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    qDebug() << "UnderLayer::hoverLeaveEvent";
}
