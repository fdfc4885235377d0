/*
 * Draws a picture into an X window over an XCB connection of its own. present checks the id and
 * picture. connect opens the connection once, or records for good that no X display exists.
 * useWindow makes a graphics context for the target window once its depth and pixel layout fit a
 * 32-bit picture. The picture then goes out as RGB32 bands, one checked PutImage each. The
 * connection, window, context and depth are kept between calls, so repeated frames to one window
 * skip the lookup.
 */
#include "WindowPresenter.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

WindowPresenter::~WindowPresenter()
{
    // Without a connection no context was ever made, so there is nothing to free.
    if (!m_connection)
        return;
    if (m_gc)
        xcb_free_gc(m_connection, m_gc);
    xcb_disconnect(m_connection);
}

bool WindowPresenter::connect()
{
    if (m_connection)
        return true;
    // A failed connect is remembered, so later frames return at once instead of retrying.
    if (m_unavailable)
        return false;
    // Window ids are X windows only when the host's widgets live on X.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        m_unavailable = true;
        return false;
    }
    // A null display name means the DISPLAY environment variable; xcb_connect returns an object
    // even on failure, which still has to be disconnected.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_unavailable = true;
        return false;
    }
    return true;
}

bool WindowPresenter::useWindow(uint32_t window)
{
    // Same window and a live context: nothing to look up.
    if (window == m_window && m_gc)
        return true;
    if (m_gc) {
        xcb_free_gc(m_connection, m_gc);
        m_gc = 0;
    }
    // Cleared before the lookup, so any failure below leaves no stale window behind.
    m_window = 0;
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), &error);
    // The error reply is freed whether or not one came; freeing null does nothing.
    std::free(error);
    if (!geometry)
        return false;
    const uint8_t depth = geometry->depth;
    std::free(geometry);
    // The picture is 32 bits a pixel; only depths stored that way can take it.
    bool thirtyTwoBits = false;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // The server lists a bits-per-pixel for each depth; depth 24 stored in 32 bits passes, depth
    // 24 packed into 24 bits does not.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            thirtyTwoBits = it.data->bits_per_pixel == 32;
    if (!thirtyTwoBits || (depth != 24 && depth != 32) || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    // A checked request waits for the server, so a bad window id fails here rather than as a later
    // asynchronous error.
    error = xcb_request_check(m_connection, xcb_create_gc_checked(m_connection, gc, window, 0, nullptr));
    if (error) {
        std::free(error);
        return false;
    }
    m_gc = gc;
    m_window = window;
    m_depth = depth;
    return true;
}

bool WindowPresenter::present(uint64_t window, const QImage& picture)
{
    if (window == 0 || window > UINT32_MAX || picture.isNull() || !connect())
        return false;
    if (!useWindow(uint32_t(window)))
        return false;
    const QImage pixels = picture.format() == QImage::Format_RGB32 ? picture
                                                                   : picture.convertToFormat(QImage::Format_RGB32);
    // Bands that fit into one request each.
    const uint32_t maxBytes = xcb_get_maximum_request_length(m_connection) * 4;
    const int rowBytes = pixels.width() * 4;
    // At least one row a band, so the loop always advances.
    const int rowsPerBand = std::max(1, int((maxBytes - 64) / uint32_t(rowBytes)));
    for (int y = 0; y < pixels.height(); y += rowsPerBand) {
        const int rows = std::min(rowsPerBand, pixels.height() - y);
        xcb_generic_error_t* error = xcb_request_check(
            m_connection,
            xcb_put_image_checked(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, uint16_t(pixels.width()),
                                  uint16_t(rows), 0, int16_t(y), 0, m_depth, uint32_t(rows * rowBytes),
                                  pixels.constScanLine(y)));
        if (error) {
            // The window went away; look it up again next time.
            std::free(error);
            // Clearing the window as well as the context makes the next useWindow do the full
            // lookup, even for the same id.
            xcb_free_gc(m_connection, m_gc);
            m_gc = 0;
            m_window = 0;
            return false;
        }
    }
    return true;
}
