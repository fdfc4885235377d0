/*
 * Tests a named event bus. GEosSubscribe registers an object's slot under a name, GEosNotify and
 * GEosNotifyValue post arguments to that name, and GEosUnsubscribe removes registrations. Receiver
 * records each delivery's arguments and the thread it ran on, and Worker runs code on a thread
 * with its own event loop. The tests fix the rules: cross-thread posts arrive later, in order, on
 * the receiver's thread; same-thread posts arrive at once, in subscription order.
 */
#include "GEosObserverScheduler.h"

#include <QPointer>
#include <QSharedPointer>
#include <QThread>
#include <QtTest>

class Receiver : public QObject
{
    Q_OBJECT
public:
    // log and tag are optional. When log is set, each delivery appends tag to it, so receivers
    // that share one log show their call order.
    explicit Receiver(QStringList *log = nullptr, const QString &tag = QString())
        : m_log(log), m_tag(tag) {}

    QList<QVariantList> received;
    QList<QThread *> threads;
    int bareCalls = 0;

public slots:
    void onEvent(const QVariantList &args)
    {
        received.append(args);
        threads.append(QThread::currentThread());
        if (m_log)
            m_log->append(m_tag);
    }
    void onBare() { ++bareCalls; }

private:
    QStringList *m_log;
    QString m_tag;
};

// A thread with a running event loop on which the test can run code.
class Worker
{
public:
    Worker()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~Worker()
    {
        m_thread.quit();
        m_thread.wait();
    }
    void run(const std::function<void()> &work)
    {
        // Blocks the caller until work has finished on the worker thread, so code after run() sees
        // its effects. It must not be called from the worker thread itself, which would deadlock.
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject m_context;
};

class tst_GEosObserverScheduler : public QObject
{
    Q_OBJECT
private slots:
    void workerPostReachesGuiThreadInOrder();
    void publisherOnWorkerBeforeSubscriberExists();
    void sameThreadPostIsSynchronousInSubscriptionOrder();
    void doubleSubscriptionAndUnsubscribe();
    void destroyedReceiverIsNotCalled();
    void singleValueAndBareSlot();
    void laterSubscriptionGetsOnlyLaterPosts();
};

void tst_GEosObserverScheduler::workerPostReachesGuiThreadInOrder()
{
    Receiver receiver;
    GEosSubscribe("busWorkerOrder", &receiver, SLOT(onEvent(const QVariantList &)));

    QScopedPointer<QThread> poster(QThread::create([] {
        for (int i = 0; i < 20; ++i)
            GEosNotify("busWorkerOrder", {i, QStringLiteral("text %1").arg(i)});
    }));
    poster->start();
    QVERIFY(poster->wait(30000));
    // Nothing arrives until the GUI thread's event loop runs.
    QCOMPARE(receiver.received.size(), 0);

    // Deliveries come only while QTRY_COMPARE spins this thread's event loop. All 20 must arrive
    // in posting order, and each must run on this thread, where the receiver lives.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.received.size(), 20, 30000);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(receiver.received.at(i), (QVariantList{i, QStringLiteral("text %1").arg(i)}));
        QCOMPARE(receiver.threads.at(i), QThread::currentThread());
    }
}

void tst_GEosObserverScheduler::publisherOnWorkerBeforeSubscriberExists()
{
    Worker worker;
    // Posted while nothing is subscribed, so value 1 is dropped rather than kept for the receiver
    // created below.
    worker.run([] { GEosNotify("busLateSubscriber", {1}); });

    Receiver receiver;
    GEosSubscribe("busLateSubscriber", &receiver, SLOT(onEvent(const QVariantList &)));
    worker.run([] { GEosNotify("busLateSubscriber", {2}); });

    QTRY_COMPARE_WITH_TIMEOUT(receiver.received.size(), 1, 30000);
    QCOMPARE(receiver.received.first(), QVariantList{2});
    QCOMPARE(receiver.threads.first(), QThread::currentThread());
}

