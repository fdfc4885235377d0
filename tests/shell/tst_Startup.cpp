// Label: widget
#include "CBroadcastEngine.h"
#include "CSettings.h"
#include "HttpTestServer.h"
#include "KivMessageBox.h"
#include "LaunchUrl.h"
#include "LoginWidget.h"
#include "Startup.h"
#include "StartupSettings.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "WebEngineCheck.h"

#include <QLabel>
#include <QTimer>
#include <QDirIterator>
#include <QLibraryInfo>
#include <QQuickWindow>
#include <QWindow>

#include <unistd.h>
#include <QSettings>
#include <QTranslator>
#include <QtTest>

namespace {
// The name part is percent-encoded twice; parsing decodes it once, giving "Demo%20Teacher", as the
// demo room row shows. It is also the built-in development URL checked in settingsOrder.
const char kDemoUrl[] = "velalive://teacher01/demo-room/Demo%2520Teacher/demo";

// Puts a program path in front as the first argument, so the lists look like a real command line.
QList<QByteArray> commandLine(const QList<QByteArray> &arguments)
{
    return QList<QByteArray>{"/opt/x/VelaLive"} + arguments;
}
}

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void parse_data();
    void parse();
    void launchUrlFromArguments_data();
    void launchUrlFromArguments();
    void settingsOrder();
    void refusals_data();
    void refusals();
    void dataFolderAndDumpPath();
    void translationFileByExactPath_data();
    void translationFileByExactPath();
    void closingTheLoginWindowEndsStartup_data();
    void closingTheLoginWindowEndsStartup();
    void closingAfterSignInEndsNothing();
    void drawWithoutOpenGL_data();
    void drawWithoutOpenGL();
    void webEngineStartProblems_data();
    void webEngineStartProblems();
    void webEngineProblemIsToldAndEndsStartup();

private:
    TestDataDir m_data;
    // One entry per message box shown during a test, its labels' texts joined by '|'; cleared
    // after each test.
    QStringList m_warnings;
};

void tst_Startup::initTestCase()
{
    QVERIFY(m_data.isValid());
    // One entry per box shown: the texts of its labels.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        QStringList texts;
        const QList<QLabel *> labels = box.findChildren<QLabel *>();
        for (QLabel *label : labels)
            texts << label->text();
        m_warnings << texts.join(QLatin1Char('|'));
        return KivMessageBox::Ok;
    });
}

// Runs after every test function. Clearing the variables and system.ini lets every test start from
// the built-in settings, which settingsOrder depends on.
void tst_Startup::cleanup()
{
    qunsetenv("VELALIVE_DEV_URL");
    qunsetenv("VELALIVE_UPDATE_URL");
    qunsetenv("VELAENGINE_SERVICE");
    QFile::remove(CSettings::dataPath() + QStringLiteral("/system.ini"));
    m_warnings.clear();
}

void tst_Startup::parse_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("password");

    QTest::newRow("four parts: the form") << "velalive://teacher01/demo-room" << int(LaunchUrl::Form)
                                          << "teacher01" << "demo-room" << "" << "";
    // "%25E5%25BC%25A0" decoded once gives "%E5%BC%A0", which is what gets sent; "p%2540ss"
    // likewise gives "p%40ss".
    QTest::newRow("name encoded twice, sent encoded once")
        << "velalive://u1/r1/%25E5%25BC%25A0/p%2540ss" << int(LaunchUrl::SignIn) << "u1" << "r1"
        << "%E5%BC%A0" << "p%40ss";
    QTest::newRow("demo room") << kDemoUrl << int(LaunchUrl::SignIn) << "teacher01" << "demo-room"
                               << "Demo%20Teacher" << "demo";
    QTest::newRow("name encoded once only") << "velalive://u/r/a%20b/x" << int(LaunchUrl::SignIn) << "u" << "r"
                                            << "a%20b" << "x";
    QTest::newRow("trailing slash: five parts") << "velalive://u/r/" << int(LaunchUrl::Invalid) << "" << ""
                                                << "" << "";
    QTest::newRow("three parts") << "velalive://u" << int(LaunchUrl::Invalid) << "" << "" << "" << "";
    QTest::newRow("seven parts") << "velalive://u/r/n/p/x" << int(LaunchUrl::Invalid) << "" << "" << "" << "";
    QTest::newRow("empty") << "" << int(LaunchUrl::Invalid) << "" << "" << "" << "";
}

