#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures (once) and builds into DIR
# (only the target KH_BUILD_TARGET names, when it is set).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=$(nproc)
# A compiler cache, when the machine has one, lets several work trees share objects.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
# -l keeps several builds on one machine from overloading it.
cmake --build "$dir" -j "$jobs" ${KH_BUILD_TARGET:+--target "$KH_BUILD_TARGET"} -- -l "$jobs"
