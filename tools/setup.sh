#!/usr/bin/env bash
# Installs what the build and the tests need and the machine lacks, from Debian's packages:
# the compiler and build tools, GoogleTest, and the libraries and programs of the companion
# tools (GDAL for the tile maker, GEOS's C API for the importer's cutting, libedit for line editing, libpng and an SVG renderer for the
# viewer, tmux for the terminal session test), scdoc and man for the manual pages, and
# dpkg-shlibdeps for the Debian package (tools/package.sh). Without root, or without the
# package registry, it names what is missing in one line and leaves it to the build to skip
# those parts.
#   tools/setup.sh
set -uo pipefail

# A package and a file or program that tells whether it is there.
wanted=(
  "cmake:/usr/bin/cmake"
  "ninja-build:/usr/bin/ninja"
  "g++:/usr/bin/g++"
  "libgtest-dev:/usr/include/gtest/gtest.h"
  "libgmock-dev:/usr/include/gmock/gmock.h"
  "libgdal-dev:/usr/include/gdal/gdal.h"
  "libgeos-dev:/usr/include/geos_c.h"
  "gdal-bin:/usr/bin/gdalinfo"
  "libedit-dev:/usr/include/histedit.h"
  "libpng-dev:/usr/include/png.h"
  "libcli11-dev:/usr/include/CLI/CLI.hpp"
  "pkg-config:/usr/bin/pkg-config"
  "librsvg2-dev:/usr/include/librsvg-2.0/librsvg/rsvg.h"
  "scdoc:/usr/bin/scdoc"
  "man-db:/usr/bin/man"
  "dpkg-dev:/usr/bin/dpkg-shlibdeps"
  "librsvg2-bin:/usr/bin/rsvg-convert"
  "tmux:/usr/bin/tmux"
  "python3:/usr/bin/python3"
)

missing=()
for entry in "${wanted[@]}"; do
  [ -e "${entry#*:}" ] || missing+=("${entry%%:*}")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "setup: not installed (needs root and apt-get): ${missing[*]}; the build skips what needs them"
  exit 0
fi
echo "setup: installing ${missing[*]}"
# Another installer (an unattended upgrade, a second setup) holds apt's lock for a while: wait
# for it, up to ten minutes, instead of failing and leaving the build to skip the companions.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
if ! { apt-get "${wait_for_lock[@]}" update -qq &&
  DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_lock[@]}" install -y -qq "${missing[@]}"; } \
  >/tmp/orolift-setup.log 2>&1; then
  echo "setup: could not install ${missing[*]} (see /tmp/orolift-setup.log); the build skips what needs them"
fi
exit 0
