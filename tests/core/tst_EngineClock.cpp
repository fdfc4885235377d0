// Label: unit
#include "CBroadcastEngine.h"
#include "EngineClock.h"
#include "TestDataDir.h"

#include <QtTest>

// The engine clock in whole seconds, as room messages carry it.
class tst_EngineClock : public QObject
{
    Q_OBJECT

private slots:
    void followsTheEngineClock();
    void zeroWithoutEngine();

private:
    TestDataDir m_data;
};

// Reads the engine's nanosecond clock before and after the call and divides each by 1e9. The
// truncated seconds from engineClockSeconds must fall between the two, e.g. 5.9e9 ns gives 5.
void tst_EngineClock::followsTheEngineClock()
{
    QVERIFY(CBroadcastEngine::instance());
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    QVERIFY(engine);
    const qint64 before = engine->getClockNs() / 1000000000;
    const int seconds = engineClockSeconds();
    const qint64 after = engine->getClockNs() / 1000000000;
    QVERIFY(seconds >= before && seconds <= after);
}

void tst_EngineClock::zeroWithoutEngine()
{
    // This runs after followsTheEngineClock because slots run in declaration order, and releasing
    // the engine here leaves none for that test.
    CBroadcastEngine::releaseEngine();
    QVERIFY(!CBroadcastEngine::engine());
    QCOMPARE(engineClockSeconds(), 0);
}

QTEST_MAIN(tst_EngineClock)
#include "tst_EngineClock.moc"
