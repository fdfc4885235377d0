#pragma once

#include "BaseItem.h"

#include <QPoint>
#include <QVector>

// A free-hand pen stroke: the points of the drag, kept when it has 2 to 260.
class PlotPenItem : public BaseItem
{
    Q_OBJECT

public:
    explicit PlotPenItem(PlotScene *scene, QGraphicsItem *parent = nullptr);

    bool hitTest(const QRectF &box) override;
    void send() override;
    QByteArray serialize() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    static constexpr int kMaxPoints = 260;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // The board pixel under the pen cursor's tip.
    QPoint penPoint(const QPointF &position) const;
    bool hasValidLength() const;

    QVector<QPoint> points;
    QPoint minCorner;
    QPoint maxCorner;
    bool finished = false;
};
