#include "WebTestCase.h"

#include "LocalService.h"
#include "VelaRunoMessage.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

WebTestCase::WebTestCase(QObject *parent)
    : QObject(parent)
{
}

bool WebTestCase::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer tick;
    bool met = false;
    bool checking = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // A check that asks the local service runs an event loop of its own,
        // in which this tick comes again: the check never runs inside itself.
        if (checking)
            return;
        checking = true;
        met = done();
        checking = false;
        if (met || deadline.hasExpired())
            loop.quit();
    });
    tick.start(5);
    loop.exec();
    return met;
}

void WebTestCase::spin(int ms)
{
    waitUntil([] { return false; }, ms);
}

bool WebTestCase::freshRoom(const LocalService &service, const QString &roomId)
{
    // The channel keeps its order: once this marker arrived, every earlier
    // send did too.
    VelaRunoMessageIoSendOnlyAction("flush");
    const bool flushed = waitUntil([&] { return !service.sent(roomId, QStringLiteral("flush")).isEmpty(); });
    service.resetRoom(roomId);
    return flushed;
}
