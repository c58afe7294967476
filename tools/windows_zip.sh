#!/usr/bin/env bash
# Lays out the Windows programs of a build as the zip a scenery designer unpacks:
# orolift-VERSION-windows-x64.zip, holding one folder of that name with the stripped programs
# (static: they need no DLL, each with its version resource), PROJ's proj.db and GDAL's
# osmconf.ini beside them, README.txt with README.md beside it and doc\windows.md, doc\grid.md,
# the example, and LICENSES\ with the terms of everything linked in. Beside it goes
# orolift-VERSION-windows-x64-sources.zip: the project's source at this commit and the source
# package of GEOS that the programs link statically, which are to be offered with the zip
# (LICENSES\geos\RELINKING.txt says why). Text files get CR LF line ends.
#   tools/windows_zip.sh WINDOWS_BUILD PREFIX [OUT_FOLDER]     (default: WINDOWS_BUILD)
# WINDOWS_BUILD is a build of cmake/mingw-w64.cmake with OROLIFT_WINDOWS_DEPS=PREFIX, the prefix
# that tools/windows_deps.sh printed. The last line printed is the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=$(cd "$1" && pwd)
prefix=$(cd "$2" && pwd)
out=$(mkdir -p "${3:-$build}" && cd "${3:-$build}" && pwd)
mingw=x86_64-w64-mingw32

version=$(sed -n 's/.*kOroliftVersion\[\] = "\(.*\)";/\1/p' "$build/generated/orolift_version.h")
[ -n "$version" ] || {
  echo "windows_zip.sh: no version in $build/generated/orolift_version.h" >&2
  exit 1
}
name=orolift-$version-windows-x64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/example" "$top/LICENSES"

# CR LF line ends, whatever the file had.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

