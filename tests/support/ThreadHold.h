#pragma once
// Holds a thread of a library at a point it reports (a log line it writes, a
// signal it sends) until the test lets it go, as a busy machine may hold it
// there. Header only: the sanitized twins of the engine's tests link nothing
// else of the support folder.

#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>

class ThreadHold
{
public:
    // The next report matching pattern holds its thread until the next arm()
    // or release(); a thread held now goes on.
    void arm(const QRegularExpression &pattern)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pattern = pattern;
        m_armed = true;
        ++m_turn;
        m_wake.notify_all();
    }

    // Called on the reporting thread: by the test's message handler with
    // every line, by a signal's callback with a name for the signal.
    void hit(const QString &report)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_armed || !m_pattern.match(report).hasMatch())
            return;
        m_armed = false;
        const unsigned turn = ++m_turn;
        ++m_holding;
        ++m_begun;
        // Never for good: a test that failed before its release must end.
        m_wake.wait_for(lock, std::chrono::seconds(30), [&] { return m_turn != turn; });
        --m_holding;
    }

    bool held() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holding > 0;
    }

    // How many reports held their thread so far.
    int begun() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_begun;
    }

    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
        ++m_turn;
        m_wake.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QRegularExpression m_pattern;
    bool m_armed = false;
    int m_holding = 0;
    int m_begun = 0;
    unsigned m_turn = 0;
};
