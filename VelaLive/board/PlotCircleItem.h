#pragma once

#include "BaseItem.h"

#include <QPointF>

// A circle inside the square dragged from the press point.
class PlotCircleItem : public BaseItem
{
    Q_OBJECT

public:
    explicit PlotCircleItem(PlotScene *scene, QGraphicsItem *parent = nullptr);

    bool hitTest(const QRectF &box) override;
    QByteArray serialize() override;

    // Moves end towards start so that the box becomes a square with the shorter side.
    static QPointF squareEnd(const QPointF &start, const QPointF &end);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void ellipseTo(const QPointF &end);

    QPointF startPoint;
    QPointF endPoint;
    bool finished = false;
};
