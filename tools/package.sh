#!/usr/bin/env bash
# Builds the packages of OROLIFT with CPack: the Debian package orolift_VERSION_ARCH.deb, which
# installs every program under /usr with its manual page and bash completion, its library
# dependencies worked out by dpkg-shlibdeps, and a .tar.gz of the same tree for other systems.
# Both land in the build folder:
#   tools/package.sh [BUILD_FOLDER]          (default: build)
#   sudo dpkg -i build/orolift_1.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

tools/setup.sh  # scdoc for the manual pages, dpkg-shlibdeps for the dependencies
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build"
cd "$build"
cpack -G "DEB;TGZ" >cpack.log 2>&1 || {
  cat cpack.log
  exit 1
}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' CPackConfig.cmake)
deb=orolift_${version}_$(dpkg --print-architecture 2>/dev/null || echo amd64).deb
for package in "$deb" orolift-"$version"-*.tar.gz; do
  [ -f "$package" ] || {
    echo "package: $package was not made (see $build/cpack.log)"
    exit 1
  }
  echo "$build/$package"
done
