// Label: unit
#include "VelaCoreDump.h"

#include <QtTest/QtTest>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Crash = void (*)();

// Exit codes a child uses when it did not get as far as crashing.
constexpr int childFellThrough = 90;
// Each code marks a different step, so describe() of the status tells which one stopped the child.
constexpr int childFirstRefused = 91;
constexpr int childSecondResultWrong = 92;

// The faults below are meant to reach the processor: left out of the
// undefined-behaviour checker, which would otherwise stop the child at its
// check before any signal is raised.
__attribute__((no_sanitize("undefined"))) void nullWrite()
{
    // Pointer and pointee are both volatile so the store to address 0 is kept.
    volatile int* volatile target = nullptr;
    *target = 1;
}

void abortNow()
{
    std::abort();
}

void throwUncaught()
{
    // The message has a newline; the uncaught exception row expects the report to show it as a
    // space.
    throw std::runtime_error("disk on fire\nsecond line");
}

void illegalInstruction()
{
    // The table expects this trap to end the child with SIGILL, code ILL_ILLOPN.
    __builtin_trap();
}

__attribute__((no_sanitize("undefined"))) void divideByZero()
{
    volatile int one = 1;
    volatile int zero = 0;
    // Volatile operands keep the division at run time, where integer division by zero raises
    // SIGFPE.
    volatile int result = one / zero;
    (void)result;
}

// Touching a mapped page whose file was truncated away is a bus error.
void readPastTruncatedFile()
{
    std::FILE* file = std::tmpfile();
    const int fd = fileno(file);
    const long page = sysconf(_SC_PAGESIZE);
    // If setup fails the function returns without a fault and the child exits with
    // childFellThrough, which fails the row.
    if (ftruncate(fd, page) != 0)
        return;
    auto* mapped = static_cast<volatile char*>(mmap(nullptr, size_t(page), PROT_READ, MAP_SHARED, fd, 0));
    if (mapped == MAP_FAILED || ftruncate(fd, 0) != 0)
        return;
    (void)mapped[0];
}

// A volatile the compiler cannot see through, so deepen's recursion is kept; the stack runs out
// long before LONG_MAX.
volatile long endlessDepth = LONG_MAX;

long deepen(long depth)
{
    // Each level holds 4096 bytes, so the 8 MiB limit from runChild is reached after about 2048
    // levels.
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth == endlessDepth)
        return frame[0];
    // Using frame[0] after the recursive call keeps it from being a tail call, so every level
    // keeps its frame.
    return deepen(depth + 1) + frame[0];
}

void overflowStack()
{
    deepen(0);
}

void nullWriteOnAnotherThread()
{
    // The fault is on a second thread, so the report's thread id differs from the process id.
    std::thread(nullWrite).join();
}

struct ChildEnd
{
    // -1 until fork; status is filled in by waitpid.
    pid_t pid = -1;
    int status = 0;
};

// Nothing the child throws may reach the test runner's own exception guard.
void runBody(const std::function<void()>& body) noexcept
{
    // Because of noexcept, an exception leaving body calls std::terminate, which is how the
    // uncaught exception row reaches SIGABRT.
    body();
}

// Runs body in a forked child that starts like a fresh program: default
// signal handling, no alternate stack inherited from the test runner, no
// core file, and a bounded stack so that an overflow ends quickly.
ChildEnd runChild(const std::function<void()>& body)
{
    ChildEnd end;
    end.pid = fork();
    if (end.pid == 0) {
        // The child's stderr goes to /dev/null so crash messages stay out of the test log.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        stack_t noStack {};
        noStack.ss_flags = SS_DISABLE;
        // With the inherited alternate stack disabled, only what InitMinDump sets up is in effect
        // when the signal arrives.
        sigaltstack(&noStack, nullptr);
        // Handlers inherited from the test runner are reset to the default for every signal the
        // table raises.
        for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
            signal(sig, SIG_DFL);
        rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit stack {};
        getrlimit(RLIMIT_STACK, &stack);
        // An unlimited or larger stack is cut to 8 MiB; a lower one is kept.
        if (stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur > 8 * 1024 * 1024) {
            stack.rlim_cur = 8 * 1024 * 1024;
            setrlimit(RLIMIT_STACK, &stack);
        }
        runBody(body);
        // Reached only when body returns without a fatal signal; _exit skips atexit handlers and
        // static destructors copied from the runner.
        _exit(childFellThrough);
    }
    waitpid(end.pid, &end.status, 0);
    return end;
}

