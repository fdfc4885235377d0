#include "BaseItem.h"

BaseItem::BaseItem(PlotScene *scene, QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , boardScene(scene)
{
}

QByteArray BaseItem::serialize()
{
    return QByteArray();
}