void tst_GEosObserverScheduler::sameThreadPostIsSynchronousInSubscriptionOrder()
{
    QStringList log;
    Receiver a(&log, QStringLiteral("A"));
    Receiver b(&log, QStringLiteral("B"));
    GEosSubscribe("busSameThread", &a, SLOT(onEvent(const QVariantList &)));
    GEosSubscribe("busSameThread", &b, SLOT(onEvent(const QVariantList &)));

    GEosNotify("busSameThread", {QStringLiteral("x")});
    // No event loop runs between notify and check: same-thread delivery finishes before GEosNotify
    // returns, A before B as subscribed.
    QCOMPARE(log, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(b.received.first(), QVariantList{QStringLiteral("x")});
}

void tst_GEosObserverScheduler::doubleSubscriptionAndUnsubscribe()
{
    Receiver receiver;
    Receiver other;
    GEosSubscribe("busDouble", &receiver, SLOT(onEvent(const QVariantList &)));
    // A duplicate subscription counts twice, so one notify gives receiver two calls.
    GEosSubscribe("busDouble", &receiver, SLOT(onEvent(const QVariantList &)));
    GEosSubscribe("busDouble", &other, SLOT(onEvent(const QVariantList &)));

    GEosNotify("busDouble", {});
    QCOMPARE(receiver.received.size(), 2);

    // One unsubscribe removes both registrations. receiver stays at 2 calls, while other reaches 2
    // with this second notify.
    GEosUnsubscribe("busDouble", &receiver, SLOT(onEvent(const QVariantList &)));
    GEosNotify("busDouble", {});
    QCOMPARE(receiver.received.size(), 2);
    QCOMPARE(other.received.size(), 2);

    // A name never subscribed on this thread is ignored.
    GEosUnsubscribe("busNeverUsed", &receiver, SLOT(onEvent(const QVariantList &)));
}

void tst_GEosObserverScheduler::destroyedReceiverIsNotCalled()
{
    Receiver survivor;
    auto *doomed = new Receiver;
    GEosSubscribe("busDestroyed", doomed, SLOT(onEvent(const QVariantList &)));
    GEosSubscribe("busDestroyed", &survivor, SLOT(onEvent(const QVariantList &)));

    // Queued deliveries already on their way must not reach it either.
    QScopedPointer<QThread> poster(QThread::create([] { GEosNotify("busDestroyed", {7}); }));
    poster->start();
    QVERIFY(poster->wait(30000));
    QPointer<Receiver> guard(doomed);
    delete doomed;

    GEosNotify("busDestroyed", {8});
    // survivor gets both the queued 7 and the direct 8. doomed was deleted before this loop ran,
    // so its queued copy of 7 must have been discarded.
    QTRY_COMPARE_WITH_TIMEOUT(survivor.received.size(), 2, 30000);
    QVERIFY(guard.isNull());
}

void tst_GEosObserverScheduler::singleValueAndBareSlot()
{
    Receiver receiver;
    GEosSubscribe("busValue", &receiver, SLOT(onEvent(const QVariantList &)));
    GEosSubscribe("busValue", &receiver, SLOT(onBare()));

    // A single value arrives as a one-element list, and the parameterless slot registered under
    // the same name is also called.
    GEosNotifyValue("busValue", QVariant(true));
    QCOMPARE(receiver.received.size(), 1);
    QCOMPARE(receiver.received.first(), QVariantList{true});
    QCOMPARE(receiver.bareCalls, 1);

    // An empty list still counts as a notify: onEvent gets an empty list and onBare runs again.
    GEosNotify("busValue", {});
    QCOMPARE(receiver.received.last(), QVariantList{});
    QCOMPARE(receiver.bareCalls, 2);
}

void tst_GEosObserverScheduler::laterSubscriptionGetsOnlyLaterPosts()
{
    GEosNotify("busLater", {1});
    Receiver receiver;
    GEosSubscribe("busLater", &receiver, SLOT(onEvent(const QVariantList &)));
    // Spins the loop so any queued copy of the earlier post would arrive now, yet the receiver
    // must still have nothing.
    QCoreApplication::processEvents();
    QCOMPARE(receiver.received.size(), 0);

    GEosNotify("busLater", {2});
    // No spin is needed here, since the same-thread post is delivered before GEosNotify returns.
    QCOMPARE(receiver.received, QList<QVariantList>{QVariantList{2}});
}

QTEST_GUILESS_MAIN(tst_GEosObserverScheduler)
#include "tst_GEosObserverScheduler.moc"