QString describe(int status)
{
    // Used for failure messages: a child killed by SIGSEGV gives "ended by signal 11", one whose
    // body returned gives "exited with 90".
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    if (WIFEXITED(status))
        return QStringLiteral("exited with %1").arg(WEXITSTATUS(status));
    return QStringLiteral("status %1").arg(status);
}

QByteArray readAll(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Raw names, so that the bytes on disk are compared, not a decoding of them.
QList<QByteArray> entriesOf(const QByteArray& folder)
{
    QList<QByteArray> names;
    // A folder that cannot be opened yields an empty list.
    DIR* dir = opendir(folder.constData());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    closedir(dir);
    // Sorted so the comparison with an expected list does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray lineValue(const QByteArray& report, const QByteArray& label)
{
    // Returns the rest of the first line that starts with label, or empty. Example: "process:
    // 1234" with label "process: " gives "1234".
    for (const QByteArray& line : report.split('\n')) {
        if (line.startsWith(label))
            return line.mid(label.size());
    }
    return {};
}

} // namespace

// Lets a plain function pointer be a QTest data column.
Q_DECLARE_METATYPE(Crash)

class tst_InitMinDump : public QObject
{
    Q_OBJECT

private slots:
    void crashWritesReport_data();
    void crashWritesReport();
    void existingFileIsReplaced();
    void missingFolderLeavesNoFile();
    void nonAsciiPathIsUsedByteForByte();
    void laterCall_data();
    void laterCall();

private:
    // One temporary folder for the test object; each row and test writes its own file name in it.
    QTemporaryDir m_dir;
    QByteArray folder() const { return QFile::encodeName(m_dir.path()); }
};

void tst_InitMinDump::crashWritesReport_data()
{
    QTest::addColumn<Crash>("crash");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<bool>("onMainThread");

    // Each row: the function the child runs, the signal that must end the child, lines the report
    // must hold exactly, and whether the fault is on the main thread.
    QTest::newRow("null write") << &nullWrite << SIGSEGV
        << QByteArrayList{"signal: 11 (SIGSEGV)", "code: 1 (SEGV_MAPERR)", "address: 0x0"} << true;
    // The code SI_TKILL with no address comes from abort sending the signal to itself rather than
    // from a fault.
    QTest::newRow("abort") << &abortNow << SIGABRT
        << QByteArrayList{"signal: 6 (SIGABRT)", "code: -6 (SI_TKILL)", "address: none"} << true;
    QTest::newRow("uncaught exception") << &throwUncaught << SIGABRT
        << QByteArrayList{"signal: 6 (SIGABRT)", "exception: std::runtime_error: disk on fire second line"}
        << true;
    QTest::newRow("illegal instruction") << &illegalInstruction << SIGILL
        << QByteArrayList{"signal: 4 (SIGILL)", "code: 2 (ILL_ILLOPN)"} << true;
    QTest::newRow("integer division by zero") << &divideByZero << SIGFPE
        << QByteArrayList{"signal: 8 (SIGFPE)", "code: 1 (FPE_INTDIV)"} << true;
    QTest::newRow("bus error") << &readPastTruncatedFile << SIGBUS
        << QByteArrayList{"signal: 7 (SIGBUS)", "code: 2 (BUS_ADRERR)"} << true;
    // Only the signal line is fixed; code and address depend on where the stack ran out.
    QTest::newRow("stack overflow") << &overflowStack << SIGSEGV
        << QByteArrayList{"signal: 11 (SIGSEGV)"} << true;
    QTest::newRow("null write on another thread") << &nullWriteOnAnotherThread << SIGSEGV
        << QByteArrayList{"signal: 11 (SIGSEGV)", "address: 0x0"} << false;
}

void tst_InitMinDump::crashWritesReport()
{
    QFETCH(Crash, crash);
    QFETCH(int, signal);
    QFETCH(QByteArrayList, lines);
    QFETCH(bool, onMainThread);

    // The data tag names the file, e.g. "null write.dmp", so each row writes its own report.
    const QByteArray path = folder() + "/" + QTest::currentDataTag() + ".dmp";
    const ChildEnd end = runChild([&] {
        // A refused path ends the child with 91 before any crash, which the signal check below
        // reports readably.
        if (!InitMinDump(path.constData()))
            _exit(childFirstRefused);
        crash();
    });

    // The child must still die of the signal the crash raised, so writing the report may not
    // swallow it.
    QVERIFY2(WIFSIGNALED(end.status) && WTERMSIG(end.status) == signal, qPrintable(describe(end.status)));
    const QByteArray report = readAll(path);
    QVERIFY2(report.startsWith("VelaLive crash report\n"), report.left(200).constData());
    const QByteArrayList reportLines = report.split('\n');
    for (const QByteArray& line : lines)
        QVERIFY2(reportLines.contains(line), line.constData());

    // On Linux the main thread's id equals the process id, which is how onMainThread is checked
    // below.
    QCOMPARE(lineValue(report, "process: "), QByteArray::number(end.pid));
    const QByteArray thread = lineValue(report, "thread: ");
    QVERIFY(!thread.isEmpty());
    QCOMPARE(thread == QByteArray::number(end.pid), onMainThread);

    // Section headers are searched with their leading newline so a label inside an earlier line
    // cannot match; maps must follow backtrace.
    const int backtraceAt = report.indexOf("\nbacktrace:\n");
    const int mapsAt = report.indexOf("\nmaps:\n");
    QVERIFY(backtraceAt > 0 && mapsAt > backtraceAt);
    const QByteArray backtrace = report.mid(backtraceAt, mapsAt - backtraceAt);
    QVERIFY2(backtrace.contains("libVelaCoreDump.so"), backtrace.constData());
    // At least three "[0x" entries show the backtrace walked several frames, one of them in the
    // dump library.
    QVERIFY2(backtrace.count("[0x") >= 3, backtrace.constData());
    const QByteArray maps = report.mid(mapsAt);
    QVERIFY(maps.contains("libVelaCoreDump.so"));
    QVERIFY(maps.contains("[stack]"));
}

void tst_InitMinDump::existingFileIsReplaced()
{
    const QByteArray path = folder() + "/existing.dmp";
    QFile stale(QFile::decodeName(path));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // A 1 MiB file of X, far longer than a report, so a report written over it without truncating
    // would leave runs of X behind.
    stale.write(QByteArray(1024 * 1024, 'X'));
    stale.close();

    const ChildEnd end = runChild([&] {
        // The result is ignored here: a refusal would leave the stale file and fail the content
        // checks.
        InitMinDump(path.constData());
        nullWrite();
    });

    QVERIFY2(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGSEGV, qPrintable(describe(end.status)));
    const QByteArray report = readAll(path);
    QVERIFY(report.startsWith("VelaLive crash report\n"));
    QVERIFY(!report.contains("XXXXXXXX"));
}

void tst_InitMinDump::missingFolderLeavesNoFile()
{
    const QByteArray missing = folder() + "/missing";
    const QByteArray path = missing + "/crash.dmp";
    const ChildEnd end = runChild([&] {
        if (!InitMinDump(path.constData()))
            _exit(childFirstRefused);
        nullWrite();
    });

    QVERIFY2(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGSEGV, qPrintable(describe(end.status)));
    // Making the report must not create the missing folder on the way.
    QVERIFY(access(missing.constData(), F_OK) != 0);
}

void tst_InitMinDump::nonAsciiPathIsUsedByteForByte()
{
    // A folder name of non-ASCII UTF-8 bytes with a space, made with mkdir on the raw bytes.
    const QByteArray sub = folder() + "/\xe7\x94\xa8\xe6\x88\xb7 \xc3\xa9";
    QVERIFY(mkdir(sub.constData(), 0700) == 0);
    const QByteArray name = "2024-03-05 14-07-09 \xe5\xb4\xa9\xe6\xba\x83.dmp";
    const QByteArray path = sub + "/" + name;

    const ChildEnd end = runChild([&] {
        if (!InitMinDump(path.constData()))
            _exit(childFirstRefused);
        abortNow();
    });

    QVERIFY2(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGABRT, qPrintable(describe(end.status)));
    // Exactly one file with the same bytes as given, so the path was neither re-encoded nor cut.
    QCOMPARE(entriesOf(sub), QList<QByteArray>{name});
    QVERIFY(readAll(path).contains("signal: 6 (SIGABRT)"));
}

void tst_InitMinDump::laterCall_data()
{
    // secondLength: 0 for a short path, -1 for a null pointer, otherwise the
    // length in bytes of the path given to the second call.
    QTest::addColumn<int>("secondLength");
    // result: 1 when the second call must succeed, 0 when it must refuse; files: the reports left
    // in the folder after the crash.
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArrayList>("files");

    QTest::newRow("another path replaces the first") << 0 << 1 << QByteArrayList{"second.dmp"};
    // PATH_MAX bytes leave no room for the terminating null, so this and longer paths are refused
    // and the first path stays in force.
    QTest::newRow("path of PATH_MAX bytes is refused") << PATH_MAX << 0 << QByteArrayList{"first.dmp"};
    QTest::newRow("much longer path is refused") << 3 * PATH_MAX << 0 << QByteArrayList{"first.dmp"};
    QTest::newRow("null path is refused") << -1 << 0 << QByteArrayList{"first.dmp"};
    // Fits the buffer but names no file that can be made: taken, no report.
    QTest::newRow("longest path that fits is taken") << PATH_MAX - 1 << 1 << QByteArrayList{};
}

void tst_InitMinDump::laterCall()
{
    QFETCH(int, secondLength);
    QFETCH(int, result);
    QFETCH(QByteArrayList, files);

    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + "/";
    const QByteArray first = base + "first.dmp";
    // Filler makes the whole path exactly secondLength bytes. Example: a 20-byte base with
    // PATH_MAX 4096 gives 4076 x's.
    const QByteArray second = secondLength > 0 ? base + QByteArray(secondLength - base.size(), 'x')
                                               : base + "second.dmp";

    const ChildEnd end = runChild([&] {
        if (!InitMinDump(first.constData()))
            _exit(childFirstRefused);
        // Results are compared as booleans, so any nonzero return counts as success.
        if ((InitMinDump(secondLength < 0 ? nullptr : second.constData()) != 0) != (result != 0))
            _exit(childSecondResultWrong);
        // The crash comes after both calls, so the file written shows which path is in force.
        nullWrite();
    });

    QVERIFY2(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGSEGV, qPrintable(describe(end.status)));
    // In the PATH_MAX - 1 row the single name is far longer than a file name may be, so nothing is
    // created and the folder stays empty.
    QCOMPARE(entriesOf(QFile::encodeName(dir.path())), files);
    for (const QByteArray& file : files)
        QVERIFY(readAll(base + file).contains("signal: 11 (SIGSEGV)"));
}

QTEST_GUILESS_MAIN(tst_InitMinDump)
#include "tst_InitMinDump.moc"
