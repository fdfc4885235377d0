// Runs one test program and, once it has ended, however it ended, ends every
// process it left behind: the local service, its nginx, browsers, relays,
// publishers. Orphans of the test are re-parented to this process (a child
// subreaper), whatever session or process group they moved to, so none of
// them outlives the test holding CTest's output pipe open. The test's own
// exit status, or the signal that ended it, is passed on unchanged.
//
// A test that runs past its time limit (VELA_TEST_LIMIT_S seconds, set by the
// build a little under CTest's own) has every thread's stack printed, its own
// and those of its children that run the same program, and is then ended;
// CTest alone would kill it without a word. A SIGTERM from outside prints
// them too before it is passed on. The test finds the moment it will be ended
// in VELA_TEST_DEADLINE_MS (CLOCK_MONOTONIC, milliseconds), so that a wait of
// its own can last as long as its limit leaves room for.
//
//   vela_test_reaper <program> [arguments...]

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long processes left behind get to end on their own after SIGTERM (the
// service stops its nginx and removes its folders then) before SIGKILL.
const int kTermGraceMs = 3000;
const int kPollMs = 20;
// A debugger that cannot print a process's stacks in this time (a machine
// under heavy load, a process that cannot be traced) is given up.
const int kStackPrintLimitMs = 40000;

const int kForwarded[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

long long monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

struct Process
{
    pid_t pid;
    pid_t parent;
    std::string name;
};

// Every process of the machine with its parent, read from /proc.
std::vector<Process> processes()
{
    std::vector<Process> out;
    DIR *dir = opendir("/proc");
    if (!dir)
        return out;
    while (dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        FILE *file = std::fopen(path.c_str(), "r");
        if (!file)
            continue;
        char buffer[512] = {};
        const size_t size = std::fread(buffer, 1, sizeof buffer - 1, file);
        std::fclose(file);
        buffer[size] = '\0';
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const char *open = std::strchr(buffer, '(');
        const char *close = std::strrchr(buffer, ')');
        if (!open || !close || close < open)
            continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2)
            continue;
        out.push_back({pid_t(pid), pid_t(ppid), std::string(open + 1, close)});
    }
    closedir(dir);
    return out;
}

// The processes whose parent is this one.
std::vector<Process> children()
{
    std::vector<Process> out;
    const pid_t self = getpid();
    for (const Process &p : processes())
        if (p.parent == self)
            out.push_back(p);
    return out;
}

std::string programOf(pid_t pid)
{
    char path[4096];
    const ssize_t size = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path - 1);
    return size > 0 ? std::string(path, size_t(size)) : std::string();
}

// The test and those below it that run the same program (a test that puts
// the engine in a child process of its own re-runs itself): what the test's
// own code runs in. Services and browsers it started are left out.
std::vector<pid_t> testProcesses(pid_t test)
{
    std::vector<pid_t> out{test};
    const std::string program = programOf(test);
    std::multimap<pid_t, pid_t> byParent;
    for (const Process &p : processes())
        byParent.emplace(p.parent, p.pid);
    for (size_t i = 0; i < out.size(); ++i) {
        auto range = byParent.equal_range(out[i]);
        for (auto it = range.first; it != range.second; ++it)
            if (!program.empty() && programOf(it->second) == program)
                out.push_back(it->second);
    }
    return out;
}

// Prints every thread's stack of one process on standard error, through
// gdb, within kStackPrintLimitMs.
void printStacks(pid_t pid)
{
    std::fprintf(stderr, "vela_test_reaper: the threads of process %d (%s):\n", int(pid), programOf(pid).c_str());
    std::fflush(stderr);
    const pid_t debugger = fork();
    if (debugger < 0) {
        std::perror("vela_test_reaper: fork");
        return;
    }
    if (debugger == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Its own output joins the test's on standard error; it reads nothing.
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, 0);
        dup2(2, 1);
        const std::string target = std::to_string(pid);
        execlp("gdb", "gdb", "-batch", "-nx", "-p", target.c_str(), "-iex", "set debuginfod enabled off", "-iex",
               "set auto-load off", "-ex", "set pagination off", "-ex", "set print thread-events off", "-ex",
               "thread apply all bt", static_cast<char *>(nullptr));
        std::fprintf(stderr, "vela_test_reaper: cannot start gdb: %s\n", std::strerror(errno));
        _exit(127);
    }
    const long long until = monotonicMs() + kStackPrintLimitMs;
    for (;;) {
        int status = 0;
        if (waitpid(debugger, &status, WNOHANG) == debugger)
            break;
        if (monotonicMs() >= until) {
            std::fprintf(stderr, "vela_test_reaper: gdb did not finish within %d s; given up\n",
                         kStackPrintLimitMs / 1000);
            kill(debugger, SIGKILL);
            waitpid(debugger, &status, 0);
            // A debugger killed while attached leaves the process stopped.
            kill(pid, SIGCONT);
            break;
        }
        sleepMs(kPollMs);
    }
    std::fflush(stderr);
}

