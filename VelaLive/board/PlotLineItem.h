/*
 * Declares the line item: a two-point path drawn between the press and the release, validated as a
 * segment and sent as a polyline.
 */
#pragma once

#include "BaseItem.h"

#include <QPointF>

// A straight line from the press to the release point.
class PlotLineItem : public BaseItem
{
    Q_OBJECT

public:
    explicit PlotLineItem(PlotScene *scene, QGraphicsItem *parent = nullptr);

    // Highlights the line when the eraser box meets it.
    bool hitTest(const QRectF &box) override;
    QByteArray serialize() override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void lineTo(const QPointF &end);

    QPointF startPoint;
    QPointF endPoint;
    bool finished = false;
};
