#include "PlotScene.h"

#include "BaseItem.h"

PlotScene::PlotScene(VelaRunoDocObjectPage *page, QObject *parent)
    : QGraphicsScene(parent)
    , page(page)
{
}

void PlotScene::clearAllItems()
{
    qDeleteAll(doneItems);
    doneItems.clear();
    qDeleteAll(undoneItems);
    undoneItems.clear();
}
