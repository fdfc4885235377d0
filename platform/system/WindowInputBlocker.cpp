/*
 * Drops user input to one top-level window through an event filter on its native QWindow that
 * consumes mouse, wheel, key, shortcut, context-menu, touch, tablet and native-gesture events and
 * passes everything else on. setWindowInputBlocked finds an existing filter again by its object
 * name among the handle's direct children, so a second block adds nothing and a restore deletes
 * the single filter.
 */
#include "WindowInputBlocker.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

const char kBlockerName[] = "WindowInputBlocker";

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

} // namespace

bool WindowInputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the event; paint, resize, focus and other events reach the base
    // filter, which lets them through.
    if (isInput(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}

void setWindowInputBlocked(QWidget* window, bool blocked)
{
    // window() climbs to the top-level widget, so any child widget blocks its whole window.
    QWindow* handle = window ? window->window()->windowHandle() : nullptr;
    if (!handle)
        return;
    auto* blocker = handle->findChild<WindowInputBlocker*>(QLatin1String(kBlockerName), Qt::FindDirectChildrenOnly);
    if (blocked && !blocker) {
        // Parented to the handle, so the blocker goes away with the native window.
        blocker = new WindowInputBlocker(handle);
        blocker->setObjectName(QLatin1String(kBlockerName));
        handle->installEventFilter(blocker);
    } else if (!blocked && blocker) {
        delete blocker;
    }
}
