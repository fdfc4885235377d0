/*
 * Checks, before the web engine is started, the two conditions that make it end the process:
 * running as root with the sandbox on, and a missing helper program. Each check returns a
 * translated message naming the environment variable that gets round it. The root check comes
 * first, so when both apply only the root message is returned.
 */
#include "WebEngineCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QObject>

#include <unistd.h>

namespace {

const char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";
const char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
const char kProcessPath[] = "QTWEBENGINEPROCESS_PATH";

// The flag counts in the Chromium flags only as its own space-separated word.
bool sandboxSwitchedOff(const QStringList &arguments)
{
    // The engine takes the variable's presence, whatever its value.
    return qEnvironmentVariableIsSet(kDisableSandbox)
        || qEnvironmentVariable(kChromiumFlags).split(QLatin1Char(' ')).contains(QLatin1String("--no-sandbox"))
        || arguments.contains(QLatin1String("--no-sandbox"));
}

// A path set in the environment is the only place looked at; otherwise the helper is sought beside
// the program, then in Qt's executables folder.
bool helperProcessFound()
{
    const QString fromEnvironment = qEnvironmentVariable(kProcessPath);
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).isExecutable();
    const QString name = QStringLiteral("/QtWebEngineProcess");
    return QFileInfo(QCoreApplication::applicationDirPath() + name).isExecutable()
        || QFileInfo(QLibraryInfo::location(QLibraryInfo::LibraryExecutablesPath) + name).isExecutable();
}

} // namespace

QString webEngineStartProblem(const QStringList &arguments)
{
    // Only the effective user id 0 counts as root.
    if (::geteuid() == 0 && !sandboxSwitchedOff(arguments))
        return QObject::tr("The web engine does not run as root with its sandbox on. "
                           "Start VelaLive as an ordinary user, or set %1=1 before starting it as root.")
            .arg(QLatin1String(kDisableSandbox));
    if (!helperProcessFound())
        return QObject::tr("The web engine's helper program QtWebEngineProcess is missing. "
                           "Install the Qt WebEngine package, or point %1 at the program.")
            .arg(QLatin1String(kProcessPath));
    return QString();
}
