#!/usr/bin/env bash
# run_fuzz.sh BUILD_DIR [SECONDS] [TARGET...]: builds each fuzz target of the
# table below with clang (libFuzzer, ASan, UBSan) against the libraries of a
# finished build in BUILD_DIR and runs it for SECONDS (default 15) on a copy of
# its corpus. Logs go to BUILD_DIR/fuzz/NAME.log; fails when any target crashes.
# With TARGET names only those run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-15}
shift $(($# < 2 ? $# : 2))
out="$build/fuzz"
mkdir -p "$out"

# One line a target: name | source in tests/fuzz | corpus folder in tests/fuzz |
# sources of the code under test (compiled with the fuzzer, for coverage) |
# libraries of BUILD_DIR/bin and the system to link.
targets=(
  "launch_command|FuzzLaunchCommand.cpp|launch_corpus|src/module/LaunchParams.cpp src/module/LaunchKeyIndex.cpp src/module/SharedServices.cpp platform/host/NuvaroBase/NuvaroBase.cpp|HostShell PlatformWin PlatformGfx CoreUtil LogWriter PlatformCom"
  "json_text|FuzzJsonText.cpp|json_corpus|platform/core/JsonText.cpp|CoreUtil LogWriter PlatformCom jsoncpp"
  "channel_document|FuzzChannelDocument.cpp|json_corpus|host/DataServiceLib/ChannelDocument.cpp platform/core/JsonText.cpp|CoreUtil LogWriter PlatformCom jsoncpp"
  "image_decoders|FuzzImageDecoders.cpp|image_corpus|platform/gfx/ImageCodec.cpp platform/gfx/Pixels.cpp|png jpeg"
  "registry_file|FuzzRegistryFile.cpp|registry_corpus|platform/com/Registry.cpp|PlatformCom LogWriter"
  "web_handler_args|FuzzWebHandlerArgs.cpp|web_args_corpus|src/web/WebHandlerArgs.cpp src/module/HostCommandUrl.cpp platform/host/NuvaroBase/NuvaroBase.cpp|PlatformWin PlatformGfx CoreUtil LogWriter PlatformCom jsoncpp"
  "ini_reader|FuzzIniReader.cpp|ini_corpus|platform/host/HostShell/HostConfig.cpp|HostShell PlatformWin CoreUtil LogWriter PlatformCom"
)

build_and_run() {
  local name=$1 source=$2 corpus=$3 sources=$4 libs=$5 src lib
  local flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -I"$root/src" -I"$root/platform" -I"$root/platform/host" -I"$root/host" -I"$root/include" -I/usr/include/jsoncpp)
  local files=("$root/tests/fuzz/$source") links=()
  for src in $sources; do files+=("$root/$src"); done
  for lib in $libs; do links+=("-l$lib"); done
  clang++ "${flags[@]}" "${files[@]}" -L"$build/bin" -Wl,-rpath,"$build/bin" "${links[@]}" -lfmt \
    -o "$out/fuzz_$name"
  mkdir -p "$out/${name}_corpus" "$out/${name}_work"
  cp -n "$root/tests/fuzz/$corpus"/* "$out/${name}_corpus/" 2>/dev/null || true
  # malloc_limit_mb: an allocation far beyond what the input could justify is a finding too.
  KH_FUZZ_WORK="$out/${name}_work" ASAN_OPTIONS=detect_leaks=0 "$out/fuzz_$name" -max_total_time="$seconds" \
    -max_len=65536 -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$out/${name}-" "$out/${name}_corpus"
}

failed=0
for entry in "${targets[@]}"; do
  IFS='|' read -r name source corpus sources libs <<<"$entry"
  if (($# > 0)) && [[ " $* " != *" $name "* ]]; then continue; fi
  echo "=== fuzz $name (${seconds} s, log in $out/$name.log)"
  if build_and_run "$name" "$source" "$corpus" "$sources" "$libs" >"$out/$name.log" 2>&1; then
    grep -E '^Done|stat::number_of_executed_units' "$out/$name.log" || true
  else
    tail -60 "$out/$name.log"
    failed=1
  fi
done
exit $failed
