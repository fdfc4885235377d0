/*
 * Writes a plain-text crash report when the process gets a fatal signal or ends through an
 * uncaught C++ exception. InitMinDump stores the report path in static storage, gives the calling
 * thread an alternate signal stack, loads the unwinder early, and installs one handler for the
 * five fatal signals plus a terminate handler. An uncaught exception goes through
 * terminateHandler, which stores the exception's type and message in exceptionText and then
 * aborts, so the SIGABRT handler puts that text into the report. The thread that claims
 * dumpingThread first writes the file using only raw write calls and hand-made number formatting.
 * It then restores the default action and re-raises the signal, so the process ends as it would
 * have without the handler.
 */
#include "VelaCoreDump.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The signals that get the report handler; signalName has a name for each of them.
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// 128 KiB for the alternate stack: the handler's frames, among them writeDump's frame array and
// copyFile's 4 KiB buffer, must fit there when the thread's own stack has overflowed.
constexpr size_t altStackSize = 128 * 1024;
// At most this many of the innermost frames are written to the report.
constexpr int maxFrames = 128;

// Everything the signal handler reads lives in static storage: it may run
// on a broken heap or stack and must neither allocate nor lock.
char dumpPath[PATH_MAX];
// One line holding the exception's type and message, filled by the terminate handler before the
// abort. Being static it starts all zero, so an empty first byte means no exception was recorded.
char exceptionText[1024];
// The terminate handler installed before ours, called after the exception is recorded; it is never
// set to terminateHandler itself.
std::terminate_handler previousTerminate = nullptr;
// Thread id of the thread writing the report, 0 while none is; the first handler to swap it away
// from 0 wins.
std::atomic<pid_t> dumpingThread{0};

// Writes the whole buffer despite partial writes and retries after EINTR; on any other error the
// rest is dropped silently, since the handler has nowhere to report it.
void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= size_t(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

// Formats into a stack buffer from the last digit backwards, with no library formatting. For -42,
// rest is 42, the loop writes '2' then '4', and '-' goes in front, giving "-42". Negating through
// unsigned long keeps LONG_MIN correct, and 24 chars hold its digits and sign.
void writeDecimal(int fd, long value)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    const bool negative = value < 0;
    unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        *--p = '-';
    writeAll(fd, p, size_t(end - p));
}

void writeHex(int fd, uintptr_t value)
{
    // Two chars for "0x" plus two hex digits per byte of the value, so a pointer-sized value fits
    // at full width.
    char digits[2 + 2 * sizeof value];
    char* end = digits + sizeof digits;
    char* p = end;
    // Digits come lowest nibble first: 0x1f gives 'f', then '1', then the prefix, for "0x1f". Zero
    // still gives "0x0" because the loop runs once.
    do {
        *--p = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value != 0);
    *--p = 'x';
    *--p = '0';
    writeAll(fd, p, size_t(end - p));
}

// Name of one of the handled signals, or null, in which case the report shows only the number.
const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    }
    return nullptr;
}

const char* codeName(int sig, int code)
{
    // The generic sender codes are checked first because they apply to every signal. The
    // per-signal codes reuse the same small numbers across signals, so the signal picks which
    // table applies.
    switch (code) {
    case SI_USER: return "SI_USER";
    case SI_QUEUE: return "SI_QUEUE";
    case SI_TKILL: return "SI_TKILL";
    case SI_KERNEL: return "SI_KERNEL";
    }
    switch (sig) {
    case SIGSEGV:
        switch (code) {
        case SEGV_MAPERR: return "SEGV_MAPERR";
        case SEGV_ACCERR: return "SEGV_ACCERR";
        }
        break;
    case SIGBUS:
        switch (code) {
        case BUS_ADRALN: return "BUS_ADRALN";
        case BUS_ADRERR: return "BUS_ADRERR";
        case BUS_OBJERR: return "BUS_OBJERR";
        }
        break;
    case SIGILL:
        switch (code) {
        case ILL_ILLOPC: return "ILL_ILLOPC";
        case ILL_ILLOPN: return "ILL_ILLOPN";
        case ILL_ILLADR: return "ILL_ILLADR";
        case ILL_ILLTRP: return "ILL_ILLTRP";
        case ILL_PRVOPC: return "ILL_PRVOPC";
        case ILL_PRVREG: return "ILL_PRVREG";
        case ILL_COPROC: return "ILL_COPROC";
        case ILL_BADSTK: return "ILL_BADSTK";
        }
        break;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return "FPE_INTDIV";
        case FPE_INTOVF: return "FPE_INTOVF";
        case FPE_FLTDIV: return "FPE_FLTDIV";
        case FPE_FLTOVF: return "FPE_FLTOVF";
        case FPE_FLTUND: return "FPE_FLTUND";
        case FPE_FLTRES: return "FPE_FLTRES";
        case FPE_FLTINV: return "FPE_FLTINV";
        case FPE_FLTSUB: return "FPE_FLTSUB";
        }
        break;
    }
    return nullptr;
}

