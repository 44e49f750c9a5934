#!/usr/bin/env bash
# Installs what is missing (the program's packages and the test tools), builds, and runs every
# test with ctest.
#   ./test.sh              the normal build and tests
#   ./test.sh --sanitize   also a build under AddressSanitizer + UndefinedBehaviorSanitizer
#   ./test.sh --sanitize-only   only the sanitizer build
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/install-packages.sh test

normal=1 sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --sanitize-only) sanitize=1 normal=0 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done
jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

run_suite() { # build-dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DREELVANE_WERROR=$werror -DREELVANE_TESTS=ON -DREELVANE_BENCH=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 300
}

if [ $normal -eq 1 ]; then
  run_suite build
fi
if [ $sanitize -eq 1 ]; then
  # Leaks fail the run. The suppressions name only libraries' own start-up allocations; the
  # slow unwinder gives complete stacks through libraries built without frame pointers. The
  # runtime misreads glibc's dynamic TLS blocks of some decoder plugins and then crashes in
  # its leak check (google/sanitizers#1322); not following __tls_get_addr avoids that.
  export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:intercept_tls_get_addr=0:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan-suppressions.txt:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build-sanitize -DREELVANE_SANITIZE=ON -DREELVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
fi