void printTestStacks(pid_t test)
{
    for (pid_t pid : testProcesses(test))
        printStacks(pid);
    std::fprintf(stderr, "vela_test_reaper: end of the stacks\n");
    std::fflush(stderr);
}

void reapFinished()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Ends everything the test left behind. A killed parent hands its own
// children on to this process, so the scan repeats until none is left.
void endLeftovers()
{
    std::vector<Process> left = children();
    if (left.empty())
        return;
    std::string names;
    for (const Process &p : left)
        names += " " + p.name + "(" + std::to_string(p.pid) + ")";
    std::fprintf(stderr, "vela_test_reaper: ending what the test left running:%s\n", names.c_str());

    for (const Process &p : left) {
        kill(p.pid, SIGTERM);
        kill(p.pid, SIGCONT); // a stopped process sees SIGTERM only once it runs
    }
    for (int waited = 0; waited < kTermGraceMs; waited += kPollMs) {
        reapFinished();
        if (children().empty())
            return;
        sleepMs(kPollMs);
    }
    for (;;) {
        reapFinished();
        left = children();
        if (left.empty())
            return;
        for (const Process &p : left)
            kill(p.pid, SIGKILL);
        sleepMs(kPollMs);
    }
}

// The test's time limit in seconds from VELA_TEST_LIMIT_S; 0 for none.
long timeLimit()
{
    const char *value = std::getenv("VELA_TEST_LIMIT_S");
    if (!value || !*value)
        return 0;
    char *end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    if (*end != '\0' || seconds <= 0) {
        std::fprintf(stderr, "vela_test_reaper: VELA_TEST_LIMIT_S=%s is no number of seconds; no limit\n", value);
        return 0;
    }
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [arguments...]\n", argv[0]);
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        std::perror("vela_test_reaper: PR_SET_CHILD_SUBREAPER");

    const long limit = timeLimit();
    const long long deadline = limit > 0 ? monotonicMs() + limit * 1000LL : 0;
    if (limit > 0) {
        setenv("VELA_TEST_DEADLINE_MS", std::to_string(deadline).c_str(), 1);
        // QtTest's own watchdog would abort a function at five minutes, before
        // a longer limit, and without these stacks.
        setenv("QTEST_FUNCTION_TIMEOUT", std::to_string((limit + 60) * 1000).c_str(), 0);
    }

    // The signals CTest or a user sends to end the run go to the test, which
    // may want to clean up itself; the leftovers are ended after it.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGCHLD);
    for (int sig : kForwarded)
        sigaddset(&handled, sig);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &handled, &previous);

    const pid_t test = fork();
    if (test < 0) {
        std::perror("vela_test_reaper: fork");
        return 2;
    }
    if (test == 0) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        // Where Yama lets only a process's ancestors trace it, the debugger
        // started from here may too.
        prctl(PR_SET_PTRACER, getppid());
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "vela_test_reaper: cannot start %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }

    int status = 0;
    bool outOfTime = false;
    for (;;) {
        siginfo_t info;
        int sig;
        if (deadline > 0 && !outOfTime) {
            const long long left = std::max(0LL, deadline - monotonicMs());
            timespec wait{time_t(left / 1000), long(left % 1000) * 1000000L};
            sig = sigtimedwait(&handled, &info, &wait);
            if (sig < 0 && errno == EAGAIN) {
                outOfTime = true;
                std::fprintf(stderr, "vela_test_reaper: %s still runs at its time limit of %ld s; its threads' stacks follow\n",
                             argv[1], limit);
                printTestStacks(test);
                kill(test, SIGKILL);
                continue;
            }
        } else {
            sig = sigwaitinfo(&handled, &info);
        }
        if (sig < 0)
            continue;
        if (sig != SIGCHLD) {
            if (sig == SIGTERM) {
                std::fprintf(stderr, "vela_test_reaper: %s is told to end; its threads' stacks follow\n", argv[1]);
                printTestStacks(test);
            }
            kill(test, sig);
            continue;
        }
        // Orphans that end while the test runs are reaped here too.
        pid_t pid;
        int st = 0;
        bool testEnded = false;
        while ((pid = waitpid(-1, &st, WNOHANG)) > 0) {
            if (pid == test) {
                status = st;
                testEnded = true;
            }
        }
        if (testEnded)
            break;
    }

    endLeftovers();

    if (outOfTime) {
        std::fprintf(stderr, "vela_test_reaper: %s was ended at its time limit of %ld s\n", argv[1], limit);
        return 124;
    }
    if (WIFSIGNALED(status)) {
        // Ended the same way, so that CTest reports the signal.
        const int sig = WTERMSIG(status);
        std::signal(sig, SIG_DFL);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        raise(sig);
        return 128 + sig;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
