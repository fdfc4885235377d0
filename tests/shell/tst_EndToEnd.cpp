// Label: web
#include "LocalService.h"
#include "TestDataDir.h"

#include <QtTest>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

#include <unistd.h>

// The real program, started from a launch URL against the local service,
// signs in and joins the room's realtime channel.
class tst_EndToEnd : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // Started in initTestCase; its recorded traffic is what the test inspects.
    LocalService m_service;

    // The last lines of the program's output and of every log file it wrote.
    QString diagnostics(QProcess& program) const
    {
        // Only the last 4000 characters of output, and the last 2000 of each log, are kept, to
        // bound the failure message.
        QString out = QStringLiteral("program output:\n")
            + QString::fromLocal8Bit(program.readAllStandardOutput()).right(4000);
        // Every .txt file below the data directory is included, in any subfolder.
        QDirIterator logs(m_data.path(), {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (logs.hasNext()) {
            QFile log(logs.next());
            if (log.open(QIODevice::ReadOnly))
                out += QStringLiteral("\n--- %1\n%2").arg(log.fileName(), QString::fromLocal8Bit(log.readAll()).right(2000));
        }
        return out;
    }

    QJsonObject loginFrom(const QString& userId) const
    {
        // This takes the first message recorded in demo-room whose action is login and whose
        // userId matches. An empty object means none yet, which the polling loop uses as its test.
        for (const QJsonValue& entry : m_service.sent(QStringLiteral("demo-room"))) {
            const QJsonObject sent = entry.toObject();
            if (sent.value(QStringLiteral("action")).toString() == QLatin1String("login")
                && sent.value(QStringLiteral("userId")).toString() == userId)
                return sent;
        }
        return QJsonObject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY2(m_service.start(), "the local service did not start (is node installed?)");
        QVERIFY2(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/socketio.html")),
                 "the realtime page is not beside the program");
    }

    void signsInAndJoinsTheRoom()
    {
        // Clearing the room first keeps logins from earlier runs from being found.
        m_service.resetRoom(QStringLiteral("demo-room"));
        const QString address = m_service.url().toString(QUrl::StripTrailingSlash);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All four service addresses point at the one local service.
        for (const char* name : {"VELAENGINE_SERVICE", "VELALIVE_UPDATE_URL", "VELALIVE_API_SERVER", "VELALIVE_DOC_HOST"})
            env.insert(QLatin1String(name), address);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Running as root, Qt WebEngine's sandbox has to be turned off through the environment.
        if (geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        const QString runtime = m_data.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        // The runtime directory is left readable and writable only by its owner, as XDG runtime
        // directories require.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

        QProcess program;
        program.setProcessEnvironment(env);
        // Merged channels let diagnostics read the program's error output along with its standard
        // output.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(QCoreApplication::applicationDirPath());
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/VelaLive"),
                      {QStringLiteral("velalive://teacher01/demo-room/Demo%2520Teacher/demo")});
        QVERIFY2(program.waitForStarted(30000), qPrintable(program.errorString()));
        // A failed check leaves no program behind.
        const auto cleanup = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(30000);
        });

        // Start-up, update check, sign-in, main window and the realtime page take their time.
        QJsonObject login;
        QDeadlineTimer deadline(60000);
        // The loop polls every 250 ms for up to 60 s and stops early if the program has exited.
        while (login.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
            QTest::qWait(250);
            login = loginFrom(QStringLiteral("teacher01"));
        }
        QVERIFY2(!login.isEmpty(), qPrintable(diagnostics(program)));

        // The display name arrives twice percent-encoded in the launch URL.
        const QJsonObject value = QJsonDocument::fromJson(login.value(QStringLiteral("payload")).toString().toUtf8())
                                      .object()
                                      .value(QStringLiteral("value"))
                                      .toObject();
        QCOMPARE(value.value(QStringLiteral("userId")).toString(), QStringLiteral("teacher01"));
        QCOMPARE(value.value(QStringLiteral("viewId")).toString(), QStringLiteral("demo-room"));
        // "Demo%2520Teacher" decodes once to "Demo%20Teacher" and again to "Demo Teacher".
        QCOMPARE(value.value(QStringLiteral("userName")).toString(), QStringLiteral("Demo Teacher"));
        QVERIFY(program.state() == QProcess::Running);

        program.terminate();
        // The program gets 30 s to exit on its own. Otherwise it is killed, and the test fails.
        if (!program.waitForFinished(30000)) {
            program.kill();
            QVERIFY(program.waitForFinished(30000));
            QFAIL("the program did not end on a termination request");
        }
        QCOMPARE(program.state(), QProcess::NotRunning);
        // Its realtime connection ends with it.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_service.get(QStringLiteral("/_test/rooms/demo-room/clients")).object().value(QStringLiteral("clients")).toInt(),
            0, 30000);
    }
};

QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_EndToEnd.moc"
