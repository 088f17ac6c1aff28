#!/usr/bin/env bash
# run_fuzz.sh BUILD_DIR [SECONDS]: builds the ParseLaunchCommand fuzz target with
# clang (libFuzzer, ASan, UBSan) against the host libraries of a finished build
# in BUILD_DIR and runs it for SECONDS (default 20). Fails on any crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-20}
out="$build/fuzz"
mkdir -p "$out/corpus"
cp -n "$root"/tests/fuzz/launch_corpus/* "$out/corpus/" 2>/dev/null || true
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" -I"$root/platform" -I"$root/platform/host" -I"$root/include" \
  "$root/tests/fuzz/FuzzLaunchCommand.cpp" "$root/src/module/LaunchParams.cpp" "$root/src/module/LaunchKeyIndex.cpp" \
  "$root/src/module/SharedServices.cpp" "$root/platform/host/NuvaroBase/NuvaroBase.cpp" \
  -L"$build/bin" -Wl,-rpath,"$build/bin" -lHostShell -lPlatformWin -lPlatformGfx -lCoreUtil -lLogWriter -lPlatformCom \
  -o "$out/fuzz_launch_command"
ASAN_OPTIONS=detect_leaks=0 "$out/fuzz_launch_command" -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 "$out/corpus"
