#pragma once

#include <QGraphicsTextItem>
#include <QPointF>

class PlotScene;

// The editor of a board text while it is typed. Its bounds end at the right
// and bottom edges of the board, so text typed past them is cut off.
class InputTextItem : public QGraphicsTextItem
{
    Q_OBJECT

public:
    explicit InputTextItem(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;

    QPointF origin;
};