void tst_Startup::parse()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QFETCH(QString, userId);
    QFETCH(QString, roomId);
    QFETCH(QString, displayName);
    QFETCH(QString, password);

    const LaunchUrl launch = LaunchUrl::parse(url);
    QCOMPARE(int(launch.kind), kind);
    QCOMPARE(launch.userId, userId);
    QCOMPARE(launch.roomId, roomId);
    QCOMPARE(launch.displayName, displayName);
    QCOMPARE(launch.password, password);
}

// With no argument, the development URL taken from VELALIVE_DEV_URL is used. A copy installed
// under /opt is refused, while a copy in a build folder is not.
void tst_Startup::launchUrlFromArguments_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<QString>("launchUrl");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("installerArgument");

    const QString dev = QStringLiteral("velalive://dev/dev-room/Dev/pw");
    QTest::newRow("no argument, installed copy") << commandLine({}) << "/opt/runovela/VelaLive" << dev << true
                                                 << dev;
    QTest::newRow("no argument, development copy") << commandLine({}) << "/home/me/build/bin/VelaLive" << dev
                                                   << false << dev;
    // Launch URL and installer argument decode the same bytes differently: as Latin-1 for the
    // launch URL and as UTF-8 for the installer argument.
    QTest::newRow("one argument, read as Latin-1")
        << commandLine({"velalive://u/r/\xc3\xa9/p"}) << "/opt/runovela/VelaLive"
        << QString::fromLatin1("velalive://u/r/\xc3\xa9/p") << false << QString::fromUtf8("velalive://u/r/\xc3\xa9/p");
    // More than one argument falls back to the form URL, while the installer still gets the first
    // argument.
    QTest::newRow("several arguments: the form") << commandLine({"velalive://a/b", "extra"})
                                                 << "/opt/runovela/VelaLive" << "velalive://userid/viewid"
                                                 << false << "velalive://a/b";
}

void tst_Startup::launchUrlFromArguments()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QString, programPath);
    QFETCH(QString, launchUrl);
    QFETCH(bool, refused);
    QFETCH(QString, installerArgument);

    // Set before Startup is built, so the rows without an argument get a known development URL.
    qputenv("VELALIVE_DEV_URL", "velalive://dev/dev-room/Dev/pw");
    const Startup startup(arguments, programPath);
    QCOMPARE(startup.launchUrl(), launchUrl);
    QCOMPARE(startup.isRefused(), refused);
    QCOMPARE(startup.installerArgument(), installerArgument);
}

// Three layers take precedence in order: the built-in defaults, then system.ini in the data
// folder, then the environment.
void tst_Startup::settingsOrder()
{
    QCOMPARE(StartupSettings::developmentUrl(), QString::fromLatin1(kDemoUrl));
    QCOMPARE(StartupSettings::updateServerUrl(), QStringLiteral("http://127.0.0.1:18640"));

    {
        QSettings ini(CSettings::dataPath() + QStringLiteral("/system.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Startup/DevUrl"), QStringLiteral("velalive://ini/room/n/p"));
        ini.setValue(QStringLiteral("Startup/UpdateUrl"), QStringLiteral("https://updates.example/"));
    }
    QCOMPARE(StartupSettings::developmentUrl(), QStringLiteral("velalive://ini/room/n/p"));
    // The trailing '/' of the stored update URL is dropped when it is read.
    QCOMPARE(StartupSettings::updateServerUrl(), QStringLiteral("https://updates.example"));

    qputenv("VELALIVE_DEV_URL", "velalive://env/room/n/p");
    qputenv("VELALIVE_UPDATE_URL", "http://127.0.0.1:1");
    QCOMPARE(StartupSettings::developmentUrl(), QStringLiteral("velalive://env/room/n/p"));
    QCOMPARE(StartupSettings::updateServerUrl(), QStringLiteral("http://127.0.0.1:1"));
}

// An installed copy started without an argument ends with -1 and never checks for updates; a
// malformed URL ends with 0 after the update check has run.
void tst_Startup::refusals_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("updateChecked");

    QTest::newRow("no argument from an installed copy") << commandLine({}) << "/opt/runovela/VelaLive" << -1
                                                        << false;
    QTest::newRow("five parts") << commandLine({"velalive://u/r/"}) << "/tmp/VelaLive" << 0 << true;
    QTest::newRow("three parts") << commandLine({"velalive://u"}) << "/tmp/VelaLive" << 0 << true;
}

