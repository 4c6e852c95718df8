#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Each target NAME has its inputs under tests/fuzz/*/NAME/: seeds/ (starting corpus) and
# regressions/ (inputs that once crashed; replayed first, they must all pass).
# FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${FUZZ_SECONDS:-60}"
bash scripts/build.sh --target fuzzers build-fuzz -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DDORN_FUZZ=ON -DDORN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

status=0
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
for fuzzer in build-fuzz/fuzz/*; do
  name="$(basename "$fuzzer")"
  dir="$(find tests/fuzz -mindepth 2 -maxdepth 2 -type d -name "$name" | head -1)"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  inputs=()
  if [[ -n "$dir" && -d "$dir/regressions" ]] && compgen -G "$dir/regressions/*" > /dev/null; then
    echo "fuzz: $name: replaying regressions"
    "$fuzzer" "$dir"/regressions/* > "build-fuzz/$name.replay.log" 2>&1 || { status=1; tail -30 "build-fuzz/$name.replay.log"; }
  fi
  [[ -n "$dir" && -d "$dir/seeds" ]] && inputs+=("$dir/seeds")
  echo "fuzz: $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
       -artifact_prefix="build-fuzz/$name-" "$corpus" "${inputs[@]}" > "build-fuzz/$name.log" 2>&1; then
    status=1
    echo "fuzz: $name FAILED; crashing input kept under build-fuzz/"
    tail -40 "build-fuzz/$name.log"
  fi
done
if ((status == 0)); then echo "fuzz: all targets passed"; fi
exit $status
