#!/usr/bin/env bash
# The picture of the bundled example, example/LAKES.svg: converts example/LAKES.LWM with the
# synthetic tiles of example/demo.sh and draws the TEMP1.TMP it gives over its terrain with
# orolift-view.
#   example/picture.sh [BUILD_FOLDER]            writes example/LAKES.svg (default: build)
#   example/picture.sh BUILD_FOLDER --check      makes it again and compares it with that file
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tiles"
# Cell 401/116 straddles the tile borders at 8 degrees east and 49 degrees north.
"$build/make_tiles" "$work/tiles" 7 49 8 49 7 48 8 48
cp "$here/LAKES.LWM" "$work/"
cd "$work"
"$build/orolift" <"$here/answers" >/dev/null
"$build/orolift-view" TEMP1.TMP --tiles tiles -o LAKES.svg >/dev/null
if [ "${2:-}" = --check ]; then
  if ! cmp -s LAKES.svg "$here/LAKES.svg"; then
    echo "example/LAKES.svg is not what orolift-view makes of the example now;" \
      "make it again with example/picture.sh ${1:-build}"
    exit 1
  fi
  echo "example/LAKES.svg is what orolift-view makes of the example"
else
  cp LAKES.svg "$here/LAKES.svg"
  echo "wrote example/LAKES.svg"
fi
