/*
 * Paints a rectangle outline scaled to the target and hit-tests its border against the eraser box
 * in the rectangle's overlay space.
 */
#include "VelaRunoRect.h"

#include <QPainter>

VelaRunoRect::VelaRunoRect(int x, int y, int width, int height, int overlayWidth, int overlayHeight,
                           int lineSize, const QColor &color, int baseWidth, int baseHeight)
    : VelaRunoIMGItem(color)
    , m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
    , m_overlaySize(overlayWidth, overlayHeight)
    , m_lineSize(lineSize)
    , m_baseSize(baseWidth, baseHeight)
{
}

void VelaRunoRect::paint(const QRect &target, QPainter *painter)
{
    if (!painter)
        return;
    const double sx = double(target.width()) / m_overlaySize.width();
    const double sy = double(target.height()) / m_overlaySize.height();
    // The pen width is the line size scaled from overlay to base width, whatever the target size.
    painter->setPen(QPen(m_currentColor, int(double(m_lineSize) * m_baseSize.width() / m_overlaySize.width())));
    painter->drawRect(int(m_x * sx), int(m_y * sy), int(m_width * sx), int(m_height * sy));
}

bool VelaRunoRect::hitTest(const QSize &size, const QRect &box)
{
    const QRect scaled = boxInItemSpace(m_overlaySize, size, box);
    const QRect shape(m_x, m_y, m_width, m_height);
    // A box that meets the rectangle but lies wholly inside it does not hit, so only boxes over or
    // across the border erase; an empty overlay never hits.
    const bool hit = !size.isEmpty() && shape.intersects(scaled) && !shape.contains(scaled);
    setSelected(hit);
    return hit;
}
