#include "WindowPlacement.h"

#include <QWidget>

namespace {

void setWindowFlag(QWidget* window, Qt::WindowType flag, bool on)
{
    if (!window || window->windowFlags().testFlag(flag) == on)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(flag, on);
    // Changing window flags hides a window; bring it back as it was.
    if (visible)
        window->show();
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
