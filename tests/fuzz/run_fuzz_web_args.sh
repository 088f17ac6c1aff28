#!/usr/bin/env bash
# run_fuzz_web_args.sh BUILD_DIR [SECONDS]: builds the fuzz target of the web
# handlers' parameter reading with clang (libFuzzer, ASan, UBSan) against the
# host libraries of a finished build in BUILD_DIR and runs it for SECONDS
# (default 20). Fails on any crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-20}
out="$build/fuzz"
mkdir -p "$out/web_args_corpus"
cp -n "$root"/tests/fuzz/web_args_corpus/* "$out/web_args_corpus/" 2>/dev/null || true
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" -I"$root/platform" -I"$root/platform/host" -I"$root/include" $(pkg-config --cflags jsoncpp) \
  "$root/tests/fuzz/FuzzWebHandlerArgs.cpp" "$root/src/web/WebHandlerArgs.cpp" \
  "$root/platform/host/NuvaroBase/NuvaroBase.cpp" \
  -L"$build/bin" -Wl,-rpath,"$build/bin" -lPlatformWin -lPlatformGfx -lCoreUtil -lLogWriter -lPlatformCom \
  $(pkg-config --libs jsoncpp) -o "$out/fuzz_web_handler_args"
ASAN_OPTIONS=detect_leaks=0 "$out/fuzz_web_handler_args" -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 "$out/web_args_corpus"
