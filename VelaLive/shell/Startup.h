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
    // The refusal the room's web page never causes: "please start form web".
    static void showStartFromWebWarning();

    // What the installer receives: the first argument, else the launch URL.
    QString installerArgument() const;

    // Starts the installer from the program folder with installerArgument()
    // as its one argument and ends the process with code 0.
    [[noreturn]] void handOverToInstaller() const;

    // Shows the login window and waits for a successful sign-in. Null when
    // the launch URL is not one (the caller ends with code 0). The window is
    // never deleted: it outlives the phase.
    LoginWidget *runLoginPhase(const QSize &screen) const;

private:
    QList<QByteArray> m_arguments;
    QString m_programPath;
    QString m_launchUrl;
};
