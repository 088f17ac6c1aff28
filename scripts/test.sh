#!/usr/bin/env bash
# Builds and runs every test suite twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build; between them a short,
# bounded fuzz pass over every fuzz target and a Clang build of the whole tree.
# Last, the suites where threads meet (CTest label "threads") under
# ThreadSanitizer. A test that fails in a run fails it, also when it passes
# alone afterwards (it is named as flaky then).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)
# Disk is the tight resource on a check machine: line tables only (enough for
# the sanitizers' stack traces), no compiler cache (a clean build gains nothing
# from it and it doubles what is written), and a sanitizer tree is removed once
# its suite has passed (KH_KEEP_BUILDS=1 keeps them).
export CCACHE_DISABLE=1
lean=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
df -h "$root" | tail -1 | awk '{print "disk free at start: " $4}'
drop_tree() {
  [[ ${KH_KEEP_BUILDS:-0} == 1 ]] || rm -rf "$1"
}

# What the suite's run printed for one test, from the copy of CTest's log
# kept before any test runs again (each run of ctest writes the log anew).
run_output() {
  awk -v name="$1" '/^[0-9]+\/[0-9]+ Test: / { t = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", t); on = (t == name); next }
    on' Testing/Temporary/SuiteRun.log
}

# Judges one test that failed in the suite's run. When it failed only because
# LeakSanitizer's own tracer crashed ("LeakSanitizer has encountered a fatal
# error", seen with this glibc and GCC 12's sanitizer runtime), it is run once
# more alone without the leak check and counts as passed when that passes. Any
# other failure fails the run; the test is run alone to tell a plain failure
# from a test that depends on the machine's load, which is named as flaky.
judge_failed() {
  local name=$1
  if run_output "$name" | grep -q "LeakSanitizer has encountered a fatal error"; then
    echo "leak checker crashed in $name; running it alone without the leak check"
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ctest -R "^${name}\$" --output-on-failure --timeout 300
    return
  fi
  if ctest -R "^${name}\$" --timeout 300 >/dev/null 2>&1; then
    echo "FLAKY: $name failed in the run and passed alone"
  else
    echo "failed: $name (alone too)"
  fi
  return 1
}

# run_suite DIR [cmake options...] [-- ctest options...]
run_suite() {
  local dir=$1; shift
  local cmake_args=()
  while (($#)) && [[ $1 != -- ]]; do cmake_args+=("$1"); shift; done
  if (($#)); then shift; fi
  echo "=== build $dir"
  bash "$root/scripts/build.sh" "$dir" "${cmake_args[@]}"
  echo "=== test $dir"
  cd "$dir"
  if ! ctest --output-on-failure -j "$jobs" --timeout 300 "$@"; then
    echo "=== the failed tests, each judged alone"
    cp Testing/Temporary/LastTest.log Testing/Temporary/SuiteRun.log
    local failed=0 name names=()
    mapfile -t names < <(cut -d: -f2- Testing/Temporary/LastTestsFailed.log 2>/dev/null)
    ((${#names[@]})) || { echo "ctest failed, and no test is named as failed"; failed=1; }
    for name in "${names[@]}"; do
      judge_failed "$name" || failed=1
    done
    cd "$root"
    return $failed
  fi
  cd "$root"
}

run_suite "$root/build" -DKH_BENCH=ON "${lean[@]}"
echo "=== install to build/install-prefix; a consumer project builds against it and opens a room"
rm -rf "$root/build/install-prefix" "$root/build/consumer"
cmake --install "$root/build" --prefix "$root/build/install-prefix" >/dev/null
cmake -S "$root/tests/consumer" -B "$root/build/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$root/build/install-prefix" >/dev/null
cmake --build "$root/build/consumer" >/dev/null
"$root/build/consumer/kinohall-consumer"
# Every fuzz target of tests/fuzz/run_fuzz.sh's table, bounded (logs in build/fuzz/).
bash "$root/tests/fuzz/run_fuzz.sh" "$root/build" 12
# The platform's other compiler: Clang builds the component, the stand-ins and
# every test program without a warning (they ran above, so they are not run
# again); unoptimised and without debug information, to keep it short.
echo "=== build $root/build-clang (Clang, warnings are errors; not run)"
CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$root/build-clang" -DKH_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-Werror" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -DNDEBUG"
rm -rf "$root/build-clang"
# intercept_tls_get_addr=0: GCC 12's leak checker misreads the dynamic
# thread-local blocks of this glibc and crashes its tracer at exit.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=intercept_tls_get_addr=0:suppressions=$root/tests/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" -DKH_SANITIZE=ON -DKH_BENCH=OFF "${lean[@]}"
drop_tree "$root/build-asan"
# Only the programs labelled "threads" are built and run here.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 KH_BUILD_TARGET=kh_thread_tests \
  run_suite "$root/build-tsan" -DKH_TSAN=ON -DKH_BENCH=OFF "${lean[@]}" -- -L threads
drop_tree "$root/build-tsan"
