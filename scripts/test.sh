#!/usr/bin/env bash
# Builds and runs every test suite twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build; between them a short,
# bounded fuzz pass over the launch-command parser.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  echo "=== build $dir"
  bash "$root/scripts/build.sh" "$dir" "$@"
  echo "=== test $dir"
  # LeakSanitizer's tracer now and then crashes on its own under heavy
  # parallel load ("Tracer caught signal 11"); a failed test gets one more
  # run alone, and a real failure fails that run too.
  (cd "$dir" && { ctest --output-on-failure -j "$jobs" --timeout 300 ||
    { echo "=== running the failed tests once more, one at a time"; ctest --rerun-failed --output-on-failure --timeout 300; }; })
}

run_suite "$root/build" -DKH_BENCH=ON
echo "=== fuzz ParseLaunchCommand (bounded, log in build/fuzz/fuzz.log)"
mkdir -p "$root/build/fuzz"
if bash "$root/tests/fuzz/run_fuzz.sh" "$root/build" 20 > "$root/build/fuzz/fuzz.log" 2>&1; then
  grep -E '^Done|stat::number_of_executed_units' "$root/build/fuzz/fuzz.log" || true
else
  tail -60 "$root/build/fuzz/fuzz.log"
  exit 1
fi
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" -DKH_SANITIZE=ON -DKH_BENCH=OFF
