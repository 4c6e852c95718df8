#!/usr/bin/env bash
# Configures and builds one build tree.  Usage: scripts/build.sh DIR [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; shift
launcher=()
# Cache hits across clones of the project: paths are hashed relative to the project root.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$root/$dir" -G Ninja "${launcher[@]}" "$@" > /dev/null
cmake --build "$root/$dir"
