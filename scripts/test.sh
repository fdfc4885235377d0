#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the QtTest programs
# through CTest (libobs ones under a virtual X display) and the service's
# own tests. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
. scripts/env.sh
build_dir="${VELA_BUILD_DIR:-build}"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
rc=0
(cd "$build_dir" && ctest --output-on-failure -j "$jobs" -LE obs) || rc=1
if (cd "$build_dir" && ctest -N -L obs | grep -q "Total Tests: [1-9]"); then
  (cd "$build_dir" && QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
     ctest --output-on-failure -L obs) || rc=1
fi
if [ $rc -eq 0 ]; then
  echo "all tests passed"
else
  echo "some tests failed"
fi
exit $rc
