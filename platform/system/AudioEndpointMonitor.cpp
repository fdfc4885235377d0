/*
 * Delivers queued audio-endpoint reports to one observer per monitor, on that monitor's own
 * thread. A process-wide registry lists registered monitors and counts delivered reports; the test
 * functions queue one report into every listed monitor and can wait on that count. Locks are
 * always taken registry first and monitor second. run releases the monitor lock around each
 * observer call, so reports can be queued while one is being delivered. registerCallback starts
 * the thread and then lists the monitor; unregister unlists it first, then stops and joins the
 * thread.
 */
#include "AudioEndpointMonitor.h"

#include "AudioEndpointControl.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace {

// The registered monitors and the delivery count. Created on first use and
// never destroyed: a report thread may still run while the process exits.
struct Registry {
    std::mutex mutex;
    std::condition_variable delivered;
    std::vector<AudioEndpointMonitor *> monitors;
    int deliveredCount = 0;
};

Registry &registry()
{
    static Registry *const instance = new Registry;
    return *instance;
}

void queueForAll(const AudioEndpointMonitor::Report &report)
{
    Registry &r = registry();
    // The registry lock is held while queuing, so a monitor cannot be unlisted, and then stopped,
    // in the middle of this loop.
    std::lock_guard<std::mutex> lock(r.mutex);
    for (AudioEndpointMonitor *monitor : r.monitors)
        monitor->queue(report);
}

} // namespace

AudioEndpointMonitor::AudioEndpointMonitor() = default;

AudioEndpointMonitor::~AudioEndpointMonitor()
{
    unregister();
}

int AudioEndpointMonitor::registerCallback(AudioEndpointObserver *observer)
{
    if (!observer)
        return kEndpointMonitorNoObserver;
    Registry &r = registry();
    // Registry before monitor lock, the same order queueForAll uses, so the two paths cannot
    // deadlock.
    std::lock_guard<std::mutex> registryLock(r.mutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A joinable thread means the monitor is already registered; the observer is not replaced.
        if (m_thread.joinable())
            return kEndpointMonitorRegistered;
        m_observer = observer;
        m_stopping = false;
        // Reports left from an earlier registration are dropped.
        m_reports.clear();
        try {
            m_thread = std::thread(&AudioEndpointMonitor::run, this);
        } catch (const std::system_error &) {
            m_observer = nullptr;
            return kEndpointMonitorNoThread;
        }
    }
    // Listed only once its thread runs, so reports are never queued into a monitor that has no
    // thread.
    r.monitors.push_back(this);
    return kEndpointMonitorOk;
}

void AudioEndpointMonitor::unregister()
{
    {
        // Out of the registry first, so that nothing is queued any more.
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.monitors.erase(std::remove(r.monitors.begin(), r.monitors.end(), this), r.monitors.end());
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_stopping also makes queue refuse any later report.
        m_stopping = true;
        m_reports.clear();
    }
    m_wake.notify_one();
    // A monitor that was never registered has no joinable thread, so it skips the join.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observer = nullptr;
}

bool AudioEndpointMonitor::queue(const Report &report)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_observer || m_stopping)
            return false;
        m_reports.push_back(report);
    }
    m_wake.notify_one();
    return true;
}

void AudioEndpointMonitor::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The predicate guards against spurious wake-ups and against a notify that came before the
        // wait.
        m_wake.wait(lock, [this] { return m_stopping || !m_reports.empty(); });
        if (m_stopping)
            return;
        const Report report = std::move(m_reports.front());
        m_reports.pop_front();
        AudioEndpointObserver *observer = m_observer;
        // Unlocked during the observer call, so queue and unregister do not block on it;
        // unregister's join still waits for the call to return.
        lock.unlock();
        if (report.added)
            observer->onEndpointAdded(report.deviceId.c_str());
        else
            observer->onEndpointStateChanged(report.deviceId.c_str(), report.newState);
        {
            Registry &r = registry();
            std::lock_guard<std::mutex> registryLock(r.mutex);
            // Counted only after the observer returns, so a satisfied wait means the observer has
            // finished.
            ++r.deliveredCount;
        }
        registry().delivered.notify_all();
        lock.lock();
    }
}

namespace AudioEndpointControl {

void queueStateChange(const std::string &deviceId, uint32_t newState)
{
    AudioEndpointMonitor::Report report;
    report.deviceId = deviceId;
    report.newState = newState;
    // With no monitor registered, the report is dropped.
    queueForAll(report);
}

void queueDeviceAdded(const std::string &deviceId)
{
    AudioEndpointMonitor::Report report;
    report.added = true;
    report.deviceId = deviceId;
    queueForAll(report);
}

int registeredMonitors()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return int(r.monitors.size());
}

int deliveredReports()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.deliveredCount;
}

bool waitForDelivered(int count, int timeoutMs)
{
    Registry &r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    // False on timeout with the count still short. The count never resets, so callers pass the
    // total they expect: with 4 delivered and 2 more coming, waitForDelivered(6, ...).
    return r.delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return r.deliveredCount >= count; });
}

} // namespace AudioEndpointControl
