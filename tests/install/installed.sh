#!/usr/bin/env bash
# OROLIFT as a user has it once installed: installs the build into a scratch prefix and runs
# every program from there with the prefix's bin/ as the whole PATH, in a scratch home, with
# nothing taken from the build folder: the versions, the example converted, tiles made from
# .hgt files, the batch on two sources (the converter and the tile maker found beside it), a
# picture, the example checked, a place located, a small GeoJSON imported and the example
# exported to GeoJSON; no installed program names the build folder; the manual pages render
# without warnings and the bash completions complete; the Debian package and the archive hold
# the install tree. The results are compared with those of the programs in the build folder.
#   tests/install/installed.sh BUILD VERSION PROGRAM,PROGRAM,... CMAKE CPACK SANITIZED
# SANITIZED is 1 for a build with the sanitizers, whose data name the build folder's generated
# header: such a build is for the tests, never to install, and is not checked for that.
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
IFS=, read -r -a programs <<<"$3"
cmake=$4
cpack=$5
sanitized=${6:-0}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orolift-installed.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
mkdir -p "$scratch/home"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
has() { [[ " ${programs[*]} " == *" $1 "* ]]; }

# A program as installed: only the prefix's bin/ on the PATH, a home of its own, no other
# variable of the test's environment.
installed() {
  /usr/bin/env -i HOME="$scratch/home" LC_ALL=C.UTF-8 PATH="$prefix/bin" "$@"
}

echo "== cmake --install into $prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
  cat "$scratch/install.log"
  exit 1
}

echo "== the programs in bin/, and nothing of the build folder in them"
expected=$(printf '%s\n' "${programs[@]}" | sort)
found=$(ls "$prefix/bin" | sort)
[ "$found" = "$expected" ] ||
  fail "bin/ holds $(tr '\n' ' ' <<<"$found")but the build's programs are $(tr '\n' ' ' <<<"$expected")"
for program in "${programs[@]}"; do
  if [ "$sanitized" = 1 ]; then
    echo "a build with the sanitizers: its programs are not checked for the build folder"
    break
  fi
  if grep -q -a -F "$build" "$prefix/bin/$program"; then
    fail "$program names the build folder $build ($(grep -a -o -F "$build" "$prefix/bin/$program" | wc -l) times)"
  fi
done

echo "== --version of each"
for program in "${programs[@]}"; do
  status=0
  out=$(installed "$program" --version </dev/null 2>&1) || status=$?
  [ "$status" -eq 0 ] && [[ ${out%%$'\n'*} == "$program $version"* ]] ||
    fail "$program --version: status $status, '$out'"
done

echo "== the documents"
docs=$prefix/share/doc/orolift
for file in README.md LICENSE NOTICES example/LAKES.LWM example/answers example/LAKES.svg; do
  [ -f "$docs/$file" ] || fail "share/doc/orolift/$file is not installed"
done

echo "== the example converted without heights"
mkdir -p "$scratch/plain" "$scratch/plain-build"
cp "$docs/example/LAKES.LWM" "$scratch/plain/"
cp "$docs/example/LAKES.LWM" "$scratch/plain-build/"
(cd "$scratch/plain" && printf '2\nLAKES.LWM\n' | installed orolift >console) ||
  fail "printf '2\\nLAKES.LWM\\n' | orolift ended with status $?"
(cd "$scratch/plain-build" && printf '2\nLAKES.LWM\n' | "$build/orolift" >console) || true
for file in console TEMP1.TMP OUTPUT.ASM; do
  cmp -s "$scratch/plain/$file" "$scratch/plain-build/$file" ||
    fail "$file of the installed converter is not that of the build's"
done

