#include "WebTestCase.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

WebTestCase::WebTestCase(QObject *parent)
    : QObject(parent)
{
}

bool WebTestCase::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    tick.start(5);
    if (!done())
        loop.exec();
    return done();
}

void WebTestCase::spin(int ms)
{
    waitUntil([] { return false; }, ms);
}
