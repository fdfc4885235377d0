#pragma once

#include <QGraphicsScene>
#include <QList>

class BaseItem;
class VelaRunoDocObjectPage;

// The drawing board of one image page: the page's drawings shown, and those
// taken back by undo, clear or the eraser.
class PlotScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit PlotScene(VelaRunoDocObjectPage *page, QObject *parent = nullptr);

    // Deletes every drawing, shown or taken back; nothing is sent.
    void clearAllItems();

protected:
    VelaRunoDocObjectPage *page;
    QList<BaseItem *> doneItems;
    QList<BaseItem *> undoneItems;
};
