/*
 * Runs a worker thread that builds, plays and tears down single-use pipelines. keepReady stores
 * the recipe and bumps m_asked; the thread sees it differ from m_begun, retires the old pipeline
 * and starts a new one. A pad probe marks the element ready once the first picture leaves it. take
 * removes the ready element and retires its pipeline, then bumps m_asked again so the thread
 * builds the next one from the same recipe.
 */
#include "WarmElement.h"

#include "Picture.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <utility>

WarmElement::~WarmElement()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (GstElement* pipeline : m_retired)
        end(pipeline);
    if (m_pipeline)
        end(m_pipeline);
}

GstElement* WarmElement::chain(std::initializer_list<GstElement*> elements)
{
    GstElement* pipeline = gst_pipeline_new(nullptr);
    bool whole = true;
    for (GstElement* element : elements) {
        // The bin takes each element, so unreffing the pipeline on failure frees every element
        // added.
        if (element)
            gst_bin_add(GST_BIN(pipeline), element);
        else
            whole = false;
    }
    GstElement* previous = nullptr;
    for (GstElement* element : elements) {
        // Linking stops at the first pair that fails.
        if (whole && previous)
            whole = gst_element_link(previous, element);
        previous = element;
    }
    if (!whole) {
        gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

void WarmElement::keepReady(Recipe recipe)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_recipe = std::make_shared<const Recipe>(std::move(recipe));
        ++m_asked;
        // The thread starts with the first request and runs until destruction.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
}

bool WarmElement::keeps(int width, int height, int frameRate) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recipe && m_recipe->width == width && m_recipe->height == height && m_recipe->frameRate == frameRate;
}

GstElement* WarmElement::take()
{
    GstElement* element = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ready || !*m_ready)
            return nullptr;
        // Referenced before removal, because the bin drops its own reference.
        element = GST_ELEMENT(gst_object_ref(m_element));
        // Out of its pipeline it keeps its set-up; the pipeline's end must
        // not stop it.
        gst_element_set_locked_state(element, TRUE);
        gst_bin_remove(GST_BIN(m_pipeline), element);
        // Ended on the worker thread, because ending joins streaming threads.
        m_retired.push_back(std::exchange(m_pipeline, nullptr));
        m_element = nullptr;
        m_ready.reset();
        ++m_asked;
    }
    m_wake.notify_all();
    return element;
}

void WarmElement::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Wakes for shutdown, for pipelines to end, or for a request not yet begun. On shutdown,
        // the pipelines in m_retired and m_pipeline are left for the destructor to end.
        m_wake.wait(lock, [this] { return m_stopping || !m_retired.empty() || m_begun != m_asked; });
        if (m_stopping)
            return;
        std::vector<GstElement*> ending;
        ending.swap(m_retired);
        std::shared_ptr<const Recipe> recipe;
        if (m_begun != m_asked) {
            m_begun = m_asked;
            recipe = m_recipe;
            if (m_pipeline)
                ending.push_back(std::exchange(m_pipeline, nullptr));
            m_element = nullptr;
            m_ready.reset();
        }
        // A snapshot of this round, compared after the unlocked set-up to detect a newer request.
        const uint64_t begun = m_begun;
        lock.unlock();
        for (GstElement* pipeline : ending)
            end(pipeline);
        GstElement* element = nullptr;
        std::shared_ptr<std::atomic<bool>> ready;
        GstElement* pipeline = recipe ? start(*recipe, element, ready) : nullptr;
        lock.lock();
        // A failed or absent set-up leaves nothing ready until the next request.
        if (!pipeline)
            continue;
        if (m_stopping || begun != m_asked) {
            // Asked for another meanwhile: this one ends with the next round.
            m_retired.push_back(pipeline);
            continue;
        }
        m_pipeline = pipeline;
        m_element = element;
        m_ready = std::move(ready);
    }
}

GstElement* WarmElement::start(const Recipe& recipe, GstElement*& element,
                               std::shared_ptr<std::atomic<bool>>& ready)
{
    GstElement* source = nullptr;
    GstElement* pipeline = recipe.make ? recipe.make(element, source) : nullptr;
    if (!pipeline)
        return nullptr;
    ready = std::make_shared<std::atomic<bool>>(false);
    // The probe holds its own reference to the flag: it may run after the
    // pipeline was retired, and then marks only that one.
    GstPad* out = gst_element_get_static_pad(element, "src");
    // The destroy callback frees the heap-held shared pointer once the probe is removed or the pad
    // goes away.
    gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_BUFFER, &WarmElement::onPassed,
                      new std::shared_ptr<std::atomic<bool>>(ready),
                      [](gpointer flag) { delete static_cast<std::shared_ptr<std::atomic<bool>>*>(flag); });
    gst_object_unref(out);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        end(pipeline);
        return nullptr;
    }
    const int width = recipe.width;
    const int height = recipe.height;
    std::vector<uint8_t> drawn;
    const uint8_t* i420 = recipe.picture.data();
    // An empty recipe picture means the test picture is drawn at the recipe's size.
    if (recipe.picture.empty()) {
        drawn.resize(size_t(width) * size_t(height) + 2 * size_t((width + 1) / 2) * size_t((height + 1) / 2));
        TandroPicture::drawTestPicture(drawn.data(), width, height, 0);
        i420 = drawn.data();
    }
    // Stamped at the start: an encoder measures later pictures' times from
    // its first, and the connection's pictures are stamped from their own
    // start, which a later stamp here would put before it.
    if (GstBuffer* buffer = TandroPicture::toBuffer(i420, width, height)) {
        GST_BUFFER_PTS(buffer) = 0;
        // The duration of one picture. For example, at 30 per second it is 1 s / 30 = 33333333 ns;
        // max guards against a rate of zero.
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(GST_SECOND, 1, std::max(1, recipe.frameRate));
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    }
    return pipeline;
}

void WarmElement::end(GstElement* pipeline)
{
    // Going to null first lets the streaming threads finish before the last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

GstPadProbeReturn WarmElement::onPassed(GstPad*, GstPadProbeInfo*, gpointer ready)
{
    *static_cast<std::shared_ptr<std::atomic<bool>>*>(ready)->get() = true;
    // Removing the probe makes it fire only for the first buffer.
    return GST_PAD_PROBE_REMOVE;
}
