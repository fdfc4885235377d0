#include "DesktopComposition.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct XConnection
{
    xcb_connection_t *connection = nullptr;
    int screen = 0;
    ~XConnection()
    {
        if (connection)
            xcb_disconnect(connection);
    }
};

// One connection of our own to the display the program runs on, opened at
// the first question and kept: the preview asks ten times a second.
XConnection *display()
{
    static const std::unique_ptr<XConnection> shared = [] {
        auto x = std::make_unique<XConnection>();
        x->connection = xcb_connect(nullptr, &x->screen);
        if (xcb_connection_has_error(x->connection)) {
            xcb_disconnect(x->connection);
            x->connection = nullptr;
        }
        return x;
    }();
    return shared.get();
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool compositingManagerRuns(XConnection *x)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x->screen);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        x->connection, xcb_intern_atom(x->connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return true;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        x->connection, xcb_get_selection_owner(x->connection, selection), nullptr);
    if (!owner)
        return true;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool isDesktopCompositionEnabled()
{
    // Only an X server draws translucent windows black when nothing composes
    // them; other platforms (Wayland, off-screen) always compose.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    XConnection *x = display();
    if (!x->connection)
        return true;
    return compositingManagerRuns(x);
}
