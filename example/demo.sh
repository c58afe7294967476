#!/usr/bin/env bash
# The main job on the bundled example: lays out synthetic elevation tiles for the cell of
# example/LAKES.LWM, converts it in mode ReadHeights with piped answers, and shows the console
# and the start of the output. Usage: example/demo.sh [BUILD_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
demo="$build/demo"
rm -rf "$demo" && mkdir -p "$demo/tiles"
# Cell 401/116 straddles the tile borders at 8 degrees east and 49 degrees north.
"$build/make_tiles" "$demo/tiles" 7 49 8 49 7 48 8 48
cp "$here/LAKES.LWM" "$demo/"
cd "$demo"
echo "== console (answers: Enter for heights from the tiles, LAKES.LWM, then the tile folder)"
"$build/orolift" < "$here/answers"
echo "== start of OUTPUT.ASM in $demo"
head -n 24 OUTPUT.ASM | tr -d '\r'