# ---- the programs ----------------------------------------------------------------------------
# Each at the top of the build folder or in the folder of its sources.
for program in orolift orolift-tiles orolift-view orolift-check orolift-locate orolift-import \
  orolift-export orolift-batch; do
  built=$(ls "$build/$program.exe" "$build"/*/"$program.exe" 2>/dev/null | head -n 1 || true)
  if [ -z "$built" ]; then
    echo "windows_zip.sh: $program.exe is not built; left out" >&2
    continue
  fi
  "$mingw-strip" -o "$top/$program.exe" "$built"
done
cp "$prefix/share/proj/proj.db" "$prefix/share/gdal/osmconf.ini" "$top/"

# ---- the example ----------------------------------------------------------------------------
cp "$repo/example/LAKES.LWM" "$repo/example/LAKES.svg" "$top/example/"
"$mingw-strip" -o "$top/example/make_tiles.exe" "$build/make_tiles.exe"
crlf "$repo/example/answers" "$top/example/answers.txt"
cat >"$stage/demo.cmd" <<'EOF'
@echo off
rem The main job on the bundled example: synthetic elevation tiles for the cell of LAKES.LWM
rem in tiles\, then the conversion with heights from them (the answers: Enter, LAKES.LWM,
rem tiles). TEMP1.TMP and OUTPUT.ASM are written here, in the example's folder.
cd /d "%~dp0"
if not exist tiles mkdir tiles
make_tiles.exe tiles 7 49 8 49 7 48 8 48
if errorlevel 1 exit /b 1
..\orolift.exe < answers.txt
EOF
crlf "$stage/demo.cmd" "$top/example/demo.cmd"

# ---- README.txt -------------------------------------------------------------------------------
cat >"$stage/README.txt" <<EOF
OROLIFT $version for Windows (64-bit)
=================================

OROLIFT lifts the 2-D polygons of a land/water-mask scenery source (LWM2) into 3-D (LWM3),
every point with its height from SRTM-3 elevation tiles (MICRODEM DEM files). The tools beside
it make those tiles from today's elevation data, check and draw what the converter makes, and
carry polygons between GIS data and the converter's files.

The zip holds one folder, $name. Unpack it anywhere, for instance into C:\\, which
gives C:\\$name, and keep the files together: proj.db and osmconf.ini must stay beside
the programs, which find them there. The programs are console programs: start them in a
console window (cmd or PowerShell), in the folder of your files, with the folder of the
programs on the PATH or named in front:

    set PATH=C:\\$name;%PATH%

Every program answers --help and --version. Names with \\ or /, drive letters and letters
beyond ASCII are taken as Windows takes them.

  orolift.exe           the converter: asks which mode (Enter: heights from the tiles,
                        2: no heights, t: scale a TEMP1.TMP again), the source's name and,
                        when the first tile is missing, the tile folder (default
                        C:\\mapdata\\DEMs\\). Answers can come from a file:
                            orolift.exe < answers.txt
                        It writes TEMP1.TMP and OUTPUT.ASM into the current folder.
  orolift-tiles.exe     the tiles the converter reads, from .hgt, .hgt.zip, NASADEM zips,
                        .hgt.gz, GeoTIFF (Copernicus DEM) and any raster in any coordinate
                        system; exactly those a source needs:
                            orolift-tiles.exe --for LAKES.LWM --out tiles C:\\Downloads\\dem
                            orolift-tiles.exe --check tiles
  orolift-view.exe      an SVG picture of a converted file over its cell, with the shaded
                        relief of the tiles (open it in a web browser):
                            orolift-view.exe TEMP1.TMP --tiles tiles -o LAKES.svg
                        The PNG picture (-o NAME.png) is not there on Windows: write the SVG.
  orolift-check.exe     what the converter will make of a file, line by line:
                            orolift-check.exe LAKES.LWM
  orolift-locate.exe    where a place lies on the converter's grid, and the tiles it needs:
                            orolift-locate.exe 6.1 49.6
  orolift-import.exe    LWM2 sources from the polygons of GIS data (GeoJSON, GeoPackage,
                        Shapefile, OpenStreetMap .osm.pbf):
                            orolift-import.exe lakes.gpkg --out sources
  orolift-export.exe    the converter's files as GIS layers (GeoPackage, GeoJSON):
                            orolift-export.exe TEMP1.TMP -o lakes.gpkg --points
  orolift-batch.exe     many sources in one go, each converted by orolift.exe, with the
                        missing tiles made by orolift-tiles.exe beside it (kept in
                        %LOCALAPPDATA%\\orolift-batch\\):
                            orolift-batch.exe --dem C:\\Downloads\\dem --out converted C:\\scenery

The example: example\\LAKES.LWM is a small source of cell 401/116. example\\demo.cmd lays out
synthetic tiles for it (a smooth made-up terrain, not real elevation data) and converts it;
example\\LAKES.svg is orolift-view's picture of the result.

Exit statuses: 0 done, 1 an input or output failed, 2 a wrong command line; the converter's
own are in its --help. Ctrl-C stops a program; orolift-batch then ends every conversion it
started and removes its scratch folders.

PROJ's proj.db beside the programs goes before any that the environment names (PROJ_DATA,
PROJ_LIB of another installation): it is the database of the PROJ built in. A program that
cannot find it says so and names the folders PROJ looked in. GDAL_DATA may name another
folder of GDAL's data files (osmconf.ini) instead of the one beside the programs.

The licences of OROLIFT and of every library built into the programs are in LICENSES\\;
LICENSES\\VERSIONS.txt names the versions. Beside this file (text files; any editor shows
them): README.md, the project's README, and in doc\\ the pages it points to: windows.md, the
programs on Windows in full, and grid.md, the grid of cells, areas and points with a place
worked through by hand.
EOF
crlf "$stage/README.txt" "$top/README.txt"
crlf "$repo/README.md" "$top/README.md"
mkdir -p "$top/doc"
crlf "$repo/doc/windows.md" "$top/doc/windows.md"
crlf "$repo/doc/grid.md" "$top/doc/grid.md"

# ---- LICENSES ---------------------------------------------------------------------------------
licences=$top/LICENSES
# add FOLDER FILE [NAME]: a licence text, CR LF, as NAME.txt (default: the file's own name, its
# ending .txt or .md replaced).
add() {
  local folder=$licences/$1 file=$2 as=${3:-$(basename "$2")}
  as=${as%.txt} as=${as%.TXT} as=${as%.md}
  mkdir -p "$folder"
  crlf "$file" "$folder/$as.txt"
}
add . "$repo/LICENSE" OROLIFT
add . "$prefix/share/licenses/VERSIONS.txt"
for library in gdal proj libtiff sqlite libpng expat geos zlib; do
  for file in "$prefix/share/licenses/$library"/*; do add "$library" "$file"; done
done
# PROJ's nn.hpp and patterson.cpp are under the Apache licence 2.0, whose text goes with them.
add proj /usr/share/common-licenses/Apache-2.0
# CLI11, which reads the companions' command lines, is compiled in from its headers.
add cli11 /usr/share/doc/libcli11-dev/copyright
# The mingw-w64 runtime: its CRT (ZPL-2.1 and others) and winpthreads (MIT, BSD-3-Clause), in
# Debian's copyright file of mingw-w64; libgcc and libstdc++ under GCC's runtime library
# exception, which that file of GCC holds, on top of the GPL version 3.
add mingw-w64 /usr/share/doc/mingw-w64-common/copyright
add gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright
add gcc-runtime /usr/share/common-licenses/GPL-3
geos_version=$(sed -n 's/^ *geos \(.*\)$/\1/p' "$prefix/share/licenses/VERSIONS.txt")
cat >"$stage/RELINKING.txt" <<EOF
GEOS and these programs
=======================

GEOS $geos_version is under the GNU Lesser General Public License 2.1 (COPYING.txt here), and
orolift-tiles, orolift-import and orolift-export contain it, linked
statically into each program with GDAL, which calls it.

Linked statically, so that each program is one file that needs no DLL beside it: the way of
the whole zip. Section 6(a) of the licence lets the work that uses the library be given as
source code, and OROLIFT's is open (MIT licence, LICENSES\\OROLIFT.txt). So this zip comes with
orolift-$version-windows-x64-sources.zip, offered beside it: the complete source of OROLIFT
at the version of these programs, with tools/windows_deps.sh, the script that builds GEOS and
every other library of these programs from Debian's source packages, and GEOS's own source
package as Debian ships it ($geos_version), which these programs were built from.

To run the programs with a GEOS of your own (changed, or another version): on a Debian
machine, put your GEOS source in place of Debian's in the script's cache (its sources are
unpacked under the cache's src/ folder; its build of GEOS is the step "geos"), or point the
script at your version, run it, and build the Windows programs against the prefix it prints,
as the project's CONTRIBUTING.md says ("Building for Windows"):

    tools/windows_deps.sh
    cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \\
      -DOROLIFT_WINDOWS_DEPS=PREFIX
    cmake --build build-windows

Object files alone would not do as much: relinking from them needs the objects of GDAL, PROJ
and the other libraries too, and the same compiler. A GEOS DLL would need a second file beside
every program, against the layout of this zip.
EOF
crlf "$stage/RELINKING.txt" "$licences/geos/RELINKING.txt"

# ---- the zips ---------------------------------------------------------------------------------
# The same bytes for the same files: sorted, each with the time of the commit.
stamp=$(git -C "$repo" log -1 --format=%ci 2>/dev/null || date -u "+%Y-%m-%d %H:%M:%S +0000")
zip=$out/$name.zip
rm -f "$zip"
(cd "$stage" && find "$name" -type f | LC_ALL=C sort >"$stage/files" &&
  cmake -E tar cf "$zip" --format=zip --mtime="$stamp" --files-from="$stage/files")

sources=$out/$name-sources.zip
rm -f "$sources"
# The source package of GEOS, from the download folder of tools/windows_deps.sh's cache.
geos_files=()
geos_dsc=$(ls "$prefix"/../../downloads/geos_*.dsc 2>/dev/null | head -n 1 || true)
if [ -n "$geos_dsc" ]; then
  geos_files+=("--add-file=$geos_dsc")
  for file in $(awk '/^Files:/ { f = 1; next } /^[^ ]/ { f = 0 } f { print $3 }' "$geos_dsc"); do
    geos_files+=("--add-file=$(dirname "$geos_dsc")/$file")
  done
else
  echo "windows_zip.sh: GEOS's source package is not in the cache; the sources zip lacks it" >&2
fi
if git -C "$repo" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$repo" archive --format=zip -9 -o "$sources" --prefix="$name-sources/geos/" \
    "${geos_files[@]}" --prefix="$name-sources/orolift-$version/" HEAD 2>/dev/null
else
  echo "windows_zip.sh: $repo is no git checkout: no sources zip" >&2
fi

echo "$(basename "$zip"): $(wc -c <"$zip") bytes, $(wc -l <"$stage/files") files" >&2
[ -f "$sources" ] && echo "$(basename "$sources"): $(wc -c <"$sources") bytes" >&2
echo "$zip"
