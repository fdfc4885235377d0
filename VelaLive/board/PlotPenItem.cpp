/*
 * Draws a free-hand stroke. Each press and move appends the pen-tip pixel and widens a min/max box
 * of the points. While drawing, the item covers the whole board. On release, its bounds shrink to
 * that box plus a margin. The stroke is sent only with 2 to kMaxPoints points and a page.
 */
#include "PlotPenItem.h"

#include "DrawData.h"
#include "VelaRunoDocObjectPage.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The margin leaves room for the pen width around the stroke's extreme points.
const QPoint kMargin(5, 5);

} // namespace

PlotPenItem::PlotPenItem(PlotScene *scene, QGraphicsItem *parent)
    : BaseItem(scene, parent)
{
}

QPoint PlotPenItem::penPoint(const QPointF &position) const
{
    // Float arithmetic, then rounding to the nearest pixel: at scale 1, (100.4, 50.6) becomes (92,
    // 59).
    const float dx = -8.0f / viewScale;
    const float dy = 8.0f / viewScale;
    return QPointF(float(position.x()) + dx, float(position.y()) + dy).toPoint();
}

bool PlotPenItem::hasValidLength() const
{
    // A single tap or an overlong stroke is not sent.
    return points.size() > 1 && points.size() <= kMaxPoints;
}

void PlotPenItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    const QPoint p = penPoint(event->pos());
    minCorner = p;
    maxCorner = p;
    update();
    points.append(p);
}

void PlotPenItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    const QPoint p = penPoint(event->pos());
    minCorner = QPoint(qMin(minCorner.x(), p.x()), qMin(minCorner.y(), p.y()));
    maxCorner = QPoint(qMax(maxCorner.x(), p.x()), qMax(maxCorner.y(), p.y()));
    points.append(p);
    // Every fourth point skips the repaint, cutting repaints during fast drags.
    if (points.size() % 4 != 0)
        update(QRectF(minCorner - kMargin, maxCorner + kMargin));
}

void PlotPenItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (finished) {
        event->ignore();
        return;
    }
    // The bounds shrink to the stroke: tell the scene before they change.
    prepareGeometryChange();
    finished = true;
    setAcceptedMouseButtons(Qt::NoButton);
    // Without a page or with a bad length the stroke is reported invalid and nothing is sent.
    const bool ok = page && hasValidLength();
    if (ok)
        page->sendDraw(this);
    emit sigItemIsValid(ok);
    update();
}

void PlotPenItem::send()
{
    if (hasValidLength())
        BaseItem::send();
}

QByteArray PlotPenItem::serialize()
{
    // Points are divided by the board size and written with 6 decimals.
    return shapeText(2, DrawData::pointList(points, boardWidth(), boardHeight(), 6));
}

QRectF PlotPenItem::boundingRect() const
{
    if (!boardScene)
        return QRectF();
    // While drawing, the bounds cover the whole board so every move reaches the item.
    if (!finished)
        return boardRect();
    return QRectF(minCorner - kMargin, maxCorner + kMargin).intersected(boardRect());
}

void PlotPenItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->drawPolyline(points.constData(), points.size());
}

bool PlotPenItem::hitTest(const QRectF &box)
{
    // The box must lie wholly inside the stroke's bounds, or there is no hit.
    if (!boundingRect().contains(box))
        return false;
    bool hit = false;
    // Segments are tested one by one, stopping at the first hit.
    for (int i = 0; i + 1 < points.size() && !hit; ++i) {
        QPainterPath segment(points.at(i));
        segment.lineTo(points.at(i + 1));
        hit = segment.intersects(box);
    }
    setHighlighted(hit);
    return hit;
}