void tst_Startup::refusals()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QString, programPath);
    QFETCH(int, exitCode);
    QFETCH(bool, updateChecked);

    HttpTestServer updates;
    QVERIFY(updates.start());
    // An empty update list lets the update check finish without offering anything; requestCount
    // then tells whether the check ran.
    updates.setReply("/packages/update.json", 200, R"({"updateList":[]})");
    qputenv("VELALIVE_UPDATE_URL", updates.url().toString().toUtf8());

    const Startup startup(arguments, programPath);
    // 42 is never an expected code, so comparing afterwards proves signIn wrote the code.
    int code = 42;
    QCOMPARE(startup.signIn(&code), static_cast<LoginWidget *>(nullptr));
    QCOMPARE(code, exitCode);
    QCOMPARE(m_warnings.size(), 1);
    // The refusal box must include this text among its labels, and no other box may appear.
    QVERIFY2(m_warnings.first().split(QLatin1Char('|')).contains(QStringLiteral("please start form web")),
             qPrintable(m_warnings.first()));
    QCOMPARE(updates.requestCount() > 0, updateChecked);
}

void tst_Startup::dataFolderAndDumpPath()
{
    // The data folder must be CSettings::dataPath and must lie inside the test data folder, so no
    // real user folder is touched.
    const QString folder = Startup::prepareDataFolder();
    QCOMPARE(folder, CSettings::dataPath());
    QVERIFY(folder.startsWith(m_data.path()));
    QVERIFY(QFileInfo(folder).isDir());

    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The dump file name is the date, then the time with '-' in place of ':'; for 2024-03-05 at
    // 14:07:09 it is "2024-03-05 14-07-09.dmp".
    QCOMPARE(Startup::dumpPath(folder, now), folder + QStringLiteral("/2024-03-05 14-07-09.dmp"));
}

void tst_Startup::translationFileByExactPath_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("loaded");

    // The catalogue is found only under its exact file name; "velalive.qm" alone loads nothing.
    QTest::newRow("the chosen file") << QStringList{"velalive_ch.qm", "velalive_en.qm"} << true;
    QTest::newRow("only a shorter name") << QStringList{"velalive.qm"} << false;
}

void tst_Startup::translationFileByExactPath()
{
    QFETCH(QStringList, files);
    QFETCH(bool, loaded);

    // The program folder's catalogue, copied under the row's names.
    const QString catalogue = QDir::current().absoluteFilePath(QStringLiteral("velalive_en.qm"));
    QVERIFY(QFileInfo::exists(catalogue));
    QTemporaryDir folder;
    for (const QString &name : qAsConst(files))
        QVERIFY(QFile::copy(catalogue, folder.filePath(name)));

    const QString previous = QDir::currentPath();
    // installTranslators looks in the working directory, so it is switched to the row's folder
    // just for the call and switched back right after.
    QDir::setCurrent(folder.path());
    QTranslator program;
    QTranslator toolkit;
    Startup::installTranslators(*qApp, program, toolkit);
    QDir::setCurrent(previous);
    // Removed here so these translators do not change texts in later tests.
    QCoreApplication::removeTranslator(&program);
    QCoreApplication::removeTranslator(&toolkit);
    QCOMPARE(!program.isEmpty(), loaded);
    // The toolkit's texts are Chinese only in a Chinese program.
    QCOMPARE(toolkit.isEmpty(), QLocale::system().language() != QLocale::Chinese);
}

namespace {
// Closes the shown login window the way the window manager does (what
// Alt+F4 sends), once it is there.
void closeLoginWindowWhenShown()
{
    // signIn does not return until the login window is gone, so the close has to come from a timer
    // that fires inside it; it checks every 20 ms until the window is visible and has a native
    // window.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (qobject_cast<LoginWidget *>(window) && window->isVisible() && window->windowHandle()) {
                // deleteLater stops further polls once the first close is sent.
                poll->deleteLater();
                // Closing the QWindow rather than the widget delivers the close the window manager
                // would, not a direct QWidget::close call.
                window->windowHandle()->close();
                return;
            }
        }
    });
    poll->start(20);
}
}

// The same close must end startup both while the form is shown and while a sign-in is still
// waiting.
void tst_Startup::closingTheLoginWindowEndsStartup_data()
{
    QTest::addColumn<QByteArray>("launchUrl");
    QTest::newRow("form shown") << QByteArray("velalive://teacher01/demo-room");
    QTest::newRow("signing in") << QByteArray("velalive://teacher01/demo-room/Demo%2520Teacher/demo");
}

