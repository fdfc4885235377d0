#pragma once
// An element set up ahead of the connection that will use it: it plays in a
// pipeline of its own until one picture has passed through it, then is taken
// out whole, its set-up kept, for that connection's pipeline. The owner
// serialises the calls.

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>

class WarmElement {
public:
    WarmElement() = default;
    ~WarmElement();
    WarmElement(const WarmElement&) = delete;
    WarmElement& operator=(const WarmElement&) = delete;

    // A pipeline of these elements linked in order; null (and nothing left
    // behind) when one is missing or they do not link.
    static GstElement* chain(std::initializer_list<GstElement*> elements);
    // Hands one picture (packed I420) to a source at the start of its time.
    static void pushFirstPicture(GstElement* appsrc, const uint8_t* i420, int width, int height, int frameRate);

    // Plays the pipeline; the element is ready once a buffer has left it.
    // False, and the pipeline freed, when it would not play.
    bool start(GstElement* pipeline, GstElement* element);
    // Whether one is set up, ready or getting there.
    bool isSet() const { return m_pipeline != nullptr; }
    // Ends the pipeline, and the element with it.
    void release();
    // The element once ready, out of its pipeline; null when none is ready.
    // Its state stays locked at playing: the taker adds it to its pipeline
    // and unlocks it before that pipeline stops.
    GstElement* take();

private:
    static GstPadProbeReturn onPassed(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    GstElement* m_pipeline = nullptr;
    GstElement* m_element = nullptr;
    std::atomic<bool> m_ready{false};
};
