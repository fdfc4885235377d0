/*
 * Finds the application-data folder and keeps the program's INI store in it. dataPath tries the
 * standard location, falls back to a hidden home folder or a per-user temp folder, and caches its
 * answer while the standard location stays the same and the cached folder still exists. instance
 * picks the file name once, from the room's document mode at that moment. The environment helpers
 * read "system.ini" through their own QSettings. value and setValue add an optional compressed
 * encoding, and setValue syncs the file after each write.
 */
#include "CSettings.h"

#include "CRoomInfo.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {

bool usableFolder(const QString &path)
{
    // mkpath also creates missing parents and succeeds for a folder that already exists, so an
    // existing read-only folder is rejected only by the writable check below.
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

QString applicationFolderName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("VelaLive") : name;
}

QString fallbackDataPath()
{
    const QString app = applicationFolderName();
    // For a user "u" the candidates look like "/home/u/.VelaLive" and "/tmp/VelaLive-u"; the user
    // suffix keeps users who share the temp folder apart, and "-user" is used when USER is unset.
    const QStringList candidates{
        QDir::homePath() + QStringLiteral("/.") + app,
        QDir::tempPath() + QLatin1Char('/') + app + QLatin1Char('-') + qEnvironmentVariable("USER", QStringLiteral("user")),
    };
    for (const QString &candidate : candidates) {
        if (usableFolder(candidate))
            return QDir::cleanPath(candidate);
    }
    // When neither candidate can be used, the plain temp folder is the result.
    return QDir::cleanPath(QDir::tempPath());
}

} // namespace

CSettings::CSettings(const QString &fileName)
    : QSettings(fileName, QSettings::IniFormat)
{
}

CSettings::~CSettings() = default;

QString CSettings::dataPath()
{
    static QMutex mutex;
    static QString lastLocation;
    static QString lastResult;

    // An empty list gives an empty location, which usableFolder rejects, so the fallback path is
    // taken.
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    const QString location = locations.value(0);

    QMutexLocker lock(&mutex);
    // The cache is reused only while the standard location is unchanged and the folder still
    // exists; a deleted folder makes the checks run again and recreate it.
    if (!lastResult.isEmpty() && location == lastLocation && QFileInfo(lastResult).isDir())
        return lastResult;

    QString result;
    if (usableFolder(location)) {
        result = QDir::cleanPath(location);
    } else {
        result = fallbackDataPath();
        qWarning().noquote() << QStringLiteral("application data folder \"%1\" is not usable, using \"%2\"")
                                    .arg(location, result);
    }
    lastLocation = location;
    lastResult = result;
    return result;
}

CSettings *CSettings::instance()
{
    // Lives until the process ends; the file is chosen once, at first use.
    static CSettings *store = [] {
        // The room's layout must already be set at the first call; a later change of mode does not
        // switch the file.
        const QString fileName = CRoomInfo::instance()->isDocumentMode()
            ? QStringLiteral("/docsystem.ini")
            : QStringLiteral("/system.ini");
        return new CSettings(dataPath() + fileName);
    }();
    return store;
}

QString CSettings::fromEnvironmentOrIni(const char *variable, const QString &key)
{
    if (!qEnvironmentVariableIsEmpty(variable))
        return qEnvironmentVariable(variable);
    // Always "system.ini", even when the shared store uses "docsystem.ini".
    const QSettings ini(dataPath() + QStringLiteral("/system.ini"), QSettings::IniFormat);
    return ini.value(key).toString().trimmed();
}

void CSettings::exportToEnvironment(const char *variable, const QString &key)
{
    // A variable that is already set is never overwritten, and an empty result leaves the variable
    // unset.
    if (!qEnvironmentVariableIsEmpty(variable))
        return;
    const QString value = fromEnvironmentOrIni(variable, key);
    if (!value.isEmpty())
        qputenv(variable, value.toUtf8());
}

QVariant CSettings::value(const QString &key, const QVariant &defaultValue, bool compressed) const
{
    if (!compressed)
        return QSettings::value(key, defaultValue);
    // A missing key returns the default at once instead of decompressing empty bytes.
    if (!contains(key))
        return defaultValue;
    const QByteArray packed = qUncompress(QSettings::value(key).toByteArray());
    // qUncompress gives an empty array for data that is not valid compressed bytes, which then
    // yields the default.
    if (packed.isEmpty())
        return defaultValue;
    QDataStream stream(packed);
    QVariant result;
    stream >> result;
    // A stream that runs short or holds no valid QVariant yields the default rather than a partial
    // value.
    return stream.status() == QDataStream::Ok ? result : defaultValue;
}

void CSettings::setValue(const QString &key, const QVariant &value, bool compressed)
{
    if (compressed) {
        QByteArray packed;
        QDataStream stream(&packed, QIODevice::WriteOnly);
        stream << value;
        QSettings::setValue(key, qCompress(packed));
    } else {
        QSettings::setValue(key, value);
    }
    // Syncing after every write puts the value in the file before setValue returns.
    sync();
}