void tst_Startup::closingTheLoginWindowEndsStartup()
{
    QFETCH(QByteArray, launchUrl);

    HttpTestServer service;
    QVERIFY(service.start());
    service.setReply("/packages/update.json", 200, R"({"updateList":[]})");
    HttpTestServer::Reply silent;
    // With no reply to /api/login, the sign-in row stays pending until the window is closed.
    silent.noReply = true;
    service.setReply("/api/login", silent);
    qputenv("VELALIVE_UPDATE_URL", service.url().toString().toUtf8());
    // The update check and the engine's service both point at the same local server.
    qputenv("VELAENGINE_SERVICE", service.url().toString().toUtf8());
    CBroadcastEngine::instance();

    const Startup startup(commandLine({launchUrl}), QStringLiteral("/tmp/VelaLive"));
    closeLoginWindowWhenShown();
    int code = 42;
    QCOMPARE(startup.signIn(&code), static_cast<LoginWidget *>(nullptr));
    // Closing the window ends startup with code 0 and no message box, and leaves no login window
    // visible.
    QCOMPARE(code, 0);
    QVERIFY(m_warnings.isEmpty());
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<LoginWidget *>(window) || !window->isVisible());
}

void tst_Startup::closingAfterSignInEndsNothing()
{
    HttpTestServer updates;
    QVERIFY(updates.start());
    updates.setReply("/packages/update.json", 200, R"({"updateList":[]})");
    qputenv("VELALIVE_UPDATE_URL", updates.url().toString().toUtf8());
    CBroadcastEngine::instance();
    // Sets a login result with code 0 in the engine control ahead of time, so signIn succeeds and
    // hands back the login widget.
    VelaEngine2Control::setLoginResult(CBroadcastEngine::engine(), 0,
                                       R"({"name":"Room","user":{"id":"v1","name":"T","sessionId":"s"}})");

    const Startup startup(commandLine({"velalive://teacher01/demo-room/Demo%2520Teacher/demo"}),
                          QStringLiteral("/tmp/VelaLive"));
    int code = 42;
    LoginWidget *login = startup.signIn(&code);
    QVERIFY(login);
    QSignalSpy results(login, &LoginWidget::signalLoginResult);
    // What the entry point does once the main window shows.
    login->close();
    QVERIFY(!login->isVisible());
    // Closing after a successful sign-in must not report another login result.
    QCOMPARE(results.count(), 0);
    // The returned widget belongs to the caller, which deletes it here.
    delete login;
}

namespace {
// Sets the web engine's variables for one test and puts them back after it.
class WebEngineEnvironment
{
public:
    // The current values are saved first, with a null array standing for an unset variable, so the
    // destructor can put all three back exactly.
    WebEngineEnvironment(const QByteArray &disableSandbox, const QByteArray &flags, const QByteArray &processPath)
    {
        for (const char *name : kNames)
            m_saved.append(qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        set("QTWEBENGINE_DISABLE_SANDBOX", disableSandbox);
        set("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        set("QTWEBENGINEPROCESS_PATH", processPath);
    }
    ~WebEngineEnvironment()
    {
        // Three is the count of names in kNames.
        for (int i = 0; i < 3; ++i)
            set(kNames[i], m_saved.at(i));
    }

private:
    static void set(const char *name, const QByteArray &value)
    {
        // A null array unsets the variable, while an empty but non-null one sets it to empty; the
        // rows rely on this, since a variable set to any value, even "0", counts as set.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    static constexpr const char *kNames[3] = {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS",
                                              "QTWEBENGINEPROCESS_PATH"};
    QList<QByteArray> m_saved;
};
}

void tst_Startup::drawWithoutOpenGL_data()
{
    QTest::addColumn<QByteArray>("integration"); // null: not set
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("integrationAfter");
    QTest::addColumn<QByteArray>("flagsAfter");
    // With nothing chosen, the GL integration becomes "none" and --disable-gpu is appended after a
    // space to any existing flags; if --disable-gpu is already present, both variables are left as
    // they were.
    QTest::newRow("nothing chosen") << QByteArray() << QByteArray() << QByteArray("none") << QByteArray("--disable-gpu");
    QTest::newRow("the engine's flags kept") << QByteArray() << QByteArray("--lang=de")
                                             << QByteArray("none") << QByteArray("--lang=de --disable-gpu");
    QTest::newRow("already without the GPU") << QByteArray("xcb_egl") << QByteArray("--disable-gpu --lang=de")
                                             << QByteArray("xcb_egl") << QByteArray("--disable-gpu --lang=de");
}

void tst_Startup::drawWithoutOpenGL()
{
    QFETCH(QByteArray, integration);
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, integrationAfter);
    QFETCH(QByteArray, flagsAfter);

