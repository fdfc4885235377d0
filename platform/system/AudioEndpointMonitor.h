#pragma once

#include "AudioEndpointObserver.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Endpoint states as the monitor reports them.
constexpr uint32_t kEndpointStateActive = 1;
constexpr uint32_t kEndpointStateDisabled = 2;

// Status codes of AudioEndpointMonitor::registerCallback.
constexpr int kEndpointMonitorOk = 0;
constexpr int kEndpointMonitorNoObserver = -1;
constexpr int kEndpointMonitorRegistered = -2;
constexpr int kEndpointMonitorNoThread = -3;

// Notifications of the system's audio endpoints, delivered to one observer on
// a thread of the monitor's own. Linux offers no such notifications here:
// reports come only from AudioEndpointControl (tests), never from the
// machine's real devices.
class AudioEndpointMonitor
{
public:
    AudioEndpointMonitor();
    ~AudioEndpointMonitor();
    AudioEndpointMonitor(const AudioEndpointMonitor &) = delete;
    AudioEndpointMonitor &operator=(const AudioEndpointMonitor &) = delete;

    // Starts the report thread; reports queued from now on reach the
    // observer. Returns kEndpointMonitorOk or one of the error codes above.
    int registerCallback(AudioEndpointObserver *observer);
    // Ends the reports: what is still queued is dropped, and the call returns
    // only once a report in delivery has returned and the thread has ended.
    // Never call it from inside a report. Nothing when not registered.
    void unregister();

    // Queues a report for this monitor's thread; false when not registered.
    // Reached through AudioEndpointControl.
    struct Report {
        bool added = false;
        std::string deviceId;
        uint32_t newState = 0;
    };
    bool queue(const Report &report);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Report> m_reports;
    AudioEndpointObserver *m_observer = nullptr;
    bool m_stopping = false;
    std::thread m_thread;
};
