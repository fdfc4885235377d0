#pragma once

#include <QList>
#include <QMutex>
#include <QString>

// Records every action the program sends (the core's send observer) while it
// lives, from any thread, in the order the sends were made. One at a time.
class SendRecorder
{
public:
    struct Send
    {
        QString action;
        QString payload;
        bool buffered = true;
    };

    SendRecorder();
    ~SendRecorder();
    SendRecorder(const SendRecorder &) = delete;
    SendRecorder &operator=(const SendRecorder &) = delete;

    QList<Send> sends() const;
    // The sends of one action, in order.
    QList<Send> named(const QString &action) const;
    QStringList actions() const;
    void clear();

    // Runs the event loop until count sends of the action were recorded;
    // false when the time ran out first.
    bool waitFor(const QString &action, int count = 1, int timeoutMs = 20000) const;

private:
    mutable QMutex m_mutex;
    QList<Send> m_sends;
};
