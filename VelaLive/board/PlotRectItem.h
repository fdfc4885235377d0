#pragma once

#include "BaseItem.h"

#include <QPointF>

// A rectangle dragged from corner to corner; a square while Ctrl alone is held.
class PlotRectItem : public BaseItem
{
    Q_OBJECT

public:
    explicit PlotRectItem(PlotScene *scene, QGraphicsItem *parent = nullptr);

    bool hitTest(const QRectF &box) override;
    QByteArray serialize() override;

    // Moves end towards start so that the box becomes a square with the shorter side.
    static QPointF squareEnd(const QPointF &start, const QPointF &end);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QPointF endFor(const QGraphicsSceneMouseEvent *event) const;

    QPointF startPoint;
    QPointF endPoint;
    bool finished = false;
};
