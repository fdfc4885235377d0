#pragma once
// An element set up ahead of the connection that will use it: it plays in a
// pipeline of its own until one picture has passed through it, then is taken
// out whole, its set-up kept, for that connection's pipeline. Setting one up
// and ending the one it replaces happen on a thread of its own: ending one
// waits for its half-done set-up (seconds for the largest pictures), which
// no caller may wait for.

#include <gst/gst.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WarmElement {
public:
    // How one is made, for pictures of one size and rate.
    struct Recipe {
        int width = 0;
        int height = 0;
        int frameRate = 0;
        // The first picture (packed I420 of that size); empty for the test
        // picture.
        std::vector<uint8_t> picture;
        // The pipeline, not started, with the element and the source (an
        // appsrc) that takes the first picture; null when it cannot be made.
        std::function<GstElement*(GstElement*& element, GstElement*& source)> make;
    };

    WarmElement() = default;
    // Ends its thread and every pipeline, waiting for a set-up under way.
    ~WarmElement();
    WarmElement(const WarmElement&) = delete;
    WarmElement& operator=(const WarmElement&) = delete;

    // A pipeline of these elements linked in order; null (and nothing left
    // behind) when one is missing or they do not link.
    static GstElement* chain(std::initializer_list<GstElement*> elements);

    // From now on one made by this recipe is kept ready, in place of any
    // other. Returns at once.
    void keepReady(Recipe recipe);
    // Whether the one kept ready is for pictures of this size and rate.
    bool keeps(int width, int height, int frameRate) const;
    // The element once ready, out of its pipeline; null when none is ready.
    // Its state stays locked at playing: the taker adds it to its pipeline
    // and unlocks it before that pipeline stops. The next one is then set up
    // by the same recipe.
    GstElement* take();

private:
    void run();
    // Plays a pipeline made by the recipe and hands it its first picture;
    // null when it does not play.
    static GstElement* start(const Recipe& recipe, GstElement*& element, std::shared_ptr<std::atomic<bool>>& ready);
    // Joins the pipeline's streaming threads, so it can take a while.
    static void end(GstElement* pipeline);
    static GstPadProbeReturn onPassed(GstPad* pad, GstPadProbeInfo* info, gpointer ready);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::shared_ptr<const Recipe> m_recipe;
    // Counts the set-ups asked for, and the one last begun.
    uint64_t m_asked = 0;
    uint64_t m_begun = 0;
    GstElement* m_pipeline = nullptr;
    GstElement* m_element = nullptr;
    // Set by the pipeline's streaming thread once a picture left the element.
    std::shared_ptr<std::atomic<bool>> m_ready;
    std::vector<GstElement*> m_retired;
    bool m_stopping = false;
    std::thread m_thread;
};
