#!/usr/bin/env bash
# Builds the libraries of the companion programs for Windows (x86_64-w64-mingw32, static, POSIX
# thread model) from Debian's source packages, with Debian's patches applied: sqlite3, PROJ,
# libtiff, libpng, expat, GEOS and GDAL (raster drivers GTiff, SRTMHGT, VRT, MEM, PNG; vector
# drivers GeoJSON, GPKG, Shapefile, OSM; /vsizip/ and /vsigzip/), against the zlib of Debian's
# libz-mingw-w64-dev. The licence texts of everything built go to PREFIX/share/licenses/NAME/.
#   tools/windows_deps.sh [PREFIX_OUT_LINK]
# The last line printed is the prefix; PREFIX_OUT_LINK, if given, becomes a symbolic link to it.
# A consumer uses find_package(GDAL CONFIG): CMake's FindGDAL module names none of the static
# libraries that libgdal.a needs. With the repository's toolchain, which searches only under
# its roots, the prefix must join them, and zlib must be its static archive, as in
# tools/windows_probe/CMakeLists.txt:
#   list(APPEND CMAKE_FIND_ROOT_PATH "${OROLIFT_WINDOWS_DEPS}")   # -DOROLIFT_WINDOWS_DEPS=PREFIX
#   set(ZLIB_USE_STATIC_LIBS ON)
#   find_package(GDAL CONFIG REQUIRED)
# A new prefix (a changed script) wants a fresh CMake cache: the old one holds its paths.
#
# The sources and the prefix are kept in a cache folder keyed by a hash of this script, which
# holds the versions: a second run finds the prefix there and takes a moment. The cache is
# $OROLIFT_DEPS_CACHE, else /var/cache/orolift when run as root, else ~/.cache/orolift.
# A cold run needs root: it installs the build tools it lacks (apt-get) and adds a deb-src entry
# of its own to /etc/apt/sources.list.d/, mirroring the machine's Debian deb entries, which it
# removes again when the sources are fetched, or when it stops early. Only Debian's mirror is
# reached. OROLIFT_DEPS_JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail

# The source packages, pinned; a pinned version that has left the pool gives way to the newest
# version whose files the mirror serves. The security archive's versions are not pinned: the
# mirror here lists them but serves no files for them.
sources=(
  sqlite3=3.40.1-2+deb12u2
  proj=9.1.1-1
  tiff=4.5.0-6+deb12u4
  libpng1.6=1.6.39-2+deb12u5
  expat=2.5.0-1+deb12u2
  geos=3.11.1-1
  gdal=3.6.2+dfsg-1
)
# Debian packages of the tools and of zlib, each with a file that tells whether it is there.
tools=(
  "g++-mingw-w64-x86-64-posix:/usr/bin/x86_64-w64-mingw32-g++-posix"
  "gcc-mingw-w64-x86-64-posix:/usr/bin/x86_64-w64-mingw32-gcc-posix"
  "libz-mingw-w64-dev:/usr/x86_64-w64-mingw32/lib/libz.a"
  "tcl:/usr/bin/tclsh"
  "sqlite3:/usr/bin/sqlite3"
  "cmake:/usr/bin/cmake"
  "ninja-build:/usr/bin/ninja"
  "dpkg-dev:/usr/bin/dpkg-source"
  "make:/usr/bin/make"
  "gcc:/usr/bin/gcc"
  "xz-utils:/usr/bin/xz"
  "bzip2:/usr/bin/bzip2"
)
target=x86_64-w64-mingw32
sysroot=/usr/$target

script=$(readlink -f "$0")
link=${1:-}
key=$(sha256sum <"$script" | cut -c1-16)
if [ -n "${OROLIFT_DEPS_CACHE:-}" ]; then
  cache=$OROLIFT_DEPS_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/orolift
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/orolift
fi
here=$cache/windows-$key
prefix=$here/prefix

finish() {
  touch "$here" 2>/dev/null || true
  if [ -n "$link" ]; then ln -sfn "$prefix" "$link"; fi
  echo "$prefix"
}

# The warm path: the prefix of this very script is there.
if [ -f "$here/complete" ]; then
  finish
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/windows.lock"
flock 9
if [ -f "$here/complete" ]; then
  finish
  exit 0
fi

