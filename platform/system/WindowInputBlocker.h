#pragma once

#include <QObject>

class QWidget;

// Drops the keyboard, mouse, wheel, touch and tablet input of one native
// window while it is installed on it; the window's own children that are
// windows of their own (menus, dialogs) keep theirs.
class WindowInputBlocker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Blocks (true) or restores (false) all input to the top-level window of the
// widget, as a disabled window of the system gets none. Blocking twice needs
// one restore. A window that has no native window yet is left alone.
void setWindowInputBlocked(QWidget* window, bool blocked);
