#!/usr/bin/env bash
# The whole test suite: builds and runs every test twice, a normal build in build/ and an
# AddressSanitizer + UndefinedBehaviorSanitizer build (leak checking on) in build-asan/,
# then runs the fuzz targets for a bounded time. Ends with one summary line.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh || exit 1

jobs=$(nproc)
status=0

# build_and_test DIR [cmake options...]
build_and_test() {
  local dir="$1"; shift
  rm -f "$dir/ctest.log"
  if ! bash scripts/build.sh "$dir" "$@"; then
    echo "test: the build in $dir failed"
    status=1
    return
  fi
  (cd "$dir" && ctest --output-on-failure -j "$jobs" | tee ctest.log) || status=1
}

echo "== normal build"
build_and_test build

echo "== sanitizer build (ASan + UBSan, leak checking on)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
build_and_test build-asan -DDORN_SANITIZE=ON -DDORN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug

echo "== fuzz targets"
bash scripts/fuzz.sh || status=1

# One closing line over both ctest runs.
count() { grep -Eo "$1" "$2/ctest.log" 2>/dev/null | grep -Eo '[0-9]+' | tail -1 || true; }
total=$(( $(count 'out of [0-9]+' build) + $(count 'out of [0-9]+' build-asan) + 0 ))
bad=$(( $(count '[0-9]+ tests failed' build) + $(count '[0-9]+ tests failed' build-asan) + 0 ))
echo "ctest: $((total - bad)) passed, $bad failed"
exit $status
