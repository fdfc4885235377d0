#pragma once

#include "VelaRunoIMGItem.h"

// A rectangle outline, in pixels of the overlay it was drawn on; (x, y) is
// its top-left corner.
class VelaRunoRect : public VelaRunoIMGItem
{
public:
    VelaRunoRect(int x, int y, int width, int height, int overlayWidth, int overlayHeight, int lineSize,
                 const QColor &color, int baseWidth, int baseHeight);

    void paint(const QRect &target, QPainter *painter) override;
    // Only the outline can be hit, not the inside.
    bool hitTest(const QSize &size, const QRect &box) override;

private:
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    QSize m_overlaySize;
    int m_lineSize;
    QSize m_baseSize;
};
