#pragma once
// The engine's report thread: runs posted reports one after another, in the
// order they were posted, and counts the ones that have returned.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class ReportQueue {
public:
    ReportQueue();
    ~ReportQueue();

    void post(const char* callback, std::function<void()> report);
    // Counts a report made directly on another engine thread.
    void countDelivered(const char* callback);
    int count(const std::string& callback);
    bool waitFor(const std::string& callback, int count, int timeoutMs);
    // Waits until every report posted before the call has returned.
    bool waitForPosted(int timeoutMs);
    // Drops what is still queued and joins the thread.
    void stop();

private:
    struct Job {
        const char* callback;
        std::function<void()> report;
    };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_delivered;
    std::deque<Job> m_jobs;
    std::map<std::string, int> m_counts;
    uint64_t m_posted = 0;
    uint64_t m_returned = 0;
    bool m_stopping = false;
    std::thread m_thread;
};
