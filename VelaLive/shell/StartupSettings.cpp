/*
 * Resolves the development launch URL and the update server's base address through one lookup,
 * read(). It tries a non-empty environment variable first, then the INI file, then the built-in
 * value; the update address is also stripped of trailing slashes.
 */
#include "StartupSettings.h"

#include "CSettings.h"

#include <QSettings>

namespace {
const char kDevUrlVariable[] = "VELALIVE_DEV_URL";
const char kUpdateUrlVariable[] = "VELALIVE_UPDATE_URL";
}

QString StartupSettings::developmentUrl()
{
    return read(kDevUrlVariable, QStringLiteral("Startup/DevUrl"),
                QStringLiteral("velalive://teacher01/demo-room/Demo%2520Teacher/demo"));
}

QString StartupSettings::updateServerUrl()
{
    QString url = read(kUpdateUrlVariable, QStringLiteral("Startup/UpdateUrl"),
                       QStringLiteral("http://127.0.0.1:18640"));
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString StartupSettings::read(const char *environmentName, const QString &key, const QString &fallback)
{
    // An empty variable counts as unset. Without a data path the INI file is not read at all, and
    // a key missing from the file also yields the fallback.
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString dataPath = CSettings::dataPath();
    if (dataPath.isEmpty())
        return fallback;
    const QSettings ini(dataPath + QStringLiteral("/system.ini"), QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}
