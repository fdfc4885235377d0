#include "WebTestCase.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

// The waiting helper of the web tests, with checks that run an event loop
// of their own as the local service's requests do.
class tst_WebTestCase : public QObject
{
    Q_OBJECT
private slots:
    void checkNeverRunsInsideItself();
    void timesOutWithoutHolding();
};

namespace {
void runNestedLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

void tst_WebTestCase::checkNeverRunsInsideItself()
{
    int depth = 0;
    int deepest = 0;
    QStringList seen;
    const bool met = WebTestCase::waitUntil([&] {
        deepest = qMax(deepest, ++depth);
        // Longer than the wait's own tick: the tick comes during this loop.
        runNestedLoop(30);
        seen << QStringLiteral("answer");
        --depth;
        return seen.size() >= 3;
    });
    QVERIFY(met);
    QCOMPARE(deepest, 1);
    // Not asked again once it held.
    QCOMPARE(seen.size(), 3);
}

void tst_WebTestCase::timesOutWithoutHolding()
{
    int calls = 0;
    QVERIFY(!WebTestCase::waitUntil([&] { return ++calls < 0; }, 50));
    QVERIFY(calls >= 2);
}

QTEST_MAIN(tst_WebTestCase)
#include "tst_WebTestCase.moc"
