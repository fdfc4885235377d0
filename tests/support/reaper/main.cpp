// Runs one test program and, once it has ended, however it ended, ends every
// process it left behind: the local service, its nginx, browsers, relays,
// publishers. Orphans of the test are re-parented to this process (a child
// subreaper), whatever session or process group they moved to, so none of
// them outlives the test holding CTest's output pipe open. The test's own
// exit status, or the signal that ended it, is passed on unchanged.
//
//   vela_test_reaper <program> [arguments...]

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long processes left behind get to end on their own after SIGTERM (the
// service stops its nginx and removes its folders then) before SIGKILL.
const int kTermGraceMs = 3000;
const int kPollMs = 20;

const int kForwarded[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

struct Process
{
    pid_t pid;
    std::string name;
};

// The processes whose parent is this one, read from /proc.
std::vector<Process> children()
{
    std::vector<Process> out;
    DIR *dir = opendir("/proc");
    if (!dir)
        return out;
    const pid_t self = getpid();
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
        if (std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2 || ppid != self)
            continue;
        out.push_back({pid_t(pid), std::string(open + 1, close)});
    }
    closedir(dir);
    return out;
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

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [arguments...]\n", argv[0]);
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        std::perror("vela_test_reaper: PR_SET_CHILD_SUBREAPER");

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
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "vela_test_reaper: cannot start %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }

    int status = 0;
    for (;;) {
        siginfo_t info;
        const int sig = sigwaitinfo(&handled, &info);
        if (sig < 0)
            continue;
        if (sig != SIGCHLD) {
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
