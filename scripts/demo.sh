#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Dorn, and traces the sample images of examples/ into
# out/: SVG, Illustrator, DXF and the processed raster as PNG for each of them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build
mkdir -p out
build/bin/dorn-trace --out-dir out --format svg --format ai --format dxf --format png \
  --report examples/photo.png examples/drawing.png
echo "demo: results written to $root/out"
ls -l out
