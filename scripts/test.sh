#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build in build/ and an
# AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/; then the fuzz targets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
status=0

echo "== normal build"
bash scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs") || status=1

echo "== sanitizer build (ASan + UBSan, leak checking on)"
bash scripts/build.sh build-asan -DDORN_SANITIZE=ON -DDORN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs") || status=1

if [[ -x scripts/fuzz.sh ]]; then
  echo "== fuzz targets"
  bash scripts/fuzz.sh || status=1
fi
exit $status
