#!/usr/bin/env bash
# Makes examples/FontPack.utfl: a font list with three slots drawn by faces the set-up installs
# (fonts-liberation2, fonts-dejavu-core), with the offsets, line steps and pages that
# `quillstone-cli fit` gives them, so that `quillstone-cli check` finds no errors.
# Usage: examples/make-example.sh BUILD_DIR
#
# Then, for the package:  BUILD_DIR/cli/quillstone-cli build examples/FontPack.utfl -o FontPack.utx
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
cli="$1/cli/quillstone-cli"
if [ ! -x "$cli" ]; then
  echo "$0: no quillstone-cli in $1/cli (build the project first)" >&2
  exit 1
fi
list="$(cd "$(dirname "$0")" && pwd)/FontPack.utfl"

rm -f "$list"
"$cli" set "$list" 1 --name LibSans24 --face "Liberation Sans" --size 24 --offset 0 --space 1 \
  --width 256 --height 256 --line 36
"$cli" set "$list" 2 --name DejaVuSerif18 --face "DejaVu Serif" --size 18 --offset 0 --space 2 \
  --width 256 --height 256 --line 28
"$cli" set "$list" 3 --name LibMono14 --face "Liberation Mono" --size 14 --offset 1 --space 1 \
  --width 256 --height 128 --line 21
"$cli" list "$list" | head -n 3
"$cli" check "$list"