// Writes "label number (name)" and a newline, without the parenthesis when name is null.
void writeNumberAndName(int fd, const char* label, long number, const char* name)
{
    writeText(fd, label);
    writeDecimal(fd, number);
    if (name) {
        writeText(fd, " (");
        writeText(fd, name);
        writeText(fd, ")");
    }
    writeText(fd, "\n");
}

// Streams a file into the report in 4 KiB chunks. A file that cannot be opened adds nothing, and a
// read error ends the copy the same way end of file does.
void copyFile(const char* source, int fd)
{
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        writeAll(fd, buffer, size_t(got));
    }
    ::close(in);
}

// Opens the report path fresh, truncating any older report, and writes the fields in a fixed line
// order. If the file cannot be created, no report is written, and the caller still ends the
// process by the signal.
void writeDump(int sig, const siginfo_t* info, pid_t thread)
{
    const int fd = ::open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    writeText(fd, "VelaLive crash report\n");
    writeNumberAndName(fd, "signal: ", sig, signalName(sig));
    writeNumberAndName(fd, "code: ", info->si_code, codeName(sig, info->si_code));
    // si_addr only means something for faults the kernel raised; a signal
    // sent by kill or abort carries the sender there instead.
    writeText(fd, "address: ");
    if (info->si_code > 0)
        writeHex(fd, reinterpret_cast<uintptr_t>(info->si_addr));
    else
        writeText(fd, "none");
    writeText(fd, "\n");
    writeNumberAndName(fd, "process: ", ::getpid(), nullptr);
    writeNumberAndName(fd, "thread: ", thread, nullptr);
    if (exceptionText[0] != '\0') {
        writeText(fd, "exception: ");
        writeText(fd, exceptionText);
        writeText(fd, "\n");
    }
    // The frames start inside the handler itself, so the faulting code appears a few lines below
    // the top.
    writeText(fd, "backtrace:\n");
    void* frames[maxFrames];
    // backtrace_symbols_fd writes one line per frame straight to the descriptor instead of
    // returning allocated strings.
    backtrace_symbols_fd(frames, backtrace(frames, maxFrames), fd);
    writeText(fd, "maps:\n");
    // The process's memory map lets the raw addresses in the backtrace be matched to the loaded
    // modules afterwards.
    copyFile("/proc/self/maps", fd);
    ::close(fd);
}

void endBySignal(int sig)
{
    // Restores the default action so the re-raised signal ends the process instead of entering
    // this handler again.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(sig, &byDefault, nullptr);
    // Blocked while the handler runs: delivered, with the default action,
    // as soon as it returns.
    ::raise(sig);
}

void minidumpExceptionFilter(int sig, siginfo_t* info, void*)
{
    // Concurrent faults in several threads all arrive here; the compare-exchange lets exactly one
    // of them write the report.
    const pid_t self = ::gettid();
    pid_t first = 0;
    // On failure, first holds the thread already writing. If that is this thread, the fault
    // happened while writing, so the report is abandoned and the process ends at once.
    if (dumpingThread.compare_exchange_strong(first, self)) {
        writeDump(sig, info, self);
    } else if (first != self) {
        // Another thread is writing the report and will end the process.
        for (;;)
            ::pause();
    }
    endBySignal(sig);
}

