#include "CApplication.h"
#include "CLogger.h"
#include "LoginWidget.h"
#include "MainWindow.h"
#include "ProcessPriority.h"
#include "Startup.h"
#include "VelaCoreDump.h"

#include <QDateTime>
#include <QDir>
#include <QTranslator>

int main(int argc, char *argv[])
{
    Startup::drawWithoutOpenGL();
    // The web engine asks for it, whatever draws its pages.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    const QString dataFolder = Startup::prepareDataFolder();
    // The terminal keeps warnings and errors; the rest goes to the log folder.
    CLogger::captureDebugOutput();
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

    // The realtime channel needs the web engine; without it a sign-in leads nowhere.
    if (!Startup::webEngineCanStart(QCoreApplication::arguments()))
        return -1;

    int exitCode = 0;
    LoginWidget *login = startup.signIn(&exitCode);
    if (!login)
        return exitCode;

    // A 16:9 window two thirds of the screen wide, centred; its minimum size
    // wins over a smaller result.
    const QSize screen = Startup::screenSize();
    MainWindow window;
    const int width = 2 * screen.width() / 3;
    window.resize(width, width * 9 / 16);
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    // The main window shows first and the login window closes at once:
    // waiting for the main window to be exposed would only delay both.
    window.show();
    login->close();
    return app.exec();
}
