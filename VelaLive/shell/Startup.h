#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>

class LoginWidget;
class QApplication;
class QTranslator;

// The steps of the program's start-up, from the process set-up to the end
// of the login phase. The entry point runs them in order.
class Startup
{
public:
    // arguments: the raw command line, the program's path first.
    // programPath: the program file's absolute path.
    Startup(const QList<QByteArray> &arguments, const QString &programPath);

    // Before the application object: nothing of the program draws with
    // OpenGL (the engine renders into its own native window, the web pages
    // draw in software), so the GPU stack stays unloaded. A choice made in
    // the environment is kept.
    static void drawWithoutOpenGL();

    // The data folder, created with every missing parent.
    static QString prepareDataFolder();
    // Where a crash report of this run goes.
    static QString dumpPath(const QString &dataFolder, const QDateTime &now);
    static void applyStyleSheet(QApplication &app);
    static void installTranslators(QApplication &app, QTranslator &program, QTranslator &toolkit);
    // The desktop size the login and main windows are placed on.
    static QSize screenSize();

    // The launch URL this run uses: its one argument (read as Latin-1), the
    // development URL when there is none, a placeholder for the form when
    // there are several.
    QString launchUrl() const { return m_launchUrl; }
    // No launch URL and started from an installed copy: a start only the
    // room's web page may make.
    bool isRefused() const;
    // False, after saying why on standard error, in the realtime channel's
    // log and in a message box, when the web engine cannot start here.
    static bool webEngineCanStart(const QStringList &arguments);

    // The refusal the room's web page never causes: "please start form web".
    static void showStartFromWebWarning();

    // What the installer receives: the first argument, else the launch URL.
    QString installerArgument() const;

    QString programFolder() const { return m_programFolder; }

    // The refusal test, the update phase and the login phase, in this order.
    // Returns the login window once signed in (it is never deleted: it
    // outlives the phase), or null with the process's exit code set. A forced
    // update does not return: the installer takes over.
    LoginWidget *signIn(int *exitCode) const;

    // Starts the installer from the program folder with installerArgument()
    // as its one argument and ends the process with code 0.
    [[noreturn]] void handOverToInstaller() const;

    // Shows the login window and waits for a successful sign-in. Null when
    // the launch URL is not one, or when the window was closed first.
    LoginWidget *runLoginPhase(const QSize &screen) const;

private:
    QList<QByteArray> m_arguments;
    QString m_programPath;
    QString m_programFolder;
    QString m_launchUrl;
};
