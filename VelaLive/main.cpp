#include "CApplication.h"
#include "ProcessPriority.h"
#include "Startup.h"
#include "VelaCoreDump.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QTranslator>

int main(int argc, char *argv[])
{
    CApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    const QString dataFolder = Startup::prepareDataFolder();
    InitMinDump(Startup::dumpPath(dataFolder, QDateTime::currentDateTime()).toUtf8().constData());
    raiseProcessPriority();
    Startup::applyStyleSheet(app);
    QCoreApplication::addLibraryPath(QStringLiteral("."));

    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const Startup startup(arguments, QCoreApplication::applicationFilePath());

    QTranslator programTranslator;
    QTranslator toolkitTranslator;
    Startup::installTranslators(app, programTranslator, toolkitTranslator);

    int exitCode = 0;
    LoginWidget *login = startup.signIn(&exitCode);
    if (!login)
        return exitCode;

    qInfo() << "signed in; the main window is not part of this build yet";
    return 0;
}
