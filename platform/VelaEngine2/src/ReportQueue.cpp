/*
 * Runs posted reports on one worker thread started by the constructor, in FIFO order. Each report
 * runs with the mutex released, then is counted under its callback name. countDelivered adds to
 * the same counts for reports made elsewhere. waitFor and waitForPosted block on the shared
 * delivered condition until a count reaches its target. stop discards queued jobs and rejects
 * later posts.
 */
#include "ReportQueue.h"

#include <chrono>

ReportQueue::ReportQueue()
    : m_thread(&ReportQueue::run, this)
{
}

ReportQueue::~ReportQueue()
{
    stop();
}

// After stop, posts are dropped without being counted in m_posted.
void ReportQueue::post(const char* callback, std::function<void()> report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return;
    m_jobs.push_back({callback, std::move(report)});
    ++m_posted;
    m_wake.notify_one();
}

void ReportQueue::countDelivered(const char* callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[callback];
    m_delivered.notify_all();
}

int ReportQueue::count(const std::string& callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_counts.find(callback);
    return it == m_counts.end() ? 0 : it->second;
}

bool ReportQueue::waitFor(const std::string& callback, int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // operator[] inserts a zero entry for an unknown name. A count of 0 or less is met at once.
    return m_delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return m_counts[callback] >= count; });
}

bool ReportQueue::waitForPosted(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The target is taken once, so later posts do not extend the wait. Jobs cleared by stop never
    // return, so a wait for them ends false at the time-out.
    const uint64_t target = m_posted;
    return m_delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_returned >= target; });
}

void ReportQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void ReportQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // The lock is released while the report runs, so the report can post or others can wait
        // meanwhile.
        lock.unlock();
        job.report();
        lock.lock();
        ++m_counts[job.callback];
        ++m_returned;
        m_delivered.notify_all();
    }
}
