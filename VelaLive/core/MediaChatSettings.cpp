/*
 * Copies the STUN server from system.ini into the environment variable the media-chat library
 * reads, unless that variable already holds a value.
 */
#include "MediaChatSettings.h"

#include "CSettings.h"

#include <QSettings>

namespace {
const char kStunVariable[] = "VELALIVE_STUN_SERVER";
}

void applyMediaChatSettings()
{
    if (!qEnvironmentVariableIsEmpty(kStunVariable))
        return;
    const QSettings ini(CSettings::dataPath() + QStringLiteral("/system.ini"), QSettings::IniFormat);
    const QString stun = ini.value(QStringLiteral("MediaChat/StunServer")).toString().trimmed();
    if (!stun.isEmpty())
        qputenv(kStunVariable, stun.toUtf8());
}
