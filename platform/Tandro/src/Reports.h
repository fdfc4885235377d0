#pragma once
// The library's report thread: runs the observer calls and description
// callbacks one after another, never inside the call that caused them.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class Reports {
public:
    Reports();
    ~Reports();
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    void post(std::function<void()> report);
    // Drops what is still queued and waits for a running report; when called
    // from a report itself, the thread ends once that report returns.
    void stop();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        bool stopping = false;
    };
    static void run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
