#!/usr/bin/env bash
# The open races, again and again: the window's tests of what the user does while a file is
# prepared (OpeningTest.*, OpenRaces.*, which draws a new race for every run) and the device's
# (the preparing-open tests), each repeated ROUNDS times, split over JOBS processes with seeds
# of their own. Meant for the sanitizer build (./test.sh --sanitize-only makes build-sanitize),
# with the sanitizers' options test.sh uses. Prints the runs, the failures and the time; fails
# when any run failed.
#   open-races.sh BUILD_DIR [ROUNDS] [JOBS]      (300 rounds, 5 jobs)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "$1") rounds=${2:-300} jobs=${3:-5}
export QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0 QT_SCALE_FACTOR=1 QT_FONT_DPI=96
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:intercept_tls_get_addr=0:abort_on_error=1
export LSAN_OPTIONS=suppressions=$here/../../tests/sanitizer/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

race_set() { # name, binary, filter
  local name=$1 binary=$2 filter=$3 start=$SECONDS per=$(((rounds + jobs - 1) / jobs)) job
  local pids=() crashed=0
  for job in $(seq "$jobs"); do
    "$binary" --gtest_filter="$filter" --gtest_repeat="$per" --gtest_random_seed=$((job * 10000)) \
      >"$logs/$name.$job" 2>&1 &
    pids+=($!)
  done
  for job in $(seq "$jobs"); do
    # A process that ends otherwise than well (a sanitizer's report aborts it, also after its
    # last test) is a failure of its own.
    if ! wait "${pids[$((job - 1))]}"; then
      crashed=$((crashed + 1))
      echo "$name: process $job ended with a failure:"
      grep -v '^\[ \|^\[==\|^\[--\|^$\|^Note:\|^Repeating' "$logs/$name.$job" | tail -40
    fi
  done
  local runs failed
  runs=$(cat "$logs/$name".* | grep -c '^\[       OK \]\|^\[  FAILED  \] [A-Za-z].*(' || true)
  failed=$(cat "$logs/$name".* | grep -c '^\[  FAILED  \] [A-Za-z].*(' || true)
  printf '%-8s %5d runs of %-62s %3d failed, %d processes crashed  %4d s\n' "$name" "$runs" \
    "$filter" "$failed" "$crashed" $((SECONDS - start))
  if [ "$failed" -gt 0 ]; then
    grep -h -B2 -A12 'Failure' "$logs/$name".* | head -60
  fi
  [ "$failed" -eq 0 ] && [ "$crashed" -eq 0 ]
}

status=0
race_set window "$build/tests/playback/playback_tests" 'OpeningTest.*:OpenRaces.*' || status=1
race_set device "$build/tests/device/device_tests" \
  'DeviceFixture.WhileAFileIsPrepared*:DeviceFixture.HowAPreparingOpenEnds' || status=1
exit $status
