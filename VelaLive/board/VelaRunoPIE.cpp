/*
 * Paints a circle outline scaled into the target rectangle and hit-tests its edge against the
 * eraser box in the circle's overlay space.
 */
#include "VelaRunoPIE.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

VelaRunoPIE::VelaRunoPIE(int x, int y, int radiusX, int radiusY, int overlayWidth, int overlayHeight,
                         int lineSize, const QColor &color, int baseWidth, int baseHeight)
    : VelaRunoIMGItem(color)
    , m_x(x)
    , m_y(y)
    , m_radiusX(radiusX)
    , m_radiusY(radiusY)
    , m_overlaySize(overlayWidth, overlayHeight)
    , m_lineSize(lineSize)
    , m_baseSize(baseWidth, baseHeight)
{
}

void VelaRunoPIE::paint(const QRect &target, QPainter *painter)
{
    if (!painter)
        return;
    qDebug(" VelaRunoPIE::paint");
    const double sx = double(target.width()) / m_overlaySize.width();
    const double sy = double(target.height()) / m_overlaySize.height();
    // The pen follows the target's width, unlike the other shapes.
    painter->setPen(QPen(m_currentColor, int(double(m_lineSize) * target.width() / m_overlaySize.width())));
    painter->setBrush(Qt::NoBrush);
    // The painted radius comes from radiusX scaled by the horizontal factor alone and serves as
    // both radii, so the shape stays a circle whatever the target's aspect.
    const int radius = int(m_radiusX * sx);
    painter->drawEllipse(QPoint(int(m_x * sx), int(m_y * sy)), radius, radius);
}

bool VelaRunoPIE::hitTest(const QSize &size, const QRect &box)
{
    const QRect scaled = boxInItemSpace(m_overlaySize, size, box);
    QPainterPath path;
    path.addEllipse(QPointF(m_x, m_y), m_radiusX, m_radiusY);
    // The box must touch the ellipse path without lying wholly inside it, so a box over the
    // interior away from the edge does not hit; an empty overlay never hits.
    const bool hit = !size.isEmpty() && path.intersects(QRectF(scaled)) && !path.contains(QRectF(scaled));
    setSelected(hit);
    return hit;
}
