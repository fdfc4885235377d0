// Label: unit
#include "ProcessPriority.h"

#include <QtTest>

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>

class tst_ProcessPriority : public QObject
{
    Q_OBJECT

private slots:
    void raisesModestlyOrNotAtAll();
};

void tst_ProcessPriority::raisesModestlyOrNotAtAll()
{
    const int before = getpriority(PRIO_PROCESS, 0);
    const bool raised = raiseProcessPriority();
    const int after = getpriority(PRIO_PROCESS, 0);

    // Never a real-time class, never more than a few steps above normal.
    QCOMPARE(sched_getscheduler(0), SCHED_OTHER);
    QVERIFY(after >= -5);
    QCOMPARE(raised, after < before);
    if (!raised)
        QCOMPARE(after, before);

    // A second call has nothing left to do.
    QVERIFY(!raiseProcessPriority());
    QCOMPARE(getpriority(PRIO_PROCESS, 0), after);
}

QTEST_GUILESS_MAIN(tst_ProcessPriority)
#include "tst_ProcessPriority.moc"
