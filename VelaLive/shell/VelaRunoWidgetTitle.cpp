/*
 * Lets a press-and-drag on this strip move the top-level window. A press records the cursor's
 * global position, and each move shifts the window by how far the cursor went since the last
 * event; release stops the drag. No drag happens without a parent or while the main window's
 * sizeState() is 2.
 */
#include "VelaRunoWidgetTitle.h"

#include "CRoomInfo.h"
#include "MainWindow.h"

#include <QCursor>
#include <QDebug>
#include <QMouseEvent>

VelaRunoWidgetTitle::VelaRunoWidgetTitle(QWidget*)
    : QWidget(nullptr)
{
}

void VelaRunoWidgetTitle::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    QWidget::mousePressEvent(event);
    m_lastCursorPos = QCursor::pos();
}

void VelaRunoWidgetTitle::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void VelaRunoWidgetTitle::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
}

void VelaRunoWidgetTitle::mouseMoveEvent(QMouseEvent*)
{
    MainWindow* window = CRoomInfo::instance()->mainWindow();
    if (window && window->sizeState() == 2)
        return;
    if (!m_pressed || !parentWidget())
        return;
    // The window follows the cursor by relative steps.
    const QPoint pos = QCursor::pos();
    QWidget* top = this->window();
    // Example: last position (100, 100), cursor now at (110, 95), so the window moves by (10, -5).
    top->move(top->pos() + (pos - m_lastCursorPos));
    m_lastCursorPos = pos;
}

void VelaRunoWidgetTitle::enterEvent(QEvent* event)
{
    qDebug() << "cursor shape" << cursor().shape();
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
    qDebug() << "cursor shape" << cursor().shape();
}
