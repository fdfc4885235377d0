#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class GEosObserverDispatcher;

// The named-event bus of one thread. Every thread that uses the bus gets its
// own scheduler; the schedulers of all threads join their publisher and
// subscriber ends of a channel with signal-to-signal connections, so Qt's
// automatic connection rule decides between direct and queued delivery.
class GEosObserverScheduler : public QObject
{
public:
    ~GEosObserverScheduler() override;

    // The calling thread's scheduler, created on first use.
    static GEosObserverScheduler *current();

    GEosObserverDispatcher *publisher(const QString &name, bool create);
    GEosObserverDispatcher *subscriber(const QString &name, bool create);

    void notify(const QString &name, const QVariantList &args);
    // slot is the SLOT() text form, for example "1pageLeft()".
    bool subscribe(const QString &name, QObject *receiver, const char *slot);
    void unsubscribe(const QString &name, QObject *receiver, const char *slot);

private:
    GEosObserverScheduler();

    QMutex m_publisherMutex;
    QMutex m_subscriberMutex;
    QHash<QString, GEosObserverDispatcher *> m_publishers;
    QHash<QString, GEosObserverDispatcher *> m_subscribers;
};

// Posts an event to every subscriber of the channel.
void GEosNotify(const char *name, const QVariantList &args);
// Posts an event whose list holds the one value.
void GEosNotifyValue(const char *name, const QVariant &value);
// Connects receiver's slot, given as SLOT() text, to the channel.
void GEosSubscribe(const char *name, QObject *receiver, const char *slot);
void GEosUnsubscribe(const char *name, QObject *receiver, const char *slot);
