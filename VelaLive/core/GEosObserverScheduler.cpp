/*
 * Gives each thread its own scheduler on first use, held in thread-local storage and listed in a
 * process-wide registry. Publishing or subscribing creates a per-name dispatcher owned by that
 * scheduler, then, under the registry lock, connects it to the opposite end of the same name in
 * every registered scheduler, so a channel links up whichever end is made first. notify emits
 * through the calling thread's publisher; receivers hang off the subscriber of the thread they
 * subscribed on.
 */
#include "GEosObserverScheduler.h"

#include "GEosObserverDispatcher.h"

#include <QDebug>
#include <QList>
#include <QMutexLocker>
#include <QSharedPointer>
#include <QThreadStorage>

namespace {

// The leading "2" is the prefix SIGNAL() puts before a signature, which the string-based connect
// and disconnect expect.
const char *const kUpdatedSignal = "2updated(QVariantList)";

struct SchedulerRegistry
{
    QMutex mutex;
    QList<GEosObserverScheduler *> schedulers;
};

// Never destroyed: schedulers of threads that end late still unregister.
SchedulerRegistry &registry()
{
    static SchedulerRegistry *instance = new SchedulerRegistry;
    return *instance;
}

// QThreadStorage destroys a thread's shared pointer when that thread ends, which deletes its
// scheduler; the destructor then removes it from the registry.
QThreadStorage<QSharedPointer<GEosObserverScheduler>> &threadSchedulers()
{
    static QThreadStorage<QSharedPointer<GEosObserverScheduler>> storage;
    return storage;
}

} // namespace

GEosObserverScheduler::GEosObserverScheduler() = default;

GEosObserverScheduler::~GEosObserverScheduler()
{
    SchedulerRegistry &reg = registry();
    QMutexLocker lock(&reg.mutex);
    // The dispatchers are children of this scheduler, so they are deleted with it and Qt drops
    // their connections.
    reg.schedulers.removeAll(this);
}

GEosObserverScheduler *GEosObserverScheduler::current()
{
    auto &storage = threadSchedulers();
    if (storage.hasLocalData())
        return storage.localData().data();

    // No lock is needed to check and fill the thread storage, since only this thread sees it; only
    // the shared registry is locked.
    QSharedPointer<GEosObserverScheduler> scheduler(new GEosObserverScheduler);
    {
        SchedulerRegistry &reg = registry();
        QMutexLocker lock(&reg.mutex);
        reg.schedulers.append(scheduler.data());
    }
    storage.setLocalData(scheduler);
    return scheduler.data();
}

GEosObserverDispatcher *GEosObserverScheduler::publisher(const QString &name, bool create)
{
    {
        QMutexLocker lock(&m_publisherMutex);
        GEosObserverDispatcher *found = m_publishers.value(name);
        if (found || !create)
            return found;
    }

    // The registry lock is held from creation through the connecting loop, so a subscriber made at
    // the same time on another thread either is found here or finds this publisher when it runs
    // its own loop.
    SchedulerRegistry &reg = registry();
    QMutexLocker registryLock(&reg.mutex);
    auto *dispatcher = new GEosObserverDispatcher(this);
    {
        QMutexLocker lock(&m_publisherMutex);
        m_publishers.insert(name, dispatcher);
    }
    // The list includes this scheduler, so a subscriber on the same thread is joined as well.
    for (GEosObserverScheduler *scheduler : qAsConst(reg.schedulers)) {
        QMutexLocker lock(&scheduler->m_subscriberMutex);
        GEosObserverDispatcher *sub = scheduler->m_subscribers.value(name);
        if (!sub)
            continue;
        // The connection type is decided at each emit: direct when the emitting thread is the
        // subscriber's thread, queued otherwise. The result is only logged.
        const bool connected = static_cast<bool>(
            connect(dispatcher, &GEosObserverDispatcher::updated, sub, &GEosObserverDispatcher::updated));
        qDebug().noquote() << QStringLiteral("Eos connect ") + name + QStringLiteral(" :")
                                  + (connected ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return dispatcher;
}

GEosObserverDispatcher *GEosObserverScheduler::subscriber(const QString &name, bool create)
{
    {
        QMutexLocker lock(&m_subscriberMutex);
        GEosObserverDispatcher *found = m_subscribers.value(name);
        if (found || !create)
            return found;
    }

    SchedulerRegistry &reg = registry();
    QMutexLocker registryLock(&reg.mutex);
    auto *dispatcher = new GEosObserverDispatcher(this);
    {
        QMutexLocker lock(&m_subscriberMutex);
        m_subscribers.insert(name, dispatcher);
    }
    for (GEosObserverScheduler *scheduler : qAsConst(reg.schedulers)) {
        QMutexLocker lock(&scheduler->m_publisherMutex);
        if (GEosObserverDispatcher *pub = scheduler->m_publishers.value(name))
            connect(pub, &GEosObserverDispatcher::updated, dispatcher, &GEosObserverDispatcher::updated);
    }
    return dispatcher;
}

void GEosObserverScheduler::notify(const QString &name, const QVariantList &args)
{
    // With no subscriber anywhere the signal reaches nobody, but the channel's publisher is still
    // created and will be joined to later subscribers.
    emit publisher(name, true)->updated(args);
}

bool GEosObserverScheduler::subscribe(const QString &name, QObject *receiver, const char *slot)
{
    // Returns false when the slot text does not match a slot of the receiver; GEosSubscribe
    // ignores the result.
    return static_cast<bool>(QObject::connect(subscriber(name, true), kUpdatedSignal, receiver, slot));
}

void GEosObserverScheduler::unsubscribe(const QString &name, QObject *receiver, const char *slot)
{
    // Does not create an end, so unsubscribing a name never subscribed on this thread does
    // nothing; it must run on the thread that subscribed, since each thread has its own
    // subscriber.
    if (GEosObserverDispatcher *dispatcher = subscriber(name, false))
        QObject::disconnect(dispatcher, kUpdatedSignal, receiver, slot);
}

void GEosNotify(const char *name, const QVariantList &args)
{
    // The name is looked up in the calling thread's scheduler, whose publisher is created on first
    // use.
    GEosObserverScheduler::current()->notify(QString::fromLatin1(name), args);
}

void GEosNotifyValue(const char *name, const QVariant &value)
{
    GEosNotify(name, QVariantList{value});
}

void GEosSubscribe(const char *name, QObject *receiver, const char *slot)
{
    GEosObserverScheduler::current()->subscribe(QString::fromUtf8(name), receiver, slot);
}

void GEosUnsubscribe(const char *name, QObject *receiver, const char *slot)
{
    GEosObserverScheduler::current()->unsubscribe(QString::fromUtf8(name), receiver, slot);
}
