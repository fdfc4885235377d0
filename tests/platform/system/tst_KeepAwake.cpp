/*
 * Checks that keepSystemAwake reaches the screen-saver service on the session bus. The test starts
 * its own dbus-daemon, reads the bus address from its first printed line, and registers
 * ScreenSaverService there on a separate named connection. Only then does it point the session-bus
 * address variable at that daemon, call keepSystemAwake twice and expect two SimulateActivity
 * calls. cleanupTestCase ends the daemon.
 */
#include "KeepAwake.h"

#include <QtTest>
#include <QDBusConnection>
#include <QProcess>

// The desktop's screen-saver service, as this test's private session bus
// offers it.
class ScreenSaverService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Number of SimulateActivity calls received; the test waits for it to reach two.
    int activityCalls = 0;

public slots:
    // Q_SCRIPTABLE together with ExportScriptableSlots is what puts this slot on the bus.
    Q_SCRIPTABLE void SimulateActivity() { ++activityCalls; }
};

class tst_KeepAwake : public QObject
{
    Q_OBJECT

private:
    QProcess m_bus;

private slots:
    void reachesTheScreenSaverOnTheSessionBus()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // Skips rather than fails where no dbus-daemon can be started.
        if (!m_bus.waitForStarted(10000))
            QSKIP("dbus-daemon is not installed");
        // With --print-address=1 the daemon writes its address to standard output, so the first
        // line read is the address.
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());

        // A private named connection, kept apart from the default session bus used by the code
        // under test.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(address, QStringLiteral("service"));
        QVERIFY(serviceBus.isConnected());
        ScreenSaverService service;
        QVERIFY(serviceBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service,
                                          QDBusConnection::ExportScriptableSlots));
        QVERIFY(serviceBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        // The session bus is opened on first use, after the address is known.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        QVERIFY(keepSystemAwake());
        QVERIFY(keepSystemAwake());
        // Polled, since this in-process service only handles the calls while this thread's event
        // loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(service.activityCalls, 2, 10000);
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }

    void cleanupTestCase()
    {
        // The daemon runs with --nofork, so killing this process ends the bus.
        m_bus.kill();
        m_bus.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(tst_KeepAwake)
#include "tst_KeepAwake.moc"
