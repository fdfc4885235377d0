#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Sees every action the program sends to the room, on the sending thread,
// before the send goes on: the action name, the payload text exactly as the
// sender built it, and whether the send was buffered. Tests set it; the
// program never does.
using SendObserverFunction = std::function<void(const QString &action, const QString &payload, bool buffered)>;
void setSendObserver(SendObserverFunction observer);

// Hands one send to the observer, if one is set. Callable from any thread.
void observeSend(const char *action, const QByteArray &payload, bool buffered);

// While one lives on a thread, that thread's sends are not observed: for the
// channel's own timed requests, which are no action of the program's features.
class UnobservedSends
{
public:
    UnobservedSends();
    ~UnobservedSends();
    UnobservedSends(const UnobservedSends &) = delete;
    UnobservedSends &operator=(const UnobservedSends &) = delete;
};
