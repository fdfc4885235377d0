#pragma once

#include "VelaRunoIMGItem.h"

#include <QList>
#include <QPoint>

// A pen stroke or a straight line, in pixels of the overlay it was drawn on.
class VelaRunoLines : public VelaRunoIMGItem
{
public:
    VelaRunoLines(const QList<QPoint> &points, const QSize &overlaySize, int lineSize, const QColor &color,
                  int baseWidth, int baseHeight);

    void paint(const QRect &target, QPainter *painter) override;
    bool hitTest(const QSize &size, const QRect &box) override;

private:
    QList<QPoint> m_points;
    QSize m_overlaySize;
    int m_lineSize;
    QSize m_baseSize;
};
