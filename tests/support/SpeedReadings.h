#pragma once
// The engine's upload speed read as the status bar reads it, every 500 ms:
// the texts that were no speed, and the bytes that the readings together
// say went out.

#include "LocalService.h"

#include <IBroadcastEngine.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <functional>

class SpeedReadings {
public:
    explicit SpeedReadings(IBroadcastEngine* engine)
        : m_engine(engine)
    {
        // The first reading covers the time since whoever read last.
        read();
        m_clock.start();
    }

    // One reading in kb/s; -1 for a text that is not "<digits> kb/s".
    double read()
    {
        Vela::StatusBarValue value;
        std::memset(&value, 0, sizeof value);
        m_engine->getStatusBarValue(&value);
        const double seconds = m_clock.isValid() ? double(m_clock.restart()) / 1000.0 : 0.0;
        const QString text = QString::fromUtf8(value.speedText, int(strnlen(value.speedText, sizeof value.speedText)));
        bool ok = false;
        const double kbps = text.endsWith(QLatin1String(" kb/s")) ? text.chopped(5).toDouble(&ok) : -1.0;
        if (!ok || kbps < 0) {
            m_wrong << text;
            return -1;
        }
        m_last = text;
        m_lastKbps = kbps;
        m_claimedBytes += kbps * 1000.0 / 8.0 * seconds;
        return kbps;
    }

    // Reads every 500 ms until done holds or ms have passed; done's result.
    bool readUntil(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer sinceRead;
        sinceRead.start();
        return QTest::qWaitFor(
            [&] {
                if (sinceRead.elapsed() >= 500) {
                    read();
                    sinceRead.restart();
                }
                return done();
            },
            ms);
    }

    QStringList wrong() const { return m_wrong; }
    QString last() const { return m_last; }
    double lastKbps() const { return m_lastKbps; }
    double claimedBytes() const { return m_claimedBytes; }

private:
    IBroadcastEngine* m_engine;
    QElapsedTimer m_clock;
    QStringList m_wrong;
    QString m_last;
    double m_lastKbps = 0;
    double m_claimedBytes = 0;
};

// Bytes that the local service's ingest nodes have taken so far.
inline double ingestBytes(LocalService& service)
{
    double bytes = 0;
    for (const QJsonValue node : service.get(QStringLiteral("/_test/ingest")).array())
        bytes += node.toObject().value(QStringLiteral("bytes")).toDouble();
    return bytes;
}

// The most a connection cut under way can lose of what went out: the
// largest send buffer a socket is given.
inline double sendBufferBytes()
{
    QFile limits(QStringLiteral("/proc/sys/net/ipv4/tcp_wmem"));
    const double largest = limits.open(QIODevice::ReadOnly)
                               ? QString::fromLatin1(limits.readAll()).simplified().section(QLatin1Char(' '), 2, 2).toDouble()
                               : 0.0;
    return largest > 0 ? largest : 4.0 * 1024 * 1024;
}

// After a stop: the first reading may still hold the broadcast's last bytes,
// then the speed reads nothing, no reading was ever wrong, and the readings
// together claim no more than the ingest took since `receivedBefore` (the
// bytes of one send buffer may have been lost with a cut connection).
inline void checkReadingsAfterStop(SpeedReadings& speed, LocalService& service, double receivedBefore)
{
    speed.readUntil([] { return false; }, 1100);
    QCOMPARE(speed.last(), QStringLiteral("0 kb/s"));
    QCOMPARE(speed.wrong(), QStringList());
    const double received = ingestBytes(service) - receivedBefore;
    QVERIFY2(speed.claimedBytes() <= received * 1.1 + sendBufferBytes(),
             qPrintable(QStringLiteral("%1 bytes claimed, %2 received").arg(speed.claimedBytes()).arg(received)));
}
