#include "CApplication.h"
#include "ProcessPriority.h"
#include "Startup.h"
#include "VelaCoreDump.h"
#include "updateWidget.h"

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

    if (startup.isRefused()) {
        Startup::showStartFromWebWarning();
        return -1;
    }
    if (checkForUpdate())
        startup.handOverToInstaller();

    const QSize screen = Startup::screenSize();
    LoginWidget *login = startup.runLoginPhase(screen);
    if (!login)
        return 0;

    qInfo() << "signed in; the main window is not part of this build yet";
    return 0;
}
