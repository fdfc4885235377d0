#pragma once

#include <QObject>

#include <functional>

class LocalService;

// Base of the tests that drive a real web page. Waiting runs a real event
// loop: the web engine makes no progress while QTest's waits sleep between
// event batches.
class WebTestCase : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWaitMs = 20000;

    explicit WebTestCase(QObject *parent = nullptr);

    // True once done() holds; false when the time ran out first. done() is
    // never entered again while it runs, and not called after it held.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = kWaitMs);
    // Lets the event loop run for a window of time.
    static void spin(int ms);
    // Waits until everything the program's realtime channel sent so far has
    // reached the room, then has the room forget it all: sends still on their
    // way through the page would otherwise land after an immediate reset.
    // False when the channel did not deliver in time.
    static bool freshRoom(const LocalService &service, const QString &roomId);
};
