#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Arms the crash report for the whole process. path is the full UTF-8 path of
 * the report file; it is copied, so it need only live during the call. A
 * fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, and an uncaught C++
 * exception through SIGABRT) then writes a text report to that path, replacing
 * any file there, and the process ends by the same signal. The folder must
 * exist; none is created.
 *
 * Returns non-zero when the path was taken. A null path or one of PATH_MAX
 * bytes or more is refused (0) and the previous path stays; the handlers are
 * installed in every case. A later call replaces the path.
 *
 * Call it first thing at start-up on the main thread: only the calling thread
 * gets an alternate signal stack, so only there does a stack overflow still
 * leave a report.
 */
__attribute__((visibility("default"))) int InitMinDump(const char* path);

#ifdef __cplusplus
}
#endif
