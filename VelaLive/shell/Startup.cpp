/*
 * Runs the start-up steps that the entry point calls in turn: the drawing set-up for the process,
 * the data folder, the style sheet, the translators, the web engine check, and then signIn().
 * signIn() refuses a start without a launch URL from an installed copy. When checkForUpdate()
 * returns true, it hands the process to the installer through runElevated(). Otherwise it shows
 * the login window, centred on the first screen, and waits in a local event loop for its result.
 * The object holds only the command line, the program path and folder, and the launch URL chosen
 * once in the constructor.
 */
#include "Startup.h"

#include "CLogger.h"
#include "CSettings.h"
#include "ElevatedStart.h"
#include "KivMessageBox.h"
#include "LoginWidget.h"
#include "StartupSettings.h"
#include "WebEngineCheck.h"
#include "updateWidget.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QQuickWindow>
#include <QScreen>
#include <QTranslator>

#include <cstdio>

#include <unistd.h>

Startup::Startup(const QList<QByteArray> &arguments, const QString &programPath)
    : m_arguments(arguments)
    , m_programPath(programPath)
    , m_programFolder(QFileInfo(programPath).absolutePath())
{
    if (m_arguments.size() == 2)
        m_launchUrl = QString::fromLatin1(m_arguments.at(1));
    else if (m_arguments.size() < 2)
        m_launchUrl = StartupSettings::developmentUrl();
    else
        m_launchUrl = QStringLiteral("velalive://userid/viewid");
}

void Startup::drawWithoutOpenGL()
{
    // Each setting is written only when the environment has none, so a value set before launch
    // wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    // The flags are split on spaces so that only a whole token counts: "--foo" becomes "--foo
    // --disable-gpu", an empty value becomes "--disable-gpu" once trimmed, and a value that
    // already holds the token is left as it is.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.split(' ').contains("--disable-gpu"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
}

QString Startup::prepareDataFolder()
{
    const QString folder = CSettings::dataPath();
    // An empty path is returned without any attempt to create it; a failed creation is only
    // logged, and the path is still returned.
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        qWarning() << "cannot create the data folder" << folder;
    return folder;
}

QString Startup::dumpPath(const QString &dataFolder, const QDateTime &now)
{
    // The format's leading slash joins the folder and the time stamp, giving "<folder>/yyyy-MM-dd
    // hh-mm-ss.dmp"; hyphens stand in for colons, which Windows does not allow in file names.
    return dataFolder + now.toString(QStringLiteral("/yyyy-MM-dd hh-mm-ss")) + QStringLiteral(".dmp");
}

void Startup::applyStyleSheet(QApplication &app)
{
    QFile file(QStringLiteral(":/res/Resources/velalive.qss"));
    file.open(QIODevice::ReadOnly);
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

void Startup::installTranslators(QApplication &app, QTranslator &program, QTranslator &toolkit)
{
    // Only a Chinese system locale picks the Chinese file; every other language gets the English
    // one. Both are looked up in the current working directory, not in the program folder.
    const bool chinese = QLocale::system().language() == QLocale::Chinese;
    const QString file = QDir::currentPath()
        + (chinese ? QStringLiteral("/velalive_ch.qm") : QStringLiteral("/velalive_en.qm"));
    // Empty, not null, delimiters and suffix: a null one makes the translator
    // fall back to shorter names ("velalive.qm", even names of parent folders).
    program.load(file, QString(), QStringLiteral(""), QStringLiteral(""));
    if (program.isEmpty())
        qDebug() << "velalive_en.qm file is empty";
    app.installTranslator(&program);
    // The toolkit's own texts (file dialogs, standard buttons) follow the
    // program's language: in an English program they stay English.
    if (chinese)
        toolkit.load(QStringLiteral(":/qt_zh_CN.qm"));
    // The toolkit translator is installed even when nothing was loaded into it; an empty
    // translator leaves the texts as they are.
    app.installTranslator(&toolkit);
}

QSize Startup::screenSize()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QSize();
    // One screen is the whole desktop; with several, the first one counts.
    return screens.first()->size();
}

bool Startup::isRefused() const
{
    // Refused only when both conditions hold: no launch URL argument, and a program path
    // containing "runovela". A copy under any other path starts with the development URL instead.
    return m_arguments.size() < 2 && m_programPath.contains(QLatin1String("runovela"));
}

bool Startup::webEngineCanStart(const QStringList &arguments)
{
    // An empty problem text means the engine can start; any other text is itself the message shown
    // on every channel.
    const QString problem = webEngineStartProblem(arguments);
    if (problem.isEmpty())
        return true;
    std::fprintf(stderr, "VelaLive: %s\n", problem.toLocal8Bit().constData());
    CLogger::instance()->write(300, problem, CLogger::SocketIODebug);
    // Several lines: the variable to set must show whole.
    KivMessageBox box;
    box.setMultiLineText(problem);
    box.setMessageType(KivMessageBox::Critical);
    box.exec();
    return false;
}

void Startup::showStartFromWebWarning()
{
    KivMessageBox::warning(QObject::tr("please start form web"));
}

QString Startup::installerArgument() const
{
    // Unlike the launch URL, the first argument is read as UTF-8 here, and it is passed on even
    // when several arguments were given; only a run without arguments passes the development URL.
    return m_arguments.size() >= 2 ? QString::fromUtf8(m_arguments.at(1)) : m_launchUrl;
}

LoginWidget *Startup::signIn(int *exitCode) const
{
    // The refusal is tested before the update check, so a refused start never launches the
    // installer.
    if (isRefused()) {
        showStartFromWebWarning();
        *exitCode = -1;
        return nullptr;
    }
    // A true result never comes back here, because handOverToInstaller() ends the process.
    if (checkForUpdate(m_programFolder))
        handOverToInstaller();
    LoginWidget *login = runLoginPhase(screenSize());
    *exitCode = 0;
    return login;
}

void Startup::handOverToInstaller() const
{
    // A failure to start the installer is only logged. The process ends with code 0 either way,
    // and _exit skips static destructors and the application's normal shutdown.
    if (!runElevated(m_programFolder + QStringLiteral("/update.exe"), m_programFolder, installerArgument()))
        qWarning() << "the installer could not be started";
    ::_exit(0);
}

LoginWidget *Startup::runLoginPhase(const QSize &screen) const
{
    auto *login = new LoginWidget;
    // Only results 0 and 1 go on to the window; any other value is treated as a launch URL that is
    // not one. The window is positioned before it is shown, from the first screen's size.
    const int result = login->loginFromLaunchUrl(m_launchUrl);
    login->move((screen.width() - login->width()) / 2, (screen.height() - login->height()) / 2);
    if (result != 0 && result != 1) {
        showStartFromWebWarning();
        login->deleteLater();
        return nullptr;
    }
    // The local loop keeps the caller waiting while events still flow. It ends only when
    // signalLoginResult arrives, and that signal's flag decides between keeping and deleting the
    // window.
    QEventLoop loop;
    bool signedIn = false;
    QObject::connect(login, &LoginWidget::signalLoginResult, &loop, [&loop, &signedIn](bool ok) {
        signedIn = ok;
        loop.quit();
    });
    login->show();
    loop.exec();
    if (!signedIn) {
        // Closed before signing in: start-up ends as for a launch URL it
        // cannot use.
        delete login;
        return nullptr;
    }
    return login;
}