void appendExceptionText(const char* text)
{
    // Appends no more than the room left in exceptionText and always keeps the last byte for the
    // terminator. With 1020 bytes used, room is 3, so ": boom" keeps only ": b".
    const size_t used = std::strlen(exceptionText);
    size_t room = sizeof exceptionText - 1 - used;
    char* out = exceptionText + used;
    // The report is line based: keep the text on one line.
    for (; *text != '\0' && room > 0; ++text, --room)
        *out++ = (*text == '\n' || *text == '\r') ? ' ' : *text;
    *out = '\0';
}

void recordUncaughtException()
{
    // Null when std::terminate was called without an active exception; nothing is recorded then.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return;
    int status = 0;
    // __cxa_demangle returns malloc'd text, or null on failure; in that case the raw name is used,
    // and free(nullptr) does nothing.
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    appendExceptionText(readable ? readable : type->name());
    std::free(readable);
    // Rethrowing lets a catch by std::exception reach what(). This gives for example
    // "std::runtime_error: boom", while a thrown int keeps just its type name.
    try {
        throw;
    } catch (const std::exception& e) {
        appendExceptionText(": ");
        appendExceptionText(e.what());
    } catch (...) {
    }
}

// Notes what was thrown for the report, then ends the process the way it
// would have ended anyway; the SIGABRT that follows writes the report.
[[noreturn]] void terminateHandler()
{
    // The text must be stored before the previous handler runs, because that handler may end the
    // process, and the report is written from the resulting SIGABRT.
    recordUncaughtException();
    if (previousTerminate)
        previousTerminate();
    // Reached when there is no previous handler or it returned; abort raises SIGABRT, which the
    // report handler catches.
    std::abort();
}

// A stack overflow can only be reported from a stack of its own. The
// mapping stays for the life of the thread, so it is never unmapped.
void ensureAltStack()
{
    stack_t current {};
    // A second call on the same thread finds its enabled stack of at least 128 KiB and keeps it,
    // so repeated InitMinDump calls map no more memory.
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)
        && current.ss_size >= altStackSize)
        return;
    void* memory = ::mmap(nullptr, altStackSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    // Without the mapping the thread has no alternate stack: other faults are still reported
    // there, but a stack overflow is not.
    if (memory == MAP_FAILED)
        return;
    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = altStackSize;
    // If the stack is refused, the mapping is released because nothing will use it.
    if (::sigaltstack(&stack, nullptr) != 0)
        ::munmap(memory, altStackSize);
}

void installHandlers()
{
    struct sigaction action {};
    // SA_SIGINFO delivers the siginfo_t the report reads, and SA_ONSTACK runs the handler on the
    // alternate stack where the thread has one. Without SA_NODEFER, the caught signal stays
    // blocked while the handler runs.
    action.sa_sigaction = minidumpExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : fatalSignals)
        ::sigaction(sig, &action, nullptr);

    const std::terminate_handler old = std::set_terminate(terminateHandler);
    // A repeated InitMinDump gets our own handler back; storing it would make terminateHandler
    // call itself without end.
    if (old != terminateHandler)
        previousTerminate = old;
}

} // namespace

extern "C" int InitMinDump(const char* path)
{
    // A null path is treated like an over-long one: its length counts as PATH_MAX and it is
    // refused.
    const size_t length = path ? ::strnlen(path, PATH_MAX) : PATH_MAX;
    const bool taken = length < PATH_MAX;
    if (taken) {
        // Clearing first leaves a terminator after the copied bytes, since length is below
        // PATH_MAX. For example, a 20-byte path fills bytes 0 to 19 and byte 20 stays zero.
        std::memset(dumpPath, 0, sizeof dumpPath);
        std::memcpy(dumpPath, path, length);
    }
    ensureAltStack();
    // The first backtrace loads the unwinder; do it now, not in the handler.
    void* frame = nullptr;
    backtrace(&frame, 1);
    // The handlers are installed even when the path was refused; they then write to whatever path
    // was stored before.
    installHandlers();
    return taken ? 1 : 0;
}
