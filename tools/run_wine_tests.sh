#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 and runs their tests under wine: the unit tests as
# orolift_tests.exe, and every end-to-end case through the runner of a native build, which
# starts orolift.exe under wine instead of the Linux program; then, with tmux, the program in
# a console of wine typed at as a person would (tests/terminal/windows_session.sh).
# With OROLIFT_WINDOWS_DEPS naming the prefix of the companions' Windows libraries (the last
# line of tools/windows_deps.sh), the companion programs too: their unit tests, the tile
# maker's end-to-end tests against orolift-tiles.exe, the outputs of every companion compared
# with the native build's on the same inputs, and the zip (tools/windows_zip.sh) unpacked into
# a fresh folder and run from there. While the companions run, the build prefix's share/proj
# and share/gdal, whose paths PROJ and GDAL have compiled in, are hidden (a mount namespace of
# their own): the programs must find their data where they are laid out.
#   tools/run_wine_tests.sh [NATIVE_BUILD [WINDOWS_BUILD]]     (defaults: build, build-windows)
# Needs the Debian packages g++-mingw-w64-x86-64, wine64 and googletest, and a native build
# whose tests are built (cmake --build build); tmux for the console session; python3 for the
# companions' inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
wine=/usr/lib/wine/wine64
started=$SECONDS
say() { echo "== $* ($((SECONDS - started)) s)"; }
# The program NAME of the build folder BUILD: at its top, or in the folder of its sources.
program() {
  local candidate
  for candidate in "$1/$2" "$1"/*/"$2"; do
    [ -f "$candidate" ] && echo "$candidate" && return 0
  done
  echo "run_wine_tests.sh: no $2 in $1" >&2
  return 1
}

# ---- the companions against the native build, inside the mount namespace ---------------------
# Run as: run_wine_tests.sh --companions NATIVE WINDOWS SCRATCH, with wine set up.
if [ "${1:-}" = --companions ]; then
  native=$2 windows=$3 work=$4/companions
  failed=0
  mkdir -p "$work"
  # The console of a Windows program as Linux shows it: LF line ends, "/" between folders.
  plain() { tr -d '\r' | tr '\\' '/'; }
  # same LABEL FILE_A FILE_B: says whether the two files are equal.
  same() {
    if cmp -s "$2" "$3"; then
      echo "  same: $1"
    else
      echo "  DIFFERENT: $1" >&2
      diff <(od -c "$2" | head -n 20) <(od -c "$3" | head -n 20) >&2 || true
      failed=1
    fi
  }
  # both LABEL NATIVE_PROGRAM WINDOWS_PROGRAM ARGS...: runs the two in $work/linux and
  # $work/windows (each holding the same inputs) and compares their consoles and status.
  both() {
    local label=$1 mine=$2 theirs=$3 status_mine=0 status_theirs=0
    shift 3
    (cd "$work/linux" && "$mine" "$@" >"../$label.linux.out" 2>"../$label.linux.err") ||
      status_mine=$?
    (cd "$work/windows" && "$wine" "$theirs" "$@" </dev/null >"../$label.windows.raw" \
      2>"../$label.windows.rawerr") || status_theirs=$?
    plain <"$work/$label.windows.raw" >"$work/$label.windows.out"
    plain <"$work/$label.windows.rawerr" >"$work/$label.windows.err"
    if [ -n "${times:-}" ]; then  # the times of the work ("0.03 s") differ from run to run
      for file in "$work/$label".{linux,windows}.{out,err}; do
        sed -i -E 's/[0-9]+(\.[0-9]+)? s\b/T s/g' "$file"
      done
    fi
    if [ "$status_mine" != "$status_theirs" ]; then
      echo "  DIFFERENT: $label: exit $status_mine here, $status_theirs on Windows" >&2
      cat "$work/$label.windows.err" >&2
      failed=1
    fi
    same "$label: console" "$work/$label.linux.out" "$work/$label.windows.out"
    same "$label: messages" "$work/$label.linux.err" "$work/$label.windows.err"
  }

  # The inputs, the same in both folders: the example converted with the synthetic tiles, a
  # .hgt, a lake as GeoJSON and as OpenStreetMap XML.
  mkdir -p "$work/inputs/tiles"
  "$native/make_tiles" "$work/inputs/tiles" 7 49 8 49 7 48 8 48
  cp example/LAKES.LWM "$work/inputs/"
  cp example/LAKES.LWM "$work/inputs/SEEÄ.LWM"  # a name beyond ASCII, in the DOS code page too
  (cd "$work/inputs" && "$native/orolift" <"$OLDPWD/example/answers" >/dev/null)
  python3 - "$work/inputs/N49E007.hgt" <<'EOF'
import struct, sys
side = 1201
with open(sys.argv[1], "wb") as out:
    for j in range(side):  # rows from the north, big-endian 16-bit heights
        out.write(struct.pack(">%dh" % side, *[(100 * i + (side - 1 - j)) % 8999 for i in range(side)]))
EOF
  lake='[[7.98,49.22],[7.99,49.22],[7.99,49.23],[7.98,49.23],[7.98,49.22]]'
  echo '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"See"},"geometry":{"type":"Polygon","coordinates":['"$lake"']}}]}' >"$work/inputs/lake.geojson"
  cat >"$work/inputs/lake.osm" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
  <node id="1" lat="49.22" lon="7.98" version="1"/><node id="2" lat="49.22" lon="7.99" version="1"/>
  <node id="3" lat="49.23" lon="7.99" version="1"/><node id="4" lat="49.23" lon="7.98" version="1"/>
  <way id="10" version="1"><nd ref="1"/><nd ref="2"/><nd ref="3"/><nd ref="4"/><nd ref="1"/>
    <tag k="natural" v="water"/><tag k="name" v="Weiher"/></way>
</osm>
EOF
  cp -r "$work/inputs/tiles" "$work/inputs/Höhe"  # a folder beyond ASCII
  cp -r "$work/inputs" "$work/linux"
  cp -r "$work/inputs" "$work/windows"

  echo "-- orolift-view, orolift-check, orolift-locate, orolift-import, orolift-export"
  both view "$(program "$native" orolift-view)" "$(program "$windows" orolift-view.exe)" TEMP1.TMP --tiles tiles \
    -o LAKES.svg
  same "view: the picture" "$work/linux/LAKES.svg" "$work/windows/LAKES.svg"
  both check "$(program "$native" orolift-check)" "$(program "$windows" orolift-check.exe)" LAKES.LWM TEMP1.TMP OUTPUT.ASM
  both check-json "$(program "$native" orolift-check)" "$(program "$windows" orolift-check.exe)" --json LAKES.LWM
  both check-name "$(program "$native" orolift-check)" "$(program "$windows" orolift-check.exe)" SEEÄ.LWM
  # A pattern of names: no shell expands it on Windows, so the program does, as the shell does
  # here (in the order of the bytes of the names); one that matches nothing is named.
  (export LC_ALL=C && cd "$work/linux" && "$(program "$native" orolift-check)" *.LWM \
    >../check-pattern.linux.out 2>&1) || true
  (cd "$work/windows" && "$wine" "$(program "$windows" orolift-check.exe)" '*.LWM' </dev/null \
    2>&1 | plain >../check-pattern.windows.out) || true
  same "check: *.LWM expanded" "$work/check-pattern.linux.out" "$work/check-pattern.windows.out"
  (cd "$work/windows" && "$wine" "$(program "$windows" orolift-check.exe)" 'sources\*.XYZ' \
    </dev/null 2>&1 | plain >../check-nothing.windows.out) || true
  echo "orolift-check: sources/*.XYZ: no file matches it" >"$work/check-nothing.expected"
  same "check: a pattern that matches nothing" "$work/check-nothing.expected" \
    "$work/check-nothing.windows.out"
  both view-name "$(program "$native" orolift-view)" "$(program "$windows" orolift-view.exe)" SEEÄ.LWM \
    -o SEEÄ.svg
  same "view: the picture of SEEÄ.LWM" "$work/linux/SEEÄ.svg" "$work/windows/SEEÄ.svg"
  both view-folder "$(program "$native" orolift-view)" "$(program "$windows" orolift-view.exe)" \
    LAKES.LWM --tiles Höhe -o Höhe.svg
  same "view: the picture of the tiles of Höhe" "$work/linux/Höhe.svg" "$work/windows/Höhe.svg"
  both locate "$(program "$native" orolift-locate)" "$(program "$windows" orolift-locate.exe)" 7.99 49.22
  # "/?" asks a Windows program for its help.
  for ask in '/?' --help; do
    (cd "$work/windows" && "$wine" "$(program "$windows" orolift-locate.exe)" "$ask" </dev/null |
      plain >"../locate-${ask//[^a-z]/}.out") || true
  done
  same "locate: /? as --help" "$work/locate-help.out" "$work/locate-.out"
  both import "$(program "$native" orolift-import)" "$(program "$windows" orolift-import.exe)" lake.geojson \
    lake.osm --out sources
  for source in "$work"/linux/sources/*.LWM; do
    same "import: $(basename "$source")" "$source" "$work/windows/sources/$(basename "$source")"
  done
  both export "$(program "$native" orolift-export)" "$(program "$windows" orolift-export.exe)" TEMP1.TMP \
    OUTPUT.ASM -o lakes.geojson --points
  same "export: lakes.geojson" "$work/linux/lakes.geojson" "$work/windows/lakes.geojson"
  same "export: lakes-points.geojson" "$work/linux/lakes-points.geojson" \
    "$work/windows/lakes-points.geojson"
  both export-name "$(program "$native" orolift-export)" "$(program "$windows" orolift-export.exe)" \
    TEMP1.TMP -o "Export ä.geojson" --points
  same "export: Export ä-points.geojson" "$work/linux/Export ä-points.geojson" \
    "$work/windows/Export ä-points.geojson"
  times=1 both tiles "$(program "$native" orolift-tiles)" "$(program "$windows" orolift-tiles.exe)" --out made \
    N49E007.hgt
  same "tiles: N49E007.DEM" "$work/linux/made/N49E007.DEM" "$work/windows/made/N49E007.DEM"

  echo "-- every name argument of every program, a folder and a file beyond ASCII"
  # Each row: a label, the program, its arguments in the folder Ordner ä/ (made the same in
  # both folders), then the outputs to compare, relative to that folder.
  for side in linux windows; do
    mkdir -p "$work/$side/Ordner ä"
    cp "$work/inputs/LAKES.LWM" "$work/$side/Ordner ä/Seeä.LWM"
    cp "$work/inputs/TEMP1.TMP" "$work/$side/Ordner ä/Zwischenä.TMP"
    cp "$work/inputs/lake.geojson" "$work/$side/Ordner ä/Seenä.geojson"
    cp "$work/inputs/N49E007.hgt" "$work/$side/Ordner ä/N49E007.hgt"
    cp -r "$work/inputs/tiles" "$work/$side/Ordner ä/Kacheln ä"
  done
  names() {
    local label=$1 native_program=$2 windows_program=$3
    shift 3
    local outputs=()
    while [ "$1" != -- ]; do outputs+=("$1"); shift; done
    shift
    both "names-$label" "$(program "$native" "$native_program")" \
      "$(program "$windows" "$windows_program")" "$@"
    for output in "${outputs[@]}"; do
      same "names: $label: $output" "$work/linux/$output" "$work/windows/$output"
    done
  }
  names import orolift-import orolift-import.exe "Quellen ä/C401115.LWM" -- \
    "Ordner ä/Seenä.geojson" --out "Quellen ä"
  names import-cells-of orolift-import orolift-import.exe "Quellen ä 2/C401116.LWM" -- \
    "Ordner ä/Seenä.geojson" --cells-of "Ordner ä/Seeä.LWM" --out "Quellen ä 2"
  names export orolift-export orolift-export.exe "Ordner ä/Seeä.geojson" -- \
    "Ordner ä/Zwischenä.TMP" -o "Ordner ä/Seeä.geojson"
  times=1 names tiles orolift-tiles orolift-tiles.exe "Kacheln neu ä/N49E007.DEM" -- \
    --out "Kacheln neu ä" "Ordner ä/N49E007.hgt"
  times=1 names tiles-for orolift-tiles orolift-tiles.exe "Kacheln für ä/N49E007.DEM" -- \
    --for "Ordner ä/Seeä.LWM" --outside 0 --out "Kacheln für ä" "Ordner ä/N49E007.hgt"
  names check orolift-check orolift-check.exe -- --tiles "Ordner ä/Kacheln ä" "Ordner ä/Seeä.LWM"
  names view orolift-view orolift-view.exe "Ordner ä/Bild ä.svg" -- \
    "Ordner ä/Zwischenä.TMP" --tiles "Ordner ä/Kacheln ä" -o "Ordner ä/Bild ä.svg"

  echo "-- orolift-batch.exe on a few sources, each output that of the converter's own run"
  mkdir -p "$work/batch/region"
  cp example/LAKES.LWM "$work/batch/region/"
  cp example/LAKES.LWM "$work/batch/region/SEEÄ.LWM"
  printf 'lwmcellid        16, 400, 115\r\nlwmdataareadrawpolygons 1, 0, 0, 5, 5\r\nlwmpoly2 3, 1, 0, 0\r\nlwmpoint 10, 10\r\nlwmpoint 100, 10\r\nlwmpoint 100, 100\r\n' \
    >"$work/batch/region/CELL.LWM"
  cp -r "$work/inputs/tiles" "$work/inputs/N49E007.hgt" "$work/batch/"
  # The tiles of make_tiles but N49E007, which orolift-tiles.exe (found beside the batch) makes
  # from N49E007.hgt; the converter's own runs read the same folder afterwards.
  rm "$work/batch/tiles/N49E007.DEM"
  status=0
  (cd "$work/batch" && "$wine" "$(program "$windows" orolift-batch.exe)" --tiles tiles \
    --dem N49E007.hgt --out converted region </dev/null | tr -d '\r' >console.txt) || status=$?
  sed 's/^/  /' "$work/batch/console.txt"
  [ $status -eq 0 ] || { echo "  orolift-batch.exe ended with status $status" >&2; failed=1; }
  # The names of the sources with the system's separator alone: region\LAKES.LWM.
  if ! grep -q 'region\\LAKES\.LWM' "$work/batch/console.txt" ||
    grep -q -e '\\/' -e '/\\' "$work/batch/console.txt"; then
    echo "  DIFFERENT: the batch's names mix their separators or lack the system's" >&2
    failed=1
  fi
  for source in LAKES SEEÄ CELL; do
    mkdir -p "$work/batch/own-$source"
    cp "$work/batch/region/$source.LWM" "$work/batch/own-$source/"
    (cd "$work/batch/own-$source" &&
      printf '\n%s\n%s\n' "$source.LWM" "$work/batch/tiles" | "$native/orolift" >/dev/null)
    same "batch: $source.ASM" "$work/batch/own-$source/OUTPUT.ASM" \
      "$work/batch/converted/$source.ASM"
  done
  if ls -a "$work/batch/converted" | grep -q '^\.orolift-batch'; then
    echo "  DIFFERENT: the batch left its folder in converted/" >&2
    failed=1
  fi

  echo "-- orolift-tiles.exe alone, without a proj.db: it must say so"
  mkdir -p "$work/alone"
  cp "$(program "$windows" orolift-tiles.exe)" "$work/alone/"
  status=0
  (cd "$work/windows" && "$wine" "$work/alone/orolift-tiles.exe" --out alone N49E007.hgt \
    </dev/null >/dev/null 2>"$work/alone.err") || status=$?
  if [ $status -eq 1 ] && tr -d '\r' <"$work/alone.err" | grep -q "PROJ's database proj.db is missing (PROJ looked in "; then
    echo "  $(tr -d '\r' <"$work/alone.err")"
  else
    echo "  orolift-tiles.exe without proj.db: exit $status, not the message: the build" \
      "prefix was reached?" >&2
    cat "$work/alone.err" >&2
    failed=1
  fi

  echo "-- the tile maker's end-to-end tests against orolift-tiles.exe"
  OROLIFT_TILES_COMMAND="$wine $(program "$windows" orolift-tiles.exe)" \
    "$native/tiles/e2e/orolift_tiles_e2e" --gtest_brief=1 </dev/null || failed=1
  exit $failed
fi

# ---- the build ----------------------------------------------------------------------------------
native=$(cd "${1:-build}" && pwd)
windows=${2:-build-windows}
deps=${OROLIFT_WINDOWS_DEPS:-}
# Another prefix leaves stale paths of the old one in the cache.
if [ -f "$windows/CMakeCache.txt" ] &&
  [ "$(sed -n 's/^OROLIFT_WINDOWS_DEPS:PATH=//p' "$windows/CMakeCache.txt")" != "$deps" ]; then
  rm -f "$windows/CMakeCache.txt"
fi
cmake -S . -B "$windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DOROLIFT_WERROR="${OROLIFT_WERROR:-OFF}" -DOROLIFT_WINDOWS_DEPS="$deps" >/dev/null
cmake --build "$windows"
windows=$(cd "$windows" && pwd)
say "built"

# A fresh wine prefix of our own; its drive C has no C:\mapdata\DEMs\. The UTF-8 locale makes
# wine use code page 437 for the program's names and UTF-8 for them on this file system.
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
stop_wine() {
  WINEPREFIX="$scratch/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX="$scratch/zip-wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_wine EXIT
# One server for all the runs, so that each run starts quickly; then wine makes its prefix.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init </dev/null >/dev/null 2>&1

say "unit tests of the Windows program under wine"
"$wine" "$windows/orolift_tests.exe" --gtest_brief=1 </dev/null

say "end-to-end cases against orolift.exe under wine"
OROLIFT_COMMAND="$wine $windows/orolift.exe" OROLIFT_CONSOLE_CRLF=1 OROLIFT_NAMES_CP437=1 \
  "$native/tests/e2e/orolift_e2e" --gtest_brief=1 </dev/null

say "the Windows program in a console under wine, typed at through tmux"
OROLIFT_WINE="$wine" tests/terminal/windows_session.sh "$windows" "$native" \
  "$windows/terminal/captures" || [ $? -eq 77 ]

if [ -z "$deps" ]; then
  echo "== the companion programs: not built (OROLIFT_WINDOWS_DEPS names no prefix of their" \
    "libraries; tools/windows_deps.sh builds it)"
  exit 0
fi

say "unit tests of the companions under wine"
"$wine" "$windows/companion/orolift_companion_tests.exe" --gtest_brief=1 </dev/null
"$wine" "$windows/tiles/orolift_tiles_tests.exe" --gtest_brief=1 </dev/null

# Runs a command with the build prefix's data hidden under empty folders, when the system lets
# this script make a mount namespace (root); else as it is, with a note.
hide=("$deps/share/proj" "$deps/share/gdal")
without_prefix() {
  unshare --mount --propagation private -- "$BASH" -c '
    while [ "$1" != -- ]; do mount -t tmpfs orolift-hidden "$1" || exit 97; shift; done
    shift
    exec "$@"' hide "${hide[@]}" -- "$@"
}
if ! without_prefix true 2>/dev/null; then
  echo "note: no mount namespace here: the build prefix's data stays in reach of the programs"
  without_prefix() { "$@"; }
fi

say "the companions under wine against the native build, the build prefix hidden"
without_prefix "$BASH" "$0" --companions "$native" "$windows" "$scratch"

say "Ctrl-C at the console while orolift-batch.exe runs"
# A console that wine gives a program only on a terminal: a pane of tmux. The converter stands
# in as a program that waits, so that Ctrl-C comes while every conversion runs.
if command -v tmux >/dev/null; then
  interrupt=$scratch/interrupt
  mkdir -p "$interrupt/region"
  for n in 1 2 3 4 5 6; do cp example/LAKES.LWM "$interrupt/region/LAKE$n.LWM"; done
  cp "$windows/windows_interrupt.exe" "$interrupt/stand-in.exe"
  tmux -L "orolift-wine-$$" new-session -d -x 200 -y 50 "cd '$interrupt' &&
    '$wine' '$windows/windows_interrupt.exe' 3000 '$(program "$windows" orolift-batch.exe)' -j 2 \
      --converter stand-in.exe --mode no-heights --out out region >log.txt 2>&1; touch ended"
  for _ in $(seq 1 120); do [ -f "$interrupt/ended" ] && break; sleep 0.5; done
  tmux -L "orolift-wine-$$" kill-server 2>/dev/null || true
  tr -d '\r' <"$interrupt/log.txt" | sed 's/^/  /' | tail -n 12
  tr -d '\r' <"$interrupt/log.txt" | grep -q '^ended with 0xC000013A$' || {
    echo "run_wine_tests.sh: the interrupted batch did not end as Ctrl-C ends a program" >&2
    exit 1
  }
  tr -d '\r' <"$interrupt/log.txt" | grep -q '^interrupted: 0 converted, 0 failed, 6 not converted' || {
    echo "run_wine_tests.sh: the interrupted batch's summary is not that of an interrupt" >&2
    exit 1
  }
  if ls -a "$interrupt/out" | grep -q '^\.orolift-batch'; then
    echo "run_wine_tests.sh: the interrupted batch left its folder behind" >&2
    exit 1
  fi
  if pgrep -f "$(basename "$scratch").interrupt.stand-in\.exe" >/dev/null; then
    echo "run_wine_tests.sh: a conversion outlived the interrupted batch" >&2
    exit 1
  fi
  echo "  every conversion ended, the batch's folder is gone, and the batch ended as by Ctrl-C"

  say "Ctrl-C at several moments of a batch of many sources"
  # The real converter, checker and tile maker on 40 sources, two at once. The tool copies the
  # batch's console and presses Ctrl-C when a given line has come: the start line (the checks
  # begin), a moment later (they run), the tile maker's line, and the rows of ended conversions.
  # Each run must end as by Ctrl-C within 20 s, no conversion counted failed, no conversion
  # begun after the Ctrl-C but those that ran (two) and one that had ended unshown, nothing
  # left but whole outputs, each the converter's own, and whole tiles.
  moments=$scratch/moments
  mkdir -p "$moments/inputs/region"
  for n in $(seq -w 1 40); do cp example/LAKES.LWM "$moments/inputs/region/L$n.LWM"; done
  cp -r "$scratch/companions/inputs/tiles" "$scratch/companions/inputs/N49E007.hgt" \
    "$moments/inputs/"
  rm "$moments/inputs/tiles/N49E007.DEM"  # made by orolift-tiles.exe from N49E007.hgt
  made_tile=$scratch/companions/linux/made/N49E007.DEM
  own_output=$scratch/companions/batch/own-LAKES/OUTPUT.ASM
  moment_failed=0
  for moment in 'the start line|orolift-batch: 40 sources|0' \
    'the checks|orolift-batch: 40 sources|300' 'the tile maker|making 1 tile|0' \
    'the first conversions|[ 1/40]|0' 'the conversions|[20/40]|0' \
    'a conversion that starts|[30/40]|40' 'the end|[39/40]|0'; do
    IFS='|' read -r label line delay <<<"$moment"
    run=$moments/$(echo "$label" | tr -dc 'a-z')
    cp -r "$moments/inputs" "$run"
    tmux -L "orolift-wine-$$" new-session -d -x 200 -y 50 "cd '$run' &&
      '$wine' '$windows/windows_interrupt.exe' --at-line '$line' $delay \
        '$(program "$windows" orolift-batch.exe)' -j 2 --tiles tiles --dem N49E007.hgt \
        --out out region >log.txt 2>&1; touch ended"
    for _ in $(seq 1 40); do [ -f "$run/ended" ] && break; sleep 0.5; done
    tmux -L "orolift-wine-$$" kill-server 2>/dev/null || true
    tr -d '\r' <"$run/log.txt" >"$run/console.txt"
    wrong=()
    [ -f "$run/ended" ] || wrong+=("it had not ended after 20 s")
    grep -q '^-- Ctrl-C$' "$run/console.txt" || wrong+=("no Ctrl-C: no line '$line'")
    grep -q '^ended with 0xC000013A$' "$run/console.txt" ||
      wrong+=("it did not end as Ctrl-C ends a program")
    summary=$(grep '^interrupted: [0-9]* converted, 0 failed, ' "$run/console.txt" || true)
    [ -n "$summary" ] || wrong+=("its summary is not that of an interrupt without failures")
    converted=$(echo "$summary" | sed -E 's/^interrupted: ([0-9]+) converted.*/\1/')
    before=$(sed -n '/^-- Ctrl-C$/q; /^\[/p' "$run/console.txt" | wc -l)
    cut_short=$(grep -c '^region.L[0-9]*\.LWM .* interrupted$' "$run/console.txt" || true)
    if [ -n "$converted" ] && [ $((converted + cut_short)) -gt $((before + 3)) ]; then
      wrong+=("$converted converted and $cut_short interrupted, $before of them before the Ctrl-C")
    fi
    ls -a "$run/out" | grep -q '^\.orolift-batch' && wrong+=("it left its folder in out/")
    outputs=0
    for file in "$run"/out/*; do
      case "$file" in
        */L[0-9][0-9].ASM) cmp -s "$file" "$own_output" || wrong+=("$(basename "$file") is unfinished")
          outputs=$((outputs + 1)) ;;
        */orolift-batch.csv) ;;
        *) wrong+=("it left $(basename "$file") in out/") ;;
      esac
    done
    [ "$outputs" = "${converted:-0}" ] || wrong+=("$outputs outputs for $converted converted")
    for file in "$run"/tiles/*; do
      case "$(basename "$file")" in
        N49E007.DEM) cmp -s "$file" "$made_tile" || wrong+=("N49E007.DEM is unfinished") ;;
        N4[89]E00[78].DEM) ;;
        *) wrong+=("the tile maker left $(basename "$file")") ;;
      esac
    done
    if [ ${#wrong[@]} -eq 0 ]; then
      echo "  at $label: ${summary%%;*}"
    else
      echo "  at $label: $(printf '%s; ' "${wrong[@]}")" >&2
      sed 's/^/    /' "$run/console.txt" | grep -v -e ' not started$' -e '^    \[' >&2
      moment_failed=1
    fi
  done
  [ $moment_failed -eq 0 ] || {
    echo "run_wine_tests.sh: a batch interrupted at some moment did not end as it should" >&2
    exit 1
  }
else
  echo "skipped: tmux is not installed (Debian package tmux)"
fi

say "the zip, unpacked in a fresh folder and run from there"
zip=$(tools/windows_zip.sh "$windows" "$deps" "$scratch/zip" | tail -n 1)
top=$(basename "$zip" .zip)
mkdir -p "$scratch/d/fresh" "$scratch/d/work"
(cd "$scratch/d/fresh" && cmake -E tar xf "$zip")
unzipped=$scratch/d/fresh/$top
echo "-- the DLLs each program imports"
for exe in "$unzipped"/*.exe "$unzipped"/example/*.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | sort |
    tr '\n' ' ')
  echo "  $(basename "$exe"): $imports"
  for dll in $imports; do
    case "${dll,,}" in
      kernel32.dll | advapi32.dll | shell32.dll | msvcrt.dll) ;;
      *)
        echo "run_wine_tests.sh: $(basename "$exe") imports $dll" >&2
        exit 1
        ;;
    esac
  done
done
echo "-- each program's version resource, and the READMEs of the zip"
version=${top#orolift-}
version=${version%-windows-x64}
for exe in "$unzipped"/*.exe; do
  facts=$(strings -el -n 3 "$exe" | grep -A1 -x -E 'OriginalFilename|ProductVersion' |
    grep -v -x -E 'OriginalFilename|ProductVersion|--' | tr '\n' ' ')
  if [ "$facts" != "$(basename "$exe") $version " ]; then
    echo "run_wine_tests.sh: $(basename "$exe"): version resource: $facts" >&2
    exit 1
  fi
done
for page in README.md doc/windows.md doc/grid.md; do
  [ -f "$unzipped/$page" ] || {
    echo "run_wine_tests.sh: the zip holds no $page" >&2
    exit 1
  }
done
grep -q "set PATH=C:\\\\$top;%PATH%" "$unzipped/README.txt" || {
  echo "run_wine_tests.sh: README.txt does not name the zip's folder $top in its PATH" >&2
  exit 1
}
# A wine prefix of its own whose drive Z: (the machine's file system) is gone: the programs
# reach only drive D:, which holds the unpacked zip and the inputs.
cp "$scratch/companions/inputs/N49E007.hgt" "$scratch/companions/inputs/lake.osm" \
  "$scratch/companions/batch/region/CELL.LWM" "$scratch/d/work/"
export WINEPREFIX=$scratch/zip-wine
mkdir -p "$WINEPREFIX"
"$wine" wineboot --init </dev/null >/dev/null 2>&1
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w
rm -f "$WINEPREFIX/dosdevices/z:"
ln -sfn "$scratch/d" "$WINEPREFIX/dosdevices/d:"
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
programs='D:\fresh\'$top
# in_zip FOLDER PROGRAM ARGS...: runs the unpacked PROGRAM in D:\FOLDER; its console (LF) on
# standard output.
in_zip() {
  local folder=$1 program=$2
  shift 2
  (cd "$scratch/d/$folder" && "$wine" "$programs\\$program" "$@" </dev/null | tr -d '\r')
}
for exe in "$unzipped"/*.exe; do in_zip work "$(basename "$exe")" --version; done
echo "-- the example's demo.cmd"
(cd "$scratch/d/fresh/$top/example" && "$wine" cmd /c "$programs\\example\\demo.cmd" </dev/null |
  tr -d '\r' | tail -n 3)
mkdir -p "$scratch/demo/tiles"
"$native/make_tiles" "$scratch/demo/tiles" 7 49 8 49 7 48 8 48
cp example/LAKES.LWM "$scratch/demo/"
(cd "$scratch/demo" && "$native/orolift" <"$OLDPWD/example/answers" >/dev/null)
for file in TEMP1.TMP OUTPUT.ASM; do
  cmp "$scratch/demo/$file" "$unzipped/example/$file"
  echo "  $file as the Linux program makes it"
done
echo "-- a batch from the zip: its tile made by orolift-tiles.exe, converted by orolift.exe"
in_zip work orolift-batch.exe --dem N49E007.hgt --tiles batch-tiles --out batched CELL.LWM
cmp "$scratch/d/work/batched/CELL.ASM" "$scratch/companions/batch/own-CELL/OUTPUT.ASM"
echo "  CELL.ASM as the Linux converter makes it"
echo "-- a tile, an import of OpenStreetMap data, a picture and a check from the zip"
in_zip work orolift-tiles.exe --out tiles N49E007.hgt
cmp "$scratch/d/work/tiles/N49E007.DEM" "$scratch/companions/linux/made/N49E007.DEM"
echo "  N49E007.DEM as the Linux program makes it"
in_zip work orolift-import.exe lake.osm --out sources
cp -r "$unzipped/example" "$scratch/d/work/example"
in_zip work/example orolift-view.exe TEMP1.TMP --tiles tiles -o LAKES.svg
cmp "$scratch/d/work/example/LAKES.svg" "$scratch/companions/linux/LAKES.svg"
echo "  LAKES.svg as the Linux program draws it"
in_zip work/example orolift-check.exe LAKES.LWM TEMP1.TMP OUTPUT.ASM
say "the Windows programs: all as expected"
