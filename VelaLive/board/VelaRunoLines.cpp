/*
 * Paints a pen stroke by scaling its overlay points to the target rectangle and joining each point
 * to the next as a segment, and hit-tests it segment by segment against the eraser box scaled into
 * the stroke's overlay space, selecting itself on a hit.
 */
#include "VelaRunoLines.h"

#include <QPainter>
#include <QPainterPath>
#include <QVector>

VelaRunoLines::VelaRunoLines(const QList<QPoint> &points, const QSize &overlaySize, int lineSize,
                             const QColor &color, int baseWidth, int baseHeight)
    : VelaRunoIMGItem(color)
    , m_points(points)
    , m_overlaySize(overlaySize)
    , m_lineSize(lineSize)
    , m_baseSize(baseWidth, baseHeight)
{
}

void VelaRunoLines::paint(const QRect &target, QPainter *painter)
{
    if (!painter)
        return;
    // The pen width scales the line size from overlay to base width, not to the target; e.g. size
    // 4, base 1920 and overlay 960 give width 8.
    painter->setPen(QPen(m_currentColor, int(double(m_lineSize) * m_baseSize.width() / m_overlaySize.width())));
    QVector<QLine> segments;
    QPoint previous;
    for (int i = 0; i < m_points.size(); ++i) {
        const QPoint point(int(double(m_points.at(i).x()) * target.width() / m_overlaySize.width()),
                           int(double(m_points.at(i).y()) * target.height() / m_overlaySize.height()));
        if (i > 0)
            segments.append(QLine(previous, point));
        previous = point;
    }
    if (!segments.isEmpty())
        painter->drawLines(segments);
}

bool VelaRunoLines::hitTest(const QSize &size, const QRect &box)
{
    const QRect scaled = boxInItemSpace(m_overlaySize, size, box);
    bool hit = false;
    // Stops at the first segment that meets the box; an empty overlay size or fewer than two
    // points never hits, and the miss still clears the selection.
    for (int i = 0; !size.isEmpty() && i + 1 < m_points.size() && !hit; ++i) {
        QPainterPath path(m_points.at(i));
        path.lineTo(m_points.at(i + 1));
        hit = path.intersects(QRectF(scaled));
    }
    setSelected(hit);
    return hit;
}
