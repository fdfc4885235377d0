#include "LocalService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

// The runner every test goes through: whatever a test leaves running when it
// ends, however it ends, is ended, so nothing holds CTest's output pipe.
class tst_TestReaper : public QObject
{
    Q_OBJECT
private slots:
    void leftoversAreEnded_data();
    void leftoversAreEnded();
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

QTEST_GUILESS_MAIN(tst_TestReaper)
#include "tst_TestReaper.moc"
