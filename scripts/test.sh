#!/usr/bin/env bash
# Builds and runs every test suite twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  echo "=== build $dir"
  bash "$root/scripts/build.sh" "$dir" "$@"
  echo "=== test $dir"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

run_suite "$root/build" -DKH_BENCH=ON
echo "=== fuzz ParseLaunchCommand (bounded)"
bash "$root/tests/fuzz/run_fuzz.sh" "$root/build" 20
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" -DKH_SANITIZE=ON -DKH_BENCH=OFF
