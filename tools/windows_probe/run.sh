#!/usr/bin/env bash
# Proves the Windows prefix of tools/windows_deps.sh: builds windows_gdal_probe.exe against it
# with the repository's toolchain, checks that the program imports only system DLLs, and runs it
# under wine on rasters and a GeoJSON file made here with the machine's own GDAL, comparing what
# it prints with what the machine's GDAL reads from the same files. The wine prefix has no drive
# for the machine's file system, so the build prefix (whose share/proj PROJ has compiled in)
# cannot be reached: proj.db is found only where the program is laid out with it.
#   tools/windows_probe/run.sh [BUILD_FOLDER]          (default: build-windows-probe)
# Needs the Debian packages wine64 and gdal-bin, and what tools/windows_deps.sh needs.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-windows-probe}
wine=/usr/lib/wine/wine64
for tool in "$wine" /usr/bin/gdal_translate /usr/bin/gdalwarp /usr/bin/zip; do
  [ -x "$tool" ] || {
    echo "run.sh: $tool is missing (Debian packages wine64, gdal-bin, zip)" >&2
    exit 1
  }
done

prefix=$(tools/windows_deps.sh | tail -n 1)
# A new prefix (the script changed) leaves stale paths of the old one in the cache.
rm -f "$build/CMakeCache.txt"
cmake -S tools/windows_probe -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DOROLIFT_WINDOWS_DEPS="$prefix" >/dev/null
cmake --build "$build"
exe=$(cd "$build" && pwd)/windows_gdal_probe.exe

echo "== the DLLs the program imports"
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | sort)
echo "$imports" | tr '\n' ' '
echo
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | advapi32.dll | shell32.dll | msvcrt.dll | ws2_32.dll | ole32.dll) ;;
    *)
      echo "run.sh: the program imports $dll" >&2
      exit 1
      ;;
  esac
done

scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
stop_wine() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_wine EXIT

# ---- the data, drive D: of wine -----------------------------------------------------------------
data=$scratch/d/data
mkdir -p "$data"
# A small elevation grid over the degree square N45 E006, made a 3" tile by gdal_translate.
awk 'BEGIN {
  n = 13; print "ncols " n; print "nrows " n
  printf "xllcorner %.15f\nyllcorner %.15f\ncellsize %.15f\n", 6 - 0.5 / 1200, 45 - 0.5 / 1200,
    (1 + 1 / 1200) / n
  for (r = 0; r < n; r++) { line = ""; for (c = 0; c < n; c++) line = line " " (100 * r + 7 * c)
    print line }
}' >"$data/small.asc"
gdal_translate -q -a_srs EPSG:4326 -ot Int16 "$data/small.asc" "$data/small.tif"
gdal_translate -q -of SRTMHGT -outsize 1201 1201 -r bilinear "$data/small.tif" \
  "$data/N45E006.hgt"
(cd "$data" && zip -q N45E006.hgt.zip N45E006.hgt)
# A projected raster in UTM zone 32 north.
awk 'BEGIN {
  print "ncols 40"; print "nrows 30"; print "xllcorner 300000"; print "yllcorner 5000000"
  print "cellsize 100"
  for (r = 0; r < 30; r++) { line = ""; for (c = 0; c < 40; c++) line = line " " (r * c % 97)
    print line }
}' >"$data/utm.asc"
gdal_translate -q -a_srs EPSG:32632 -ot Float32 "$data/utm.asc" "$data/utm.tif"
gzip -k "$data/utm.tif"
cat >"$data/places.geojson" <<'EOF'
{ "type": "FeatureCollection", "features": [
  { "type": "Feature", "properties": { "name": "a" }, "geometry": { "type": "Point", "coordinates": [6.1, 45.1] } },
  { "type": "Feature", "properties": { "name": "b" }, "geometry": { "type": "Point", "coordinates": [6.2, 45.2] } },
  { "type": "Feature", "properties": { "name": "c" }, "geometry": { "type": "LineString", "coordinates": [[6.1, 45.1], [6.3, 45.3]] } }
] }
EOF
# OpenStreetMap XML, read through expat.
cat >"$data/peaks.osm" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="windows probe">
  <node id="1" lat="45.1" lon="6.1"><tag k="natural" v="peak"/><tag k="name" v="A"/></node>
  <node id="2" lat="45.2" lon="6.2"><tag k="natural" v="peak"/></node>
  <node id="3" lat="45.3" lon="6.3"/>
  <way id="10"><nd ref="1"/><nd ref="2"/><nd ref="3"/><tag k="highway" v="path"/></way>
</osm>
EOF

