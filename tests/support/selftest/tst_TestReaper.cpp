#include "LocalService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <thread>

// The runner every test goes through: whatever a test leaves running when it
// ends, however it ends, is ended, so nothing holds CTest's output pipe.
class tst_TestReaper : public QObject
{
    Q_OBJECT
private slots:
    void leftoversAreEnded_data();
    void leftoversAreEnded();
    void hungTestShowsItsStacks_data();
    void hungTestShowsItsStacks();
    void testInTimePrintsNoStacks();
};

namespace {
// A pipe's reader sees its end only once every process holding its write end
// is gone, as CTest does with a test's output.
const char *const kRunThroughPipe = "set -o pipefail; \"$0\" bash \"$1\" | cat";
const int kWaitLimitMs = 60000;

// Every process below root, from /proc.
QList<qint64> descendants(qint64 root)
{
    QMultiHash<qint64, qint64> byParent;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            byParent.insert(fields.at(1).toLongLong(), pid);
    }
    QList<qint64> out;
    QList<qint64> queue{root};
    while (!queue.isEmpty()) {
        const QList<qint64> kids = byParent.values(queue.takeFirst());
        out += kids;
        queue += kids;
    }
    return out;
}

bool alive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// This program started with one of these arguments hangs on purpose in
// functions whose names its stacks must show: its main thread, a thread of
// its own, and a child process running the same program.
const char *const kHangArgument = "--hang-on-purpose";
const char *const kHangChildArgument = "--hang-on-purpose-child";

void touch(const std::string &path)
{
    if (FILE *file = std::fopen(path.c_str(), "w"))
        std::fclose(file);
}

// Each says it is in place through a file named after the ready file, and
// pauses in a loop of its own, so that no tail call takes its frame away.

__attribute__((noinline)) void hangOnPurposeInAThread(std::string readyFile)
{
    touch(readyFile + ".thread");
    for (;;)
        ::pause();
}

__attribute__((noinline)) void hangOnPurposeInAChild(const std::string &readyFile)
{
    touch(readyFile + ".child");
    for (;;)
        ::pause();
}

__attribute__((noinline)) void hangOnPurposeInMain(const char *program, const std::string &readyFile)
{
    std::thread(hangOnPurposeInAThread, readyFile).detach();
    if (::fork() == 0) {
        ::execl(program, program, kHangChildArgument, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    while (::access((readyFile + ".thread").c_str(), F_OK) != 0 || ::access((readyFile + ".child").c_str(), F_OK) != 0)
        ::usleep(10000);
    touch(readyFile);
    for (;;)
        ::pause();
}

// This program hung on purpose under the reaper, with the output merged:
// run by CTest as the build registers a test with a time limit, or by the
// reaper alone.
struct HungRun
{
    QTemporaryDir dir;
    QProcess runner;

    bool start(int limitSeconds)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // What the reaper running this test told it is not for the one below.
        for (const char *name : {"VELA_TEST_DEADLINE_MS", "VELA_TEST_LIMIT_S", "QTEST_FUNCTION_TIMEOUT"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("VELA_HANG_READY"), readyFile());
        runner.setProcessEnvironment(env);
        runner.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = QCoreApplication::applicationFilePath();
        if (limitSeconds == 0) {
            runner.start(QStringLiteral(VELA_TEST_REAPER), {program, QString::fromLatin1(kHangArgument)});
            return runner.waitForStarted();
        }
        // CTest's own limit a minute above the reaper's, as the build sets it.
        QFile tests(dir.filePath(QStringLiteral("CTestTestfile.cmake")));
        if (!tests.open(QIODevice::WriteOnly))
            return false;
        tests.write(QStringLiteral("add_test(hang \"%1\" \"%2\" \"%3\")\n"
                                   "set_tests_properties(hang PROPERTIES TIMEOUT %4 ENVIRONMENT \"VELA_TEST_LIMIT_S=%5\")\n")
                        .arg(QStringLiteral(VELA_TEST_REAPER), program, QString::fromLatin1(kHangArgument))
                        .arg(limitSeconds + 60)
                        .arg(limitSeconds)
                        .toUtf8());
        tests.close();
        runner.setWorkingDirectory(dir.path());
        runner.start(QStringLiteral(VELA_CTEST), {QStringLiteral("--output-on-failure")});
        return runner.waitForStarted();
    }
    QString readyFile() const { return dir.filePath(QStringLiteral("ready")); }
};
} // namespace

void tst_TestReaper::leftoversAreEnded_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");

    // The real service with its nginx, left by a test that aborts.
    QTest::newRow("service left by an aborted test")
        << QStringLiteral("cd \"$SERVICE_DIR\"; node server.js --port 0 > \"$DIR/service.log\" &\n"
                          "until grep -q listening \"$DIR/service.log\"; do sleep 0.1; done\n"
                          "touch \"$DIR/ready\"; until [ -e \"$DIR/go\" ]; do sleep 0.1; done\n"
                          "kill -ABRT $$")
        << 128 + SIGABRT;
    // In a session of its own, stopped, and deaf to SIGTERM.
    QTest::newRow("stopped orphan that ignores SIGTERM")
        << QStringLiteral("setsid bash -c 'trap \"\" TERM; sleep 600; true' &\n"
                          "sleep 0.5; kill -STOP $!\n"
                          "touch \"$DIR/ready\"; until [ -e \"$DIR/go\" ]; do sleep 0.1; done\n"
                          "exit 3")
        << 3;
    QTest::newRow("nothing left") << QStringLiteral("touch \"$DIR/ready\"; until [ -e \"$DIR/go\" ]; do sleep 0.1; done")
                                  << 0;
}

