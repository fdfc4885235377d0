#pragma once
// Host names of remote candidates (a browser's "<uuid>.local" names among
// them) turned into addresses with GLib's resolver, one lookup at a time on
// a thread of its own, so that a slow or unanswered name never holds up a
// caller. Lookups of a name already being looked up share its answer.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

typedef struct _GCancellable GCancellable;

class NameResolver {
public:
    // The address (IPv4 preferred), or empty with the reason in `error`.
    using Done = std::function<void(const std::string& address, const std::string& error)>;

    NameResolver();
    ~NameResolver();
    NameResolver(const NameResolver&) = delete;
    NameResolver& operator=(const NameResolver&) = delete;

    // Most names waiting at once; more are refused.
    static constexpr size_t kMaxWaiting = 32;
    // Most answers one name keeps waiting; a new one drops the oldest.
    static constexpr size_t kMaxWaitersPerName = 16;

    // Empty when taken: `done` runs later on the resolver's thread, never
    // after stop(). Otherwise why it was refused. `crowded` is set when taking
    // it first dropped the oldest answer waiting for the name, once per name
    // while it waits.
    std::string resolve(const std::string& name, Done done, bool& crowded);
    // Cancels what is waiting (without calling back) and joins the thread.
    void stop();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_queue;
    struct Waiters {
        std::deque<Done> answers;
        bool crowded = false;
    };
    std::map<std::string, Waiters> m_waiting;
    bool m_stopping = false;
    GCancellable* m_cancel = nullptr;
    std::thread m_thread;
};
