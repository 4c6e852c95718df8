#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh [--target NAME] DIR [cmake options...]
# Builds everything, or only NAME. The configure output is kept in DIR/configure.log and shown
# when configuring fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target=()
if [[ "${1:-}" == --target ]]; then target=(--target "$2"); shift 2; fi
dir="$1"; shift
launcher=()
# Cache hits across clones of the project: paths are hashed relative to the project root.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
mkdir -p "$root/$dir"
if ! cmake -S "$root" -B "$root/$dir" -G Ninja "${launcher[@]}" "$@" > "$root/$dir/configure.log" 2>&1; then
  cat "$root/$dir/configure.log"
  exit 1
fi
cmake --build "$root/$dir" "${target[@]}"
