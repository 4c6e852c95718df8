#!/usr/bin/env bash
# Turns our own SVG drawings into metafiles with independent tools, for the import tests:
#   NAME.ink.emf / NAME.ink.wmf   written by Inkscape (the .wmf is placeable)
#   NAME.ink.plain.wmf            the same without its 22-byte placeable header
#   NAME.lo.emf / NAME.lo.wmf     written by LibreOffice Draw
# Usage: make_fixtures.sh DRAWINGS_DIR OUT_DIR
set -euo pipefail
drawings="$1"
out="$2"
mkdir -p "$out"
for svg in "$drawings"/*.svg; do
  name="$(basename "$svg" .svg)"
  inkscape "$svg" --export-type=emf --export-filename="$out/$name.ink.emf" > /dev/null 2>&1
  inkscape "$svg" --export-type=wmf --export-filename="$out/$name.ink.wmf" > /dev/null 2>&1
  tail -c +23 "$out/$name.ink.wmf" > "$out/$name.ink.plain.wmf"
done
# LibreOffice converts every drawing in one start; its profile stays inside the build tree.
profile="file://$(cd "$out" && pwd)/lo-profile"
for format in emf wmf; do
  lo="$out/lo-$format"
  mkdir -p "$lo"
  soffice --headless "-env:UserInstallation=$profile" --convert-to "$format" --outdir "$lo" \
    "$drawings"/*.svg > /dev/null 2>&1
  for file in "$lo"/*."$format"; do
    mv "$file" "$out/$(basename "$file" ."$format").lo.$format"
  done
done
