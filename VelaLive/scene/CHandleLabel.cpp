/*
 * Drags its parent widget by this label. A press records the grab point, and each move shifts the
 * parent by the cursor's offset from that point. The parent is clamped to stay within the primary
 * screen's virtual desktop size, and a release ends the drag.
 */
#include "CHandleLabel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

CHandleLabel::CHandleLabel(QWidget *parent)
    : QLabel(parent)
{
}

void CHandleLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    m_dragging = true;
    m_pressPos = event->pos();
}

void CHandleLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    m_dragging = false;
}

void CHandleLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    QWidget *frame = parentWidget();
    if (!m_dragging || !frame)
        return;
    QPoint to = frame->pos() + event->pos() - m_pressPos;
    const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    // For example, on a 1920-wide desktop a 400-wide frame keeps x within 0 to 1520, and y is
    // clamped the same way.
    to.setX(qMax(0, qMin(to.x(), desktop.width() - frame->width())));
    to.setY(qMax(0, qMin(to.y(), desktop.height() - frame->height())));
    frame->move(to);
}

void CHandleLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), QColor(0, 255, 0, 230));
    painter.end();
    QLabel::paintEvent(event);
}
