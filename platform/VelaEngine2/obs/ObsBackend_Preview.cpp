/*
 * Creates libobs displays that draw into native windows and paints into each one either the whole
 * program output or a single source. The main display follows one window through setRenderWindow.
 * Source previews live in m_previews, keyed by source name, and each holds its own reference to
 * its source. makeDisplay registers drawPreview with the Preview's address as its context, so that
 * Preview must stay at that address while the display lives. closePreview removes the callback
 * before it destroys the display, and only then releases the source.
 */
#include "ObsBackend.h"
#include "SourcePlacement.h"

#include <graphics/graphics.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kPreviewBackground = 0x2a221e;

} // namespace

// Displays

obs_display_t* ObsBackend::makeDisplay(uint64_t window, int width, int height, Preview* preview)
{
    // libobs cannot make a display of zero size, so any width or height below 1, such as from a
    // minimized window, is raised to 1. The window handle is narrowed to 32 bits for the id field.
    gs_init_data info{};
    info.window.id = uint32_t(window);
    info.window.display = m_display;
    info.cx = uint32_t(std::max(1, width));
    info.cy = uint32_t(std::max(1, height));
    info.format = GS_BGRA;
    info.zsformat = GS_ZS_NONE;
    obs_display_t* display = obs_display_create(&info, kPreviewBackground);
    if (display)
        obs_display_add_draw_callback(display, &ObsBackend::drawPreview, preview);
    else
        m_events->mediaLog("obs: no display on window " + std::to_string(window));
    return display;
}

// Empties a preview for reuse or removal; a preview that never got a display only gives up its
// source reference.
void ObsBackend::closePreview(Preview& preview)
{
    if (preview.display) {
        obs_display_remove_draw_callback(preview.display, &ObsBackend::drawPreview, &preview);
        obs_display_destroy(preview.display);
    }
    preview.display = nullptr;
    obs_source_release(preview.source);
    preview.source = nullptr;
}

void ObsBackend::setRenderWindow(uint64_t window, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The same window with a live display only changes size and keeps its draw callback. Any other
    // window replaces the display, and window 0 leaves the main view with none.
    if (m_main.display && window == m_mainWindow) {
        obs_display_resize(m_main.display, uint32_t(std::max(1, width)), uint32_t(std::max(1, height)));
        return;
    }
    closePreview(m_main);
    m_mainWindow = window;
    if (window != 0)
        m_main.display = makeDisplay(window, width, height, &m_main);
}

void ObsBackend::addSourcePreview(const std::string& name, uint64_t window, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto item = m_items.find(name);
    // An unknown source or window 0 changes nothing, and any preview already shown for that name
    // stays.
    if (item == m_items.end() || window == 0)
        return;
    // operator[] makes the entry on first use; a second call for the same name closes the old
    // display before it makes the new one.
    Preview& preview = m_previews[name];
    closePreview(preview);
    preview.source = obs_source_get_ref(item->second.source);
    preview.display = makeDisplay(window, width, height, &preview);
}

void ObsBackend::removeSourcePreview(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto preview = m_previews.find(name);
    if (preview == m_previews.end())
        return;
    closePreview(preview->second);
    m_previews.erase(preview);
}

// libobs calls this for every frame of a display, without m_mutex. A preview with no source shows
// the main canvas at its base size.
void ObsBackend::drawPreview(void* param, uint32_t cx, uint32_t cy)
{
    const auto* preview = static_cast<const Preview*>(param);
    uint32_t width = 0;
    uint32_t height = 0;
    if (preview->source) {
        width = obs_source_get_width(preview->source);
        height = obs_source_get_height(preview->source);
    } else {
        obs_video_info video{};
        if (obs_get_video_info(&video)) {
            width = video.base_width;
            height = video.base_height;
        }
    }
    // A source with nothing loaded reports 0x0, and a collapsed window gives cx or cy of 0; either
    // would make the placement meaningless, so nothing is drawn.
    if (width == 0 || height == 0 || cx == 0 || cy == 0)
        return;
    // The picture keeps its proportions, with bars around it, as the mouse
    // edits map the window onto the canvas.
    const SourcePlacement::Rect placed = SourcePlacement::canvasInWindow(cx, cy, width, height);
    const int x = int(std::lround(placed.x));
    const int y = int(std::lround(placed.y));
    const int w = int(std::lround(placed.width));
    const int h = int(std::lround(placed.height));
    // The display's own projection and viewport are saved and restored around the draw, so other
    // draw callbacks see them unchanged.
    gs_projection_push();
    gs_viewport_push();
    // The projection spans the picture in its own pixels, while the viewport is the letterboxed
    // rectangle in the window, so the picture fills exactly that rectangle.
    gs_ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    gs_set_viewport(x, y, w, h);
    if (preview->source)
        obs_source_video_render(preview->source);
    else
        obs_render_main_texture();
    gs_viewport_pop();
    gs_projection_pop();
}
