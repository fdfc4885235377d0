#pragma once
// Draws finished pictures into a native window of the host process, as the
// engine renders into the window it is given. Used by the mixer thread only.

#include <QImage>

#include <cstdint>

struct xcb_connection_t;

class WindowPresenter {
public:
    WindowPresenter() = default;
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Puts the picture at the window's top-left corner. False when there is
    // no display to draw on (a host without an X display, such as the
    // offscreen platform) or the window cannot take it (gone, odd depth).
    bool present(uint64_t window, const QImage& picture);

private:
    bool connect();
    bool useWindow(uint32_t window);

    xcb_connection_t* m_connection = nullptr;
    bool m_unavailable = false;
    uint32_t m_window = 0;
    uint32_t m_gc = 0;
    uint8_t m_depth = 0;
};
