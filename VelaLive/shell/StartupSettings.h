#pragma once

#include <QString>

// Addresses the start-up needs before the sign-in, when the settings store
// cannot be opened yet (its file depends on the room's mode). Each comes from
// an environment variable, else from the "Startup" group of "system.ini" in
// the data folder, else from its default: the local classroom service.
class StartupSettings
{
public:
    // The launch URL used when the program starts without one (development).
    static QString developmentUrl();
    // Base address of the update server; HTTPS is accepted.
    static QString updateServerUrl();

private:
    static QString read(const char *environmentName, const QString &key, const QString &fallback);
};
