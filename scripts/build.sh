#!/usr/bin/env bash
# Configures and builds into build/ (or $VELA_BUILD_DIR) with every core
# ($VELA_JOBS to use fewer): the targets given, or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELA_BUILD_DIR:-build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths relative to the checkout, so another clone of it hits the same cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# Every library compiles with a precompiled header; without these ccache
# refuses to cache any of those compilations.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Qt translation units need about 400 MB each; keep the jobs within memory.
jobs=${VELA_JOBS:-$(nproc)}
mem_jobs=$(( $(awk '/MemAvailable/ {print $2}' /proc/meminfo) / 700000 ))
[ "$mem_jobs" -ge 1 ] && [ "$mem_jobs" -lt "$jobs" ] && jobs=$mem_jobs
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
# Forms regenerated during a build are not seen by the sources that include
# them until the next one (Ninja stats its inputs once, before the form step
# runs): a second pass builds those, and costs nothing otherwise.
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