started=$SECONDS
jobs=${OROLIFT_DEPS_JOBS:-$(nproc)}
downloads=$cache/downloads
logs=$here/logs
stamps=$here/stamps
mkdir -p "$downloads" "$here/src" "$here/build" "$logs" "$stamps"
# apt downloads as its own user where it may write.
if id _apt >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then chown _apt "$downloads"; fi
say() { printf 'windows_deps: %s (%ds)\n' "$*" $((SECONDS - started)) >&2; }

# Runs a step once per cache folder, its output in a log of its own, shown in part on failure.
step() {
  local name=$1
  shift
  [ -f "$stamps/$name" ] && return 0
  say "$name"
  # Not in a condition, so that errexit holds inside the step.
  local status=0
  set +e
  (
    set -e
    "$@"
  ) >"$logs/$name.log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 40 "$logs/$name.log" >&2
    echo "windows_deps: $name failed; its log: $logs/$name.log" >&2
    exit 1
  fi
  touch "$stamps/$name"
}

# ---- tools and sources, through apt ---------------------------------------------------------

src_list=/etc/apt/sources.list.d/orolift-windows-deps-src.list
remove_src_list() {
  if [ -f "$src_list" ]; then
    rm -f "$src_list"
    # Drops the source indexes that the entry brought.
    apt-get update -qq >/dev/null 2>&1 || true
  fi
}
trap remove_src_list EXIT

# One deb-src line for each suite of each Debian deb entry of the machine, in one-line style.
write_src_list() {
  local lines=$here/build/deb-src.list
  {
    echo "# Added by OROLIFT's tools/windows_deps.sh while it fetches sources; removed after."
    shopt -s nullglob
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && uris ~ /debian/ && enabled != "no") {
            n = split(uris, u, " "); m = split(suites, s, " ")
            for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
              print "deb-src" (key != "" ? " [signed-by=" key "]" : "") " " u[i] " " s[j] " " comps
          }
          types = uris = suites = comps = key = enabled = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        {
          field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "")
          if (field == "types") types = $0
          else if (field == "uris") uris = $0
          else if (field == "suites") suites = $0
          else if (field == "components") comps = $0
          else if (field == "signed-by") key = $0
          else if (field == "enabled") enabled = tolower($0)
        }
        END { flush() }' "$f"
    done
  } >"$lines"
  grep -q '^deb-src ' "$lines" || {
    echo "windows_deps: no Debian deb entry in /etc/apt to mirror" >&2
    return 1
  }
  mv "$lines" "$src_list"
}

missing=()
for entry in "${tools[@]}"; do
  [ -e "${entry#*:}" ] || missing+=("${entry%%:*}")
done
if [ "$(id -u)" -ne 0 ]; then
  echo "windows_deps: a cold build needs root (apt-get, /etc/apt/sources.list.d/)" \
    "${missing[*]:+(missing: ${missing[*]})}" >&2
  exit 1
fi

# Fetches one source package into the downloads folder and prints the .dsc file's name: the
# pinned version, else the newest version listed whose files the mirror serves.
fetch() {
  local pin=$1 name=${1%%=*} dsc empty=$here/build/empty others
  mkdir -p "$empty"
  others=$(apt-cache showsrc --only-source "$name" 2>/dev/null | awk '/^Version:/ { print $2 }' |
    sort -u -V -r | sed "s/^/$name=/")
  for want in "$pin" $others; do
    # Asked in an empty folder: apt names no file it finds already downloaded.
    dsc=$(cd "$empty" && apt-get source --print-uris "$want" 2>/dev/null |
      awk '{ print $2 }' | grep '\.dsc$' | head -n 1) || true
    [ -n "$dsc" ] || continue
    if (cd "$downloads" && apt-get source --download-only "$want") >>"$logs/fetch.log" 2>&1; then
      [ "$want" = "$pin" ] || say "$pin is gone from the pool; took $dsc"
      echo "$dsc"
      return 0
    fi
  done
  echo "windows_deps: could not fetch the source package $pin" >&2
  return 1
}

dscs=()
if [ ! -f "$stamps/fetch" ]; then
  say "adding $src_list and updating apt's lists"
  write_src_list
  apt-get update -qq >"$logs/apt-update.log" 2>&1 || {
    cat "$logs/apt-update.log" >&2
    exit 1
  }
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
      >"$logs/apt-install.log" 2>&1 || {
      tail -n 20 "$logs/apt-install.log" >&2
      exit 1
    }
  fi
  say "fetching the source packages"
  for pin in "${sources[@]}"; do
    dsc=$(fetch "$pin")
    dscs+=("$dsc")
  done
  remove_src_list
  printf '%s\n' "${dscs[@]}" >"$here/sources.txt"
  touch "$stamps/fetch"
