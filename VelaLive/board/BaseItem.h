#pragma once

#include <QByteArray>
#include <QGraphicsObject>

class PlotScene;

// A drawing on the board of an image page. It announces itself to the room
// through its page with the draw data object that serialize() builds.
class BaseItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit BaseItem(PlotScene *scene, QGraphicsItem *parent = nullptr);

    // The item's draw data object as compact JSON; empty for the base.
    virtual QByteArray serialize();

protected:
    PlotScene *boardScene;
};
