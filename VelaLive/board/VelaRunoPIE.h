#pragma once

#include "VelaRunoIMGItem.h"

// A circle outline, in pixels of the overlay it was drawn on; (x, y) is its
// centre.
class VelaRunoPIE : public VelaRunoIMGItem
{
public:
    VelaRunoPIE(int x, int y, int radiusX, int radiusY, int overlayWidth, int overlayHeight, int lineSize,
                const QColor &color, int baseWidth, int baseHeight);

    void paint(const QRect &target, QPainter *painter) override;
    // Only the outline can be hit, not the inside.
    bool hitTest(const QSize &size, const QRect &box) override;

private:
    int m_x;
    int m_y;
    int m_radiusX;
    int m_radiusY;
    QSize m_overlaySize;
    int m_lineSize;
    QSize m_baseSize;
};
