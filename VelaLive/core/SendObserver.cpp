/*
 * Lets tests watch outgoing sends: setSendObserver stores one callback under a mutex, observeSend
 * copies it out and calls it, and an UnobservedSends guard hides the current thread's sends while
 * it lives.
 */
#include "SendObserver.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
// Counts the live UnobservedSends guards on this thread only. Guards nest: two guards give 2, and
// sends stay hidden until both are destroyed. Sends on other threads are still observed.
thread_local int unobservedDepth = 0;

struct Observer
{
    QMutex mutex;
    SendObserverFunction function;
};

Observer &observer()
{
    // Built on first use by either function, so setting or observing before main runs still finds
    // a constructed mutex.
    static Observer instance;
    return instance;
}
}

void setSendObserver(SendObserverFunction function)
{
    Observer &o = observer();
    QMutexLocker lock(&o.mutex);
    o.function = std::move(function);
}

void observeSend(const char *action, const QByteArray &payload, bool buffered)
{
    if (unobservedDepth > 0)
        return;
    SendObserverFunction function;
    {
        Observer &o = observer();
        QMutexLocker lock(&o.mutex);
        // A copy is taken under the lock, so a concurrent setSendObserver cannot destroy the
        // callback while it runs.
        function = o.function;
    }
    // Called outside the lock, so that an observer may itself send or be reset.
    if (function)
        function(QString::fromUtf8(action), QString::fromUtf8(payload), buffered);
}

UnobservedSends::UnobservedSends()
{
    ++unobservedDepth;
}

UnobservedSends::~UnobservedSends()
{
    --unobservedDepth;
}
