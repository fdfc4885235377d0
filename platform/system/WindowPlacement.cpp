#include "WindowPlacement.h"

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace {

void setWindowFlag(QWidget* window, Qt::WindowType flag, bool on)
{
    if (!window || window->windowFlags().testFlag(flag) == on)
        return;
    const Qt::WindowFlags flags = on ? window->windowFlags() | flag : window->windowFlags() & ~flag;
    // QWidget::setWindowFlags re-creates a created window with all its native
    // children, and the old native handles (the preview's among them) are then
    // drawn into after they are gone. The native window takes the new hints
    // in place, as the system's window placement call does.
    if (QWindow* handle = window->windowHandle()) {
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    window->setWindowFlags(flags);
}

} // namespace

void removeWindowCaption(QWidget* window)
{
    setWindowFlag(window, Qt::FramelessWindowHint, true);
}

void setWindowTopMost(QWidget* window, bool topMost)
{
    setWindowFlag(window, Qt::WindowStaysOnTopHint, topMost);
}

void placeWindow(QWidget* window, const QPoint& position, const QSize& size, bool topMost)
{
    if (!window)
        return;
    setWindowTopMost(window, topMost);
    window->move(position);
    window->resize(size);
    window->show();
}