void tst_TestReaper::leftoversAreEnded()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("test.sh")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DIR"), dir.path());
    env.insert(QStringLiteral("SERVICE_DIR"), LocalService::serviceDir());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromLatin1(kRunThroughPipe),
                                       QStringLiteral(VELA_TEST_REAPER), file.fileName()});
    QVERIFY(run.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("ready"))), kWaitLimitMs);

    const QList<qint64> spawned = descendants(run.processId());
    QFile go(dir.filePath(QStringLiteral("go")));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();

    const bool finished = run.waitForFinished(kWaitLimitMs);
    if (!finished) {
        for (qint64 pid : spawned)
            ::kill(pid_t(pid), SIGKILL);
    }
    QVERIFY2(finished, "the pipe stayed open");
    QCOMPARE(run.exitCode(), exitCode);
    for (qint64 pid : spawned)
        QVERIFY2(!alive(pid), qPrintable(QStringLiteral("process %1 lives on").arg(pid)));
}

// A test still running at its limit, or told to end from outside, has every
// thread's stack printed, its own and its same-program child's, and then
// nothing of it is left.
void tst_TestReaper::hungTestShowsItsStacks_data()
{
    QTest::addColumn<int>("limitSeconds");
    QTest::addColumn<QStringList>("told");

    // Long enough for the program to be in its hang on a busy machine. CTest
    // reports a failure with the stacks, not a bare time-out.
    QTest::newRow("time limit, under CTest")
        << 20
        << QStringList{QStringLiteral("was ended at its time limit of 20 s"), QStringLiteral("***Failed"),
                       QStringLiteral("0% tests passed, 1 tests failed out of 1")};
    QTest::newRow("SIGTERM from outside") << 0 << QStringList{QStringLiteral("is told to end")};
}

void tst_TestReaper::hungTestShowsItsStacks()
{
    QFETCH(int, limitSeconds);
    QFETCH(QStringList, told);

    HungRun run;
    QVERIFY(run.dir.isValid());
    QVERIFY(run.start(limitSeconds));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(run.readyFile()), kWaitLimitMs);
    const QList<qint64> spawned = descendants(run.runner.processId());
    // The program and its child; CTest's run has the reaper too.
    QCOMPARE(spawned.size(), limitSeconds > 0 ? 3 : 2);
    if (limitSeconds == 0)
        run.runner.terminate();

    // The debugger may take a while per process on a busy machine.
    const bool finished = run.runner.waitForFinished(3 * kWaitLimitMs);
    if (!finished) {
        for (qint64 pid : spawned)
            ::kill(pid_t(pid), SIGKILL);
        run.runner.kill();
        run.runner.waitForFinished(kWaitLimitMs);
    }
    const QString output = QString::fromLocal8Bit(run.runner.readAll());
    QVERIFY2(finished, qPrintable(output));
    for (const QString &text : told)
        QVERIFY2(output.contains(text), qPrintable(output));
    QVERIFY2(!output.contains(QLatin1String("Timeout")), qPrintable(output));
    for (const char *function : {"hangOnPurposeInMain", "hangOnPurposeInAThread", "hangOnPurposeInAChild"})
        QVERIFY2(output.contains(QLatin1String(function)), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("end of the stacks")), qPrintable(output));
    if (limitSeconds == 0) {
        QCOMPARE(run.runner.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.runner.exitCode(), SIGTERM);
    } else {
        QCOMPARE(run.runner.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.runner.exitCode(), 8); // CTest: a test failed
    }
    for (qint64 pid : spawned)
        QVERIFY2(!alive(pid), qPrintable(QStringLiteral("process %1 lives on").arg(pid)));
}

// A limit that is not reached changes nothing: the test's own exit code, no
// stacks, and the test is told the moment it would be ended.
void tst_TestReaper::testInTimePrintsNoStacks()
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELA_TEST_LIMIT_S"), QStringLiteral("600"));
    env.remove(QStringLiteral("QTEST_FUNCTION_TIMEOUT"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(VELA_TEST_REAPER),
              {QStringLiteral("bash"), QStringLiteral("-c"),
               QStringLiteral("echo \"deadline=$VELA_TEST_DEADLINE_MS watchdog=$QTEST_FUNCTION_TIMEOUT\"; exit 5")});
    QVERIFY(run.waitForFinished(kWaitLimitMs));
    const QString output = QString::fromLocal8Bit(run.readAll());
    QCOMPARE(run.exitCode(), 5);
    QVERIFY2(!output.contains(QLatin1String("stacks")), qPrintable(output));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("deadline=(\\d+) watchdog=(\\d+)")).match(output);
    QVERIFY2(match.hasMatch(), qPrintable(output));
    // Ten minutes from about now, and QtTest's watchdog only after it.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 left = match.captured(1).toLongLong() - (qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    QVERIFY2(left > 500 * 1000 && left <= 600 * 1000, qPrintable(QString::number(left)));
    QVERIFY(match.captured(2).toLongLong() > 600 * 1000);
}

int main(int argc, char *argv[])
{
    const char *ready = std::getenv("VELA_HANG_READY");
    if (argc == 2 && ready && std::strcmp(argv[1], kHangArgument) == 0)
        hangOnPurposeInMain(argv[0], ready);
    if (argc == 2 && ready && std::strcmp(argv[1], kHangChildArgument) == 0)
        hangOnPurposeInAChild(ready);
    QCoreApplication app(argc, argv);
    tst_TestReaper test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_TestReaper.moc"