else
  mapfile -t dscs <"$here/sources.txt"
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    apt-get update -qq >/dev/null 2>&1 || true
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
      >"$logs/apt-install.log" 2>&1
  fi
fi

# The unpacked sources, by source package name.
declare -A srcdir version
unpack() { rm -rf "$2" && dpkg-source --no-copy -x "$downloads/$1" "$2"; }
for dsc in "${dscs[@]}"; do
  name=${dsc%%_*}
  version[$name]=$(basename "$dsc" .dsc | cut -d_ -f2)
  srcdir[$name]=$here/src/$name-${version[$name]}
  step "unpack-$name" unpack "$dsc" "${srcdir[$name]}"
done

# ---- the builds -------------------------------------------------------------------------------

toolchain=$here/build/toolchain.cmake
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $target-gcc-posix)
set(CMAKE_CXX_COMPILER $target-g++-posix)
set(CMAKE_RC_COMPILER $target-windres)
set(CMAKE_FIND_ROOT_PATH "$prefix" $sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# pkg-config sees only the prefix and mingw's folder, not the machine's own libraries.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$sysroot/lib/pkgconfig PKG_CONFIG_PATH=

# zlib is named by its static archive: the import library beside it would want zlib1.dll.
zlib=(-DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include")

# Configures, builds and installs one CMake project of the sources into the prefix.
cmake_build() {
  local name=$1 source=$2
  shift 2
  local build=$here/build/$name
  rm -rf "$build"
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF "$@"
  if declare -F "configured_$name" >/dev/null; then "configured_$name" "$build"; fi
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

# sqlite3: the amalgamation, generated natively (tclsh) and compiled with the cross compiler.
build_sqlite() {
  local source=${srcdir[sqlite3]} build=$here/build/sqlite3
  rm -rf "$build" && mkdir -p "$build" "$prefix/lib" "$prefix/include"
  (cd "$build" && "$source/configure" --disable-tcl && make -j "$jobs" sqlite3.c)
  $target-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION=1 \
    -DSQLITE_ENABLE_RTREE=1 -DSQLITE_ENABLE_COLUMN_METADATA=1 -c "$build/sqlite3.c" \
    -o "$build/sqlite3.o"
  rm -f "$prefix/lib/libsqlite3.a"
  $target-ar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$source/src/sqlite3ext.h" "$prefix/include/"
}
step sqlite3 build_sqlite

step libpng cmake_build libpng "${srcdir[libpng1.6]}" "${zlib[@]}" -DPNG_SHARED=OFF \
  -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF

step libtiff cmake_build libtiff "${srcdir[tiff]}" "${zlib[@]}" -Dzlib=ON -Dlibdeflate=OFF \
  -Djpeg=OFF -Dold-jpeg=OFF -Djpeg12=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
  -Dpixarlog=ON -Dcxx=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
  -Dsphinx=OFF -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLUT=ON

# Debian's backported fixes test "#if XML_DTD == 1", as its autotools build defines it; expat's
# CMake build defines XML_DTD and XML_NS empty.
configured_expat() { sed -i -E 's/^#define (XML_DTD|XML_NS)$/#define \1 1/' "$1/expat_config.h"; }
step expat cmake_build expat "${srcdir[expat]}/expat" -DEXPAT_SHARED_LIBS=OFF \
  -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
  -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF

geos_build() {
  cmake_build geos "$@"
  rm -f "$prefix/bin/geosop.exe" # its command-line tool, built with the library
}
step geos geos_build "${srcdir[geos]}" -DBUILD_BENCHMARKS=OFF -DBUILD_DOCUMENTATION=OFF

step proj cmake_build proj "${srcdir[proj]}" -DENABLE_CURL=OFF -DENABLE_TIFF=OFF \
  -DBUILD_APPS=OFF -DBUILD_PROJSYNC=OFF -DEXE_SQLITE3=/usr/bin/sqlite3 \
  -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a"

# GDAL 3.6.2's FindSQLite3, installed for its consumers, calls cmake_push_check_state without
# including the module that defines it: find_package(GDAL CONFIG) would stop there.
gdal_build() {
  local find=${srcdir[gdal]}/cmake/modules/packages/FindSQLite3.cmake
  grep -q 'include(CMakePushCheckState)' "$find" ||
    sed -i 's/^\( *\)include(CheckSymbolExists)$/&\n\1include(CMakePushCheckState)/' "$find"
  grep -q 'include(CMakePushCheckState)' "$find"
  cmake_build gdal "$@"
}
# GDAL finds nothing by itself (it would find the machine's HDF5 and mingw's ODBC): each
# library it uses is named.
step gdal gdal_build "${srcdir[gdal]}" "${zlib[@]}" \
  -DGDAL_USE_EXTERNAL_LIBS=OFF -DGDAL_USE_INTERNAL_LIBS=ON \
  -DGDAL_BUILD_OPTIONAL_DRIVERS=OFF -DOGR_BUILD_OPTIONAL_DRIVERS=OFF \
  -DGDAL_ENABLE_DRIVER_SRTMHGT=ON -DGDAL_ENABLE_DRIVER_PNG=ON \
  -DOGR_ENABLE_DRIVER_SQLITE=ON -DOGR_ENABLE_DRIVER_GPKG=ON -DOGR_ENABLE_DRIVER_OSM=ON \
  -DGDAL_USE_ZLIB=ON -DGDAL_USE_ZLIB_INTERNAL=OFF \
  -DGDAL_USE_TIFF=ON -DGDAL_USE_TIFF_INTERNAL=OFF -DGDAL_USE_GEOTIFF_INTERNAL=ON \
  -DGDAL_USE_PNG=ON -DGDAL_USE_PNG_INTERNAL=OFF \
  -DGDAL_USE_SQLITE3=ON -DSQLite3_INCLUDE_DIR="$prefix/include" \
  -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" \
  -DGDAL_USE_GEOS=ON -DGDAL_USE_EXPAT=ON -DGDAL_USE_JSONC_INTERNAL=ON \
  -DGDAL_USE_JPEG_INTERNAL=OFF -DGDAL_USE_JPEG12_INTERNAL=OFF -DGDAL_USE_GIF_INTERNAL=OFF \
  -DGDAL_USE_LERC_INTERNAL=OFF -DGDAL_USE_OPENCAD_INTERNAL=OFF \
  -DBUILD_APPS=OFF -DBUILD_PYTHON_BINDINGS=OFF -DBUILD_JAVA_BINDINGS=OFF \
  -DBUILD_CSHARP_BINDINGS=OFF

# ---- licences -----------------------------------------------------------------------------------

# Copies the licence files given (relative to a source folder) and Debian's copyright file.
licence() {
  local name=$1 source=$2
  shift 2
  local dir=$prefix/share/licenses/$name
  mkdir -p "$dir"
  for f in "$@"; do cp "$source/$f" "$dir/$(echo "$f" | tr / _)"; done
  cp "$source/debian/copyright" "$dir/debian-copyright"
}
collect_licences() {
  rm -rf "$prefix/share/licenses"
  local gdal=${srcdir[gdal]}
  # GDAL's LICENSE.TXT has the terms of the third-party code it compiles in (libgeotiff,
  # shapelib, qhull, md5, ...); the parts with a licence file of their own add it.
  licence gdal "$gdal" LICENSE.TXT ogr/ogrsf_frmts/geojson/libjson/COPYING \
    alg/internal_libqhull/COPYING.txt
  licence proj "${srcdir[proj]}" COPYING
  licence libtiff "${srcdir[tiff]}" LICENSE.md
  licence libpng "${srcdir[libpng1.6]}" LICENSE
  licence expat "${srcdir[expat]}" expat/COPYING
  licence geos "${srcdir[geos]}" COPYING
  # sqlite is in the public domain: its notice stands at the head of its sources.
  licence sqlite "${srcdir[sqlite3]}" LICENSE.md
  mkdir -p "$prefix/share/licenses/zlib"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/share/licenses/zlib/copyright"
  {
    echo "Built by tools/windows_deps.sh (key $key) for $target from Debian's sources:"
    for name in "${!version[@]}"; do echo "  $name ${version[$name]}"; done | sort
    echo "  zlib (libz-mingw-w64-dev) $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
    echo "  compiler: $($target-gcc-posix --version | head -n 1)"
  } >"$prefix/share/licenses/VERSIONS.txt"
}
step licences collect_licences

rm -rf "$here/build"
touch "$here/complete"
# Older prefixes of earlier versions of this script, unused for two weeks, go.
find "$cache" -maxdepth 1 -name 'windows-*' -type d ! -path "$here" -mtime +14 \
  -exec rm -rf {} + 2>/dev/null || true
say "done"
finish