# ---- what the machine's GDAL reads -----------------------------------------------------------
# The first band's size, centre pixel and checksum, as the program prints them.
describe() {
  local label=$1 driver=$2 file=$3 size width height value checksum
  size=$(gdalinfo "$file" | sed -n 's/^Size is \([0-9]*\), \([0-9]*\)$/\1 \2/p')
  width=${size% *} height=${size#* }
  value=$(gdallocationinfo -valonly "$file" $((width / 2)) $((height / 2)))
  checksum=$(gdalinfo -checksum "$file" | sed -n 's/^ *Checksum=\([0-9]*\)$/\1/p')
  printf '%s: %s %dx%d, pixel (%d,%d) = %.6g, checksum %d\n' "$label" "$driver" "$width" \
    "$height" $((width / 2)) $((height / 2)) "$value" "$checksum"
}
gdalwarp -q -t_srs EPSG:4326 -r bilinear "$data/utm.tif" "$scratch/warped.tif"
{
  echo "drivers: GTiff SRTMHGT VRT MEM PNG GeoJSON GPKG ESRI Shapefile OSM"
  describe elevation SRTMHGT "$data/N45E006.hgt"
  echo "projected: EPSG:32632"
  describe "warped to EPSG:4326" MEM "$scratch/warped.tif"
  echo "vector: GeoJSON, layer places, 3 features"
  echo "vector: OSM, layer points, $(ogrinfo -ro -q "$data/peaks.osm" points | grep -c '^OGRFeature') features"
  echo "intersection: POLYGON, area 1"
} >"$scratch/expected"

# ---- three layouts of the program ------------------------------------------------------------
proj_db=$prefix/share/proj/proj.db
osmconf=$prefix/share/gdal/osmconf.ini
mkdir -p "$scratch/d/flat" "$scratch/d/tree/bin" "$scratch/d/tree/share/proj" \
  "$scratch/d/tree/share/gdal" "$scratch/d/alone"
cp "$exe" "$proj_db" "$osmconf" "$scratch/d/flat/"
cp "$exe" "$scratch/d/tree/bin/"
cp "$proj_db" "$scratch/d/tree/share/proj/"
cp "$osmconf" "$scratch/d/tree/share/gdal/"
cp "$exe" "$scratch/d/alone/"

mkdir -p "$WINEPREFIX"
"$wine" wineboot --init </dev/null >/dev/null 2>&1
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w
# The machine's file system is drive Z: of a new prefix: it goes, and D: holds the layouts.
rm -f "$WINEPREFIX/dosdevices/z:"
ln -sfn "$scratch/d" "$WINEPREFIX/dosdevices/d:"
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1

failed=0
# Runs the program of one layout on the data; compares its output with the expected lines.
check() {
  local title=$1 program=$2 elevation=$3 projected=$4 where=$5 data=$6 status=0
  echo "== $title"
  "$wine" "$program" "$elevation" "$projected" 'D:\data\places.geojson' 'D:\data\peaks.osm' \
    </dev/null \
    >"$scratch/out" 2>"$scratch/err" || status=$?
  tr -d '\r' <"$scratch/out" >"$scratch/got"
  { echo "proj.db: $where"; echo "GDAL data: $data"; cat "$scratch/expected"; } >"$scratch/want"
  if [ $status -eq 0 ] && diff -u "$scratch/want" "$scratch/got"; then
    cat "$scratch/got"
  else
    echo "run.sh: $title: exit $status" >&2
    diff -u "$scratch/want" "$scratch/got" >&2 || true
    tr -d '\r' <"$scratch/err" >&2
    failed=1
  fi
}
check "proj.db beside the program" 'D:\flat\windows_gdal_probe.exe' 'D:\data\N45E006.hgt' \
  'D:\data\utm.tif' "beside the program" "beside the program"
check "proj.db and GDAL's data in share above the program's bin; /vsizip/, /vsigzip/" \
  'D:\tree\bin\windows_gdal_probe.exe' '/vsizip/D:\data\N45E006.hgt.zip/N45E006.hgt' \
  '/vsigzip/D:\data\utm.tif.gz' "PROJ's own search" 'share\gdal'

echo "== no proj.db: the warp must fail, or the build prefix was reached"
status=0
"$wine" 'D:\alone\windows_gdal_probe.exe' 'D:\data\N45E006.hgt' 'D:\data\utm.tif' \
  'D:\data\places.geojson' </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
if [ $status -eq 0 ] || ! grep -q "proj.db" "$scratch/err"; then
  echo "run.sh: without proj.db the program still warped (exit $status)" >&2
  failed=1
else
  tr -d '\r' <"$scratch/err" | grep -m 1 "proj.db"
fi

[ $failed -eq 0 ] && echo "windows probe: all runs as expected"
exit $failed
