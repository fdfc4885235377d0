#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the QtTest programs
# through CTest (libobs ones under a virtual X display) and the service's
# own tests. Exits non-zero on any failure. $VELA_JOBS bounds the jobs of
# both the build and the tests.
# VELA_SANITIZE=1: the same under AddressSanitizer (leak checker on) and
# UBSan, with every library and test built instrumented in build-sanitize/
# beside the normal build; a sanitizer's report fails its test.
set -uo pipefail
cd "$(dirname "$0")/.."
set -e
scripts/deps.sh
if [ "${VELA_SANITIZE:-0}" = 1 ]; then
  export VELA_BUILD_DIR="${VELA_BUILD_DIR:-build-sanitize}"
  if [ ! -f "$VELA_BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$VELA_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELA_SANITIZE=ON -DVELA_BUILD_BENCH=OFF
  fi
  # Leaks inside the libraries we only use (the web engine, libobs,
  # GStreamer, GLib, the X, GL and font libraries) are theirs:
  # scripts/sanitize/lsan.supp lists them; any other report fails the test it
  # came from.
  # Qt's libraries keep no frame pointers: the fast unwinder stops at their
  # first frame, too short for a suppression to find the library's own frame.
  # The libobs run keeps it (libobs allocates too much for the slow one).
  export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0"
  obs_asan_options="detect_leaks=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi
scripts/build.sh
. scripts/env.sh
set +e
build_dir="${VELA_BUILD_DIR:-build}"

export QT_QPA_PLATFORM=offscreen
jobs=${VELA_JOBS:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rc=0
(cd "$build_dir" && ctest --output-on-failure -j "$jobs" -LE obs) 2>&1 | tee -a "$log" || rc=1
if (cd "$build_dir" && ctest -N -L obs | grep -q "Total Tests: [1-9]"); then
  # libobs cannot start without an X display.
  (cd "$build_dir" && env -u QT_QPA_PLATFORM ${obs_asan_options:+ASAN_OPTIONS=$obs_asan_options} xvfb-run -a -s "-screen 0 1280x1024x24" \
     ctest --output-on-failure -L obs) 2>&1 | tee -a "$log" || rc=1
fi
# One summary over both runs.
total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" \
  | awk '{f += $1; t += $2} END {print t - f, f}')
set -- $total
echo "tests: ${1:-0} passed, ${2:-0} failed"
[ "${2:-0}" -eq 0 ] || rc=1
exit $rc