# The tiles of the example's cell: from .hgt files by the installed tile maker, which GDAL
# writes from small synthetic GeoTIFFs; else laid out by the build's tile writer.
work=$scratch/work
mkdir -p "$work/hgt" "$work/region"
cp "$docs/example/LAKES.LWM" "$work/"
cp "$docs/example/LAKES.LWM" "$work/region/LAKES.LWM"
cp "$docs/example/LAKES.LWM" "$work/region/OTHER.LWM"
tile_maker=no
if has orolift-tiles && command -v gdal_translate >/dev/null; then
  tile_maker=yes
  echo "== tiles made from .hgt files by orolift-tiles"
  export GDAL_PAM_ENABLED=NO
  for corner in "7 49" "8 49" "7 48" "8 48"; do
    read -r lon lat <<<"$corner"
    name=N${lat}E00${lon}
    # 61 by 61 samples over the degree, then 1201 by 1201 on the lattice of an SRTM-3 tile.
    awk -v lon="$lon" -v lat="$lat" 'BEGIN {
      n = 61; print "ncols " n; print "nrows " n; print "xllcorner " lon; print "yllcorner " lat
      print "cellsize " 1 / (n - 1)
      for (r = 0; r < n; r++) {
        line = ""
        for (c = 0; c < n; c++) {
          x = lon + c / (n - 1); y = lat + 1 - r / (n - 1)
          line = line sprintf("%d ", 400 + 250 * sin(3 * x) * cos(2 * y) + 40 * sin(17 * x + 11 * y))
        }
        print line
      } }' >"$work/$name.asc"
    gdal_translate -q -of GTiff -a_srs EPSG:4326 "$work/$name.asc" "$work/$name.tif"
    read -r west north east south <<<"$(awk -v lon="$lon" -v lat="$lat" \
      'BEGIN { h = 1 / 2400; printf "%.12f %.12f %.12f %.12f", lon - h, lat + 1 + h, lon + 1 + h, lat - h }')"
    gdal_translate -q -of SRTMHGT -ot Int16 -outsize 1201 1201 -r bilinear \
      -a_ullr "$west" "$north" "$east" "$south" "$work/$name.tif" "$work/hgt/$name.hgt"
  done
  (cd "$work" && installed orolift-tiles --for LAKES.LWM --out tiles hgt >tiles.log 2>&1) ||
    fail "orolift-tiles --for LAKES.LWM --out tiles hgt: $(cat "$work/tiles.log")"
  [ "$(ls "$work/tiles" 2>/dev/null | tr '\n' ' ')" = "N48E007.DEM N48E008.DEM N49E007.DEM N49E008.DEM " ] ||
    fail "orolift-tiles made $(ls "$work/tiles" 2>/dev/null | tr '\n' ' '), not the four tiles of the example"
else
  echo "== tiles laid out by the build's tile writer (orolift-tiles or gdal_translate is missing)"
  mkdir -p "$work/tiles"
  "$build/make_tiles" "$work/tiles" 7 49 8 49 7 48 8 48 >/dev/null
fi

echo "== the example converted with heights from those tiles"
mkdir -p "$scratch/heights-build"
cp "$docs/example/LAKES.LWM" "$scratch/heights-build/"
ln -s "$work/tiles" "$scratch/heights-build/tiles"
(cd "$work" && printf '\nLAKES.LWM\ntiles\n' | installed orolift >console) ||
  fail "printf '\\nLAKES.LWM\\ntiles\\n' | orolift ended with status $?"
(cd "$scratch/heights-build" && printf '\nLAKES.LWM\ntiles\n' | "$build/orolift" >console) || true
for file in console TEMP1.TMP OUTPUT.ASM; do
  cmp -s "$work/$file" "$scratch/heights-build/$file" ||
    fail "$file of the installed converter with heights is not that of the build's"
done

if has orolift-batch; then
  echo "== the batch on two sources"
  if [ $tile_maker = yes ]; then
    # The tile maker too is found beside the batch: the tiles are made again from the .hgt.
    batch=(orolift-batch --dem hgt --tiles batch-tiles --out converted region)
  else
    batch=(orolift-batch --tiles tiles --out converted region)
  fi
  (cd "$work" && installed "${batch[@]}" >batch.log 2>&1) ||
    fail "${batch[*]}: $(cat "$work/batch.log")"
  for name in LAKES OTHER; do
    cmp -s "$work/converted/$name.ASM" "$work/OUTPUT.ASM" ||
      fail "the batch's $name.ASM is not the output of the converter run by hand"
  done
fi

if has orolift-view; then
  echo "== a picture by orolift-view"
  (cd "$work" && installed orolift-view TEMP1.TMP --tiles tiles -o LAKES.svg >view.log 2>&1) ||
    fail "orolift-view TEMP1.TMP --tiles tiles -o LAKES.svg: $(cat "$work/view.log")"
  (cd "$work" && "$build/orolift-view" TEMP1.TMP --tiles tiles -o LAKES-build.svg >/dev/null 2>&1) || true
  cmp -s "$work/LAKES.svg" "$work/LAKES-build.svg" ||
    fail "the installed orolift-view's picture is not that of the build's"
