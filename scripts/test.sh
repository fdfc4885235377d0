#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the QtTest programs
# through CTest (libobs ones under a virtual X display) and the service's
# own tests. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
set -e
scripts/deps.sh
scripts/build.sh
. scripts/env.sh
set +e
build_dir="${VELA_BUILD_DIR:-build}"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rc=0
(cd "$build_dir" && ctest --output-on-failure -j "$jobs" -LE obs) 2>&1 | tee -a "$log" || rc=1
if (cd "$build_dir" && ctest -N -L obs | grep -q "Total Tests: [1-9]"); then
  # libobs cannot start without an X display.
  (cd "$build_dir" && env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24" \
     ctest --output-on-failure -L obs) 2>&1 | tee -a "$log" || rc=1
fi
# One summary over both runs.
total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" \
  | awk '{f += $1; t += $2} END {print t - f, f}')
set -- $total
echo "tests: ${1:-0} passed, ${2:-0} failed"
[ "${2:-0}" -eq 0 ] || rc=1
exit $rc