    // The sandbox variable is kept as it is, the flags come from the row, and the helper path is
    // unset for the call.
    const WebEngineEnvironment environment(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), flags, QByteArray());
    if (integration.isNull())
        qunsetenv("QT_XCB_GL_INTEGRATION");
    else
        qputenv("QT_XCB_GL_INTEGRATION", integration);
    Startup::drawWithoutOpenGL();
    QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), integrationAfter);
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), flagsAfter);
    // The software scene graph is only checked when QT_QUICK_BACKEND is unset, because that
    // variable would choose the backend itself.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    // WebEngineEnvironment restores only its own three variables, so the GL integration is unset
    // here.
    qunsetenv("QT_XCB_GL_INTEGRATION");
}

void tst_Startup::webEngineStartProblems_data()
{
    QTest::addColumn<QByteArray>("disableSandbox"); // null: not set
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("processPath");
    QTest::addColumn<QString>("mentions");          // empty: no problem

    // Running as root with the sandbox on is a problem that names QTWEBENGINE_DISABLE_SANDBOX=1;
    // for other users the same row expects no problem.
    const QString asRoot = ::geteuid() == 0 ? QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1") : QString();
    const QByteArray unset;
    const QStringList plain{QStringLiteral("VelaLive")};
    QTest::newRow("sandbox on") << unset << QByteArray() << plain << unset << asRoot;
    QTest::newRow("variable set, even to 0") << QByteArray("0") << QByteArray() << plain << unset << "";
    QTest::newRow("no sandbox among the engine's flags")
        << unset << QByteArray("--disable-gpu --no-sandbox") << plain << unset << "";
    // --no-sandbox counts whether it is among the engine's flags or on the program's own command
    // line.
    QTest::newRow("no sandbox on the command line")
        << unset << QByteArray() << QStringList{"VelaLive", "--no-sandbox"} << unset << "";
    // A helper path that does not exist is reported by naming QtWebEngineProcess; a path into Qt's
    // library executables folder is accepted.
    QTest::newRow("helper program missing") << QByteArray("1") << QByteArray() << plain
                                            << QByteArray("/nonexistent/QtWebEngineProcess") << "QtWebEngineProcess";
    QTest::newRow("helper program named")
        << QByteArray("1") << QByteArray() << plain
        << (QLibraryInfo::location(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess")).toLocal8Bit()
        << "";
}

void tst_Startup::webEngineStartProblems()
{
    QFETCH(QByteArray, disableSandbox);
    QFETCH(QByteArray, flags);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, processPath);
    QFETCH(QString, mentions);

    const WebEngineEnvironment environment(disableSandbox, flags, processPath);
    const QString problem = webEngineStartProblem(arguments);
    if (mentions.isEmpty())
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    else
        QVERIFY2(problem.contains(mentions), qPrintable(problem));
}

void tst_Startup::webEngineProblemIsToldAndEndsStartup()
{
    // With the helper missing, startup must refuse, show exactly one box and write an error line
    // to the log.
    const WebEngineEnvironment environment("1", QByteArray(), "/nonexistent/QtWebEngineProcess");
    QVERIFY(!Startup::webEngineCanStart({QStringLiteral("VelaLive")}));
    QCOMPARE(m_warnings.size(), 1);
    // Wrapped over several lines, which may part a word.
    QVERIFY2(QString(m_warnings.first()).remove(QLatin1Char('|')).contains(QLatin1String("QTWEBENGINEPROCESS_PATH")),
             qPrintable(m_warnings.first()));

    QString log;
    // Every file in the log folder is read and joined, because the name of the current log file is
    // not fixed.
    QDirIterator files(CSettings::dataPath() + QStringLiteral("/log/socketIODebug"), QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        file.open(QIODevice::ReadOnly);
        log += QString::fromLocal8Bit(file.readAll());
    }
    // The log needs both the error level mark and the helper's name.
    QVERIFY2(log.contains(QLatin1String("[ERROR]")) && log.contains(QLatin1String("QtWebEngineProcess")), qPrintable(log));
}

QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
