#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// The program's INI settings store, one per process, in the application-data
// folder. Every write reaches the file before setValue returns.
class CSettings : public QSettings
{
    Q_OBJECT
public:
    explicit CSettings(const QString &fileName);
    ~CSettings() override;

    // The application-data folder, without a trailing "/". It always exists
    // and is writable: when the standard location is missing or cannot be
    // made, a per-user fallback folder is used instead.
    static QString dataPath();

    // "system.ini", or "docsystem.ini" when the room is in document mode at
    // the first call.
    static CSettings *instance();

    // A setting of "system.ini" that the environment variable overrides: the
    // variable's value when it names one, else the key's (trimmed; empty
    // when unset or blank).
    static QString fromEnvironmentOrIni(const char *variable, const QString &key);
    // Settings read by platform libraries from the environment: copies
    // fromEnvironmentOrIni into the variable when the environment names none.
    // Only before other threads run.
    static void exportToEnvironment(const char *variable, const QString &key);

    // A compressed value is kept as zlib-compressed serialised bytes.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant(),
                   bool compressed = false) const;
    void setValue(const QString &key, const QVariant &value, bool compressed = false);
};
