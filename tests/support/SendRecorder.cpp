/*
 * Records the program's sends by installing the core's send observer in the constructor and
 * removing it in the destructor, so only one recorder at a time can hold it. The observer may fire
 * on any thread, so a mutex guards the list. Every reader takes a copy through sends() before
 * filtering, so the lock is never held while the caller looks through the list.
 */
#include "SendRecorder.h"

#include "SendObserver.h"
#include "WebTestCase.h"

#include <QMutexLocker>

SendRecorder::SendRecorder()
{
    setSendObserver([this](const QString &action, const QString &payload, bool buffered) {
        QMutexLocker lock(&m_mutex);
        m_sends.append({action, payload, buffered});
    });
}

SendRecorder::~SendRecorder()
{
    // The observer is removed before the members go, so a later send cannot append to a list that
    // no longer exists.
    setSendObserver(nullptr);
}

QList<SendRecorder::Send> SendRecorder::sends() const
{
    QMutexLocker lock(&m_mutex);
    return m_sends;
}

QList<SendRecorder::Send> SendRecorder::named(const QString &action) const
{
    QList<Send> out;
    for (const Send &s : sends()) {
        if (s.action == action)
            out.append(s);
    }
    return out;
}

QStringList SendRecorder::actions() const
{
    QStringList out;
    for (const Send &s : sends())
        out.append(s.action);
    return out;
}

void SendRecorder::clear()
{
    QMutexLocker lock(&m_mutex);
    m_sends.clear();
}

bool SendRecorder::waitFor(const QString &action, int count, int timeoutMs) const
{
    return WebTestCase::waitUntil([&] { return named(action).size() >= count; }, timeoutMs);
}
