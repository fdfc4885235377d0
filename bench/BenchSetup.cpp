#include "BenchSetup.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace BenchSetup {

void quietOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
}

int intArgument(int n, int fallback)
{
    const QStringList args = QCoreApplication::arguments();
    return args.size() > n ? args.at(n).toInt() : fallback;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

} // namespace BenchSetup
