/*
 * Runs posted reports in order on one worker thread. post queues under the mutex and wakes the
 * thread; stop marks the shared state, drops the queue and joins, or detaches when called from a
 * report.
 */
#include "Reports.h"

Reports::Reports()
    : m_shared(std::make_shared<Shared>())
    , m_thread(&Reports::run, m_shared)
{
}

Reports::~Reports()
{
    stop();
}

void Reports::post(std::function<void()> report)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->stopping)
        return;
    m_shared->queue.push_back(std::move(report));
    m_shared->wake.notify_one();
}

void Reports::stop()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stopping = true;
        dropped.swap(m_shared->queue);
        m_shared->wake.notify_all();
    }
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void Reports::run(std::shared_ptr<Shared> shared)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
        if (shared->stopping)
            return;
        std::function<void()> report = std::move(shared->queue.front());
        shared->queue.pop_front();
        lock.unlock();
        report();
        // Frees the report's captures before relocking.
        report = nullptr;
        lock.lock();
    }
}
