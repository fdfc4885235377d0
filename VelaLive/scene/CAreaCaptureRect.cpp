/*
 * Paints an area-capture frame's outline as four green lines inset from the widget's edges, then
 * draws L-shaped marks over each corner, red while highlighted and green otherwise. Mouse tracking
 * is on, but every move is ignored, so it goes on to the parent frame.
 */
#include "CAreaCaptureRect.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Length in pixels of each arm of a corner mark, measured from the corner along each edge.
constexpr int kMarkLength = 15;

} // namespace

CAreaCaptureRect::CAreaCaptureRect(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

int CAreaCaptureRect::borderWidth() const
{
    return m_borderWidth;
}

void CAreaCaptureRect::setHighlight(bool on)
{
    m_highlight = on;
    update();
}

void CAreaCaptureRect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 0, 0));
    const QColor green(0, 255, 0, 200);
    painter.setPen(QPen(green, m_borderWidth));
    // The 2-pixel inset on the left and top and 3 off width and height on the right and bottom
    // keep the 5-pixel pen, centred on each line, within the widget. For example, on a 100×80
    // widget x runs from 2 to 97 and y from 2 to 77.
    const int left = 2;
    const int top = 2;
    const int right = width() - 3;
    const int bottom = height() - 3;
    painter.drawLine(left, top, right, top);
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(right, bottom, left, bottom);
    painter.drawLine(left, bottom, left, top);

    painter.setPen(QPen(m_highlight ? QColor(255, 0, 0, 255) : green, m_borderWidth));
    painter.drawLine(left, top, left + kMarkLength, top);
    painter.drawLine(left, top, left, top + kMarkLength);
    painter.drawLine(right, top, right - kMarkLength, top);
    painter.drawLine(right, top, right, top + kMarkLength);
    painter.drawLine(left, bottom, left + kMarkLength, bottom);
    painter.drawLine(left, bottom, left, bottom - kMarkLength);
    painter.drawLine(right, bottom, right - kMarkLength, bottom);
    painter.drawLine(right, bottom, right, bottom - kMarkLength);
}

void CAreaCaptureRect::mouseMoveEvent(QMouseEvent *event)
{
    // Ignoring the move passes it to the parent, which handles resizing by the corners.
    event->ignore();
}
