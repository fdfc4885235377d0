#pragma once
// When a lost stream tries its server again: 2 s after the loss, then twice
// as long after each attempt up to 10 s, for a minute before the stream
// counts as lost. Both media back ends follow it; header-only because the
// libobs back end is a module of its own. On libobs an attempt has until the
// next one to connect, and the first connect of a live as long as the
// longest wait (kConnectMs).

#include <algorithm>
#include <chrono>

class ReconnectSchedule {
    static constexpr int kFirstMs = 2000;
    static constexpr int kLastMs = 10000;

public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kConnectMs = kLastMs;

    // The outage begins: the wait before the first attempt.
    int begin(Clock::time_point now = Clock::now())
    {
        m_start = now;
        m_delayMs = kFirstMs;
        return m_delayMs;
    }
    // At an attempt's time: false once the outage has lasted the minute.
    bool mayTry(Clock::time_point now = Clock::now()) const { return now - m_start < kTryFor; }
    // After an attempt: the wait before the next.
    int next()
    {
        m_delayMs = std::min(m_delayMs * 2, kLastMs);
        return m_delayMs;
    }

private:
    static constexpr std::chrono::seconds kTryFor{60};

    Clock::time_point m_start;
    int m_delayMs = kFirstMs;
};
