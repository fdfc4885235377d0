#pragma once

#include <QGraphicsItemGroup>

// The bottom layer of a board: the page picture or the slide player lies in
// it, below every drawing.
class UnderLayer : public QGraphicsItemGroup
{
public:
    explicit UnderLayer(QGraphicsItem *parent = nullptr);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
};