fi

# A companion run from the prefix and the same from the build's program, each in a folder of
# its own holding the same files: the console, the status and every file written must be the
# same. run_both NAME FILE... -- PROGRAM ARGUMENT...: FILE... are copied into both folders.
run_both() {
  local name=$1
  shift
  local inputs=()
  while [ "$1" != -- ]; do
    inputs+=("$1")
    shift
  done
  shift
  local program=$1
  shift
  local here=$scratch/$name
  rm -rf "$here"
  mkdir -p "$here/installed" "$here/build"
  [ ${#inputs[@]} -eq 0 ] || cp "${inputs[@]}" "$here/installed/"
  [ ${#inputs[@]} -eq 0 ] || cp "${inputs[@]}" "$here/build/"
  local status=0 build_status=0
  (cd "$here/installed" && installed "$program" "$@" >"$here/installed.console" 2>&1) || status=$?
  (cd "$here/build" && /usr/bin/env -i HOME="$scratch/home" LC_ALL=C.UTF-8 PATH=/usr/bin:/bin \
    "$build/$program" "$@" >"$here/build.console" 2>&1) || build_status=$?
  [ "$status" -eq "$build_status" ] ||
    fail "$program $*: status $status installed, $build_status from the build: $(cat "$here/installed.console")"
  cmp -s "$here/installed.console" "$here/build.console" ||
    fail "$program $*: the installed program's console is not that of the build's: $(diff "$here/build.console" "$here/installed.console")"
  diff -r "$here/build" "$here/installed" >"$here/files.diff" ||
    fail "$program $*: the installed program's files (>) are not those of the build's (<): $(cat "$here/files.diff")"
  [ -s "$here/installed.console" ] || fail "$program $* wrote nothing"
  return "$status"
}

if has orolift-check; then
  echo "== orolift-check on the example"
  run_both check "$docs/example/LAKES.LWM" -- orolift-check LAKES.LWM ||
    fail "orolift-check LAKES.LWM ended with status $?: $(cat "$scratch/check/installed.console")"
fi

if has orolift-locate; then
  echo "== orolift-locate of a place"
  run_both locate -- orolift-locate 6.1 49.6 ||
    fail "orolift-locate 6.1 49.6 ended with status $?: $(cat "$scratch/locate/installed.console")"
  grep -q -x "cell line   lwmcellid        16, 397, 114" "$scratch/locate/installed.console" ||
    fail "orolift-locate 6.1 49.6 does not name the cell 397/114: $(cat "$scratch/locate/installed.console")"
fi

if has orolift-import; then
  echo "== orolift-import of a small GeoJSON"
  # A pond with an island, in one area of cell 397/114.
  cat >"$scratch/pond.geojson" <<'EOF_JSON'
{ "type": "FeatureCollection", "features": [
{ "type": "Feature", "properties": { "name": "Weiher" }, "geometry": { "type": "Polygon",
  "coordinates": [
    [ [ 6.098, 49.598 ], [ 6.104, 49.598 ], [ 6.104, 49.603 ], [ 6.098, 49.603 ], [ 6.098, 49.598 ] ],
    [ [ 6.100, 49.600 ], [ 6.100, 49.601 ], [ 6.101, 49.601 ], [ 6.101, 49.600 ], [ 6.100, 49.600 ] ]
  ] } }
] }
EOF_JSON
  run_both import "$scratch/pond.geojson" -- orolift-import pond.geojson --out sources ||
    fail "orolift-import pond.geojson --out sources ended with status $?: $(cat "$scratch/import/installed.console")"
  [ -f "$scratch/import/installed/sources/C397114.LWM" ] ||
    fail "orolift-import wrote $(ls "$scratch/import/installed/sources" 2>/dev/null | tr '\n' ' '), not C397114.LWM"
fi

if has orolift-export; then
  echo "== orolift-export of the example to GeoJSON"
  # The source and the temporary file with heights of the converter's run above.
  run_both export "$docs/example/LAKES.LWM" "$work/TEMP1.TMP" -- \
    orolift-export LAKES.LWM TEMP1.TMP -o lakes.geojson --points ||
    fail "orolift-export LAKES.LWM TEMP1.TMP -o lakes.geojson --points ended with status $?: $(cat "$scratch/export/installed.console")"
  for file in lakes.geojson lakes-points.geojson; do
    [ -s "$scratch/export/installed/$file" ] || fail "orolift-export wrote no $file"
  done
fi

echo "== the manual pages"
man_pages=$(ls "$build/man" 2>/dev/null | tr '\n' ' ')
if [ -z "$man_pages" ]; then
  echo "the build made no manual pages (scdoc is missing): not checked"
else
  for program in "${programs[@]}"; do
    page=$prefix/share/man/man1/$program.1
    if [ ! -f "$page" ]; then
      fail "$program has no manual page in share/man/man1"
    elif command -v man >/dev/null; then
      warnings=$(MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null) ||
        fail "man -l $page ended with status $?"
      [ -z "$warnings" ] || fail "man --warnings -l $page: $warnings"
    fi
  done
fi

echo "== the bash completions"
completions=$prefix/share/bash-completion/completions
for program in "${programs[@]}"; do
  [ -f "$completions/$program" ] || fail "$program has no bash completion"
done
# What a completion offers for the words typed so far ("" for the word being started).
complete_words() {
  (cd "$work" && bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    function=$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/")
    "$function" && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
    _ "$completions/$1" "$@")
}
check_completion() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  [ "$got" = "$want" ] || fail "completing '$*' gives '$got', not '$want'"
}
if has orolift-tiles; then
  check_completion "--resampling " orolift-tiles --res
  check_completion "average bilinear cubic near " orolift-tiles --resampling ""
  check_completion "$(cd "$work" && ls -d -- */ | tr -d / | sort | tr '\n' ' ')" \
    orolift-tiles --out "" # folders only
  check_completion "LAKES.LWM " orolift-tiles --for LAKES.L
fi
if has orolift-batch; then
  check_completion "from-temp " orolift-batch --mode = fr # as bash splits --mode=fr
  check_completion "--jobs " orolift-batch --j
fi

echo "== the packages"
if [ -x "$cpack" ] && command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$scratch" && "$cpack" -G "DEB;TGZ" -B "$scratch/packages" --config "$build/CPackConfig.cmake" \
    >cpack.log 2>&1) || fail "cpack: $(cat "$scratch/cpack.log")"
  deb=$scratch/packages/orolift_${version}_$(dpkg --print-architecture).deb
  if [ ! -f "$deb" ]; then
    fail "no $(basename "$deb") made: $(ls "$scratch/packages" | tr '\n' ' ')"
  else
    (cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$scratch/tree"
    dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sed 's|^\./usr/||' | sort >"$scratch/deb"
    diff "$scratch/tree" "$scratch/deb" >"$scratch/deb.diff" ||
      fail "the Debian package (>) does not hold the install tree (<): $(cat "$scratch/deb.diff")"
    if dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v -q '^\./$\|^\./usr/'; then
      fail "the Debian package installs outside /usr"
    fi
    info=$(dpkg-deb -I "$deb")
    for field in "Package: orolift" "Version: $version" "Architecture: $(dpkg --print-architecture)" \
      "Maintainer: " "Depends: .*libc6" "Description: "; do
      grep -q "^ $field" <<<"$info" || fail "dpkg-deb -I has no '$field': $info"
    done
    if has orolift-tiles; then
      grep -q "^ Depends: .*libgdal" <<<"$info" || fail "the package does not depend on GDAL: $info"
    fi
  fi
  tgz=$(ls "$scratch/packages/orolift-$version"-*.tar.gz 2>/dev/null || true)
  if [ -z "$tgz" ]; then
    fail "no .tar.gz made: $(ls "$scratch/packages" | tr '\n' ' ')"
  else
    tar tzf "$tgz" | grep -v '/$' | sed 's|^[^/]*/||' | sort >"$scratch/tgz"
    diff "$scratch/tree" "$scratch/tgz" >"$scratch/tgz.diff" ||
      fail "the archive (>) does not hold the install tree (<): $(cat "$scratch/tgz.diff")"
  fi
else
  echo "cpack, dpkg-deb or dpkg-shlibdeps is missing: the packages are not checked"
fi

if [ $failures -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "every installed program ran from $prefix"
