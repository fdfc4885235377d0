/*
 * Sends a SimulateActivity call to the session bus's screen-saver service without waiting for a
 * reply.
 */
#include "KeepAwake.h"

#include <QDBusConnection>
#include <QDBusMessage>

bool keepSystemAwake()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/ScreenSaver"), service, QStringLiteral("SimulateActivity"));
    // Auto-start is off, so a missing service is not launched just for this call.
    call.setAutoStartService(false);
    return bus.send(call);
}
