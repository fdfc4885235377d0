#include "BenchSetup.h"

#include <QCoreApplication>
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

} // namespace BenchSetup
