/*
 * Paints a one-pixel orange outline over the widget's area, leaving a strip clear at the right
 * edge.
 */
#include "CRedFrame.h"

#include <QPainter>

CRedFrame::CRedFrame(QWidget *parent, int rightInset)
    : QWidget(parent)
    , m_rightInset(rightInset)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CRedFrame::~CRedFrame() = default;

void CRedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBrush(QBrush(QColor(0, 0, 0, 0)));
    painter.setPen(QPen(QColor(QStringLiteral("#F17F1B")), 1));
    // With width 200 and inset 9 the right line falls at x 191. The height loses 1 so the bottom
    // line stays inside.
    painter.drawRect(0, 0, width() - m_rightInset, height() - 1);
}
