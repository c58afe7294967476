#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 and runs its tests under wine: the unit tests as
# orolift_tests.exe, and every end-to-end case through the runner of a native build, which
# starts orolift.exe under wine instead of the Linux program; then, with tmux, the program in
# a console of wine typed at as a person would (tests/terminal/windows_session.sh).
#   tools/run_wine_tests.sh [NATIVE_BUILD [WINDOWS_BUILD]]     (defaults: build, build-windows)
# Needs the Debian packages g++-mingw-w64-x86-64, wine64 and googletest, and a native build
# whose tests are built (cmake --build build); tmux for the console session.
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(cd "${1:-build}" && pwd)
windows=${2:-build-windows}
wine=/usr/lib/wine/wine64

cmake -S . -B "$windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DOROLIFT_WERROR="${OROLIFT_WERROR:-OFF}"
cmake --build "$windows"
windows=$(cd "$windows" && pwd)

# A fresh wine prefix of our own; its drive C has no C:\mapdata\DEMs\. The UTF-8 locale makes
# wine use code page 437 for the program's names and UTF-8 for them on this file system.
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
stop_wine() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_wine EXIT
# One server for all the runs, so that each run starts quickly; then wine makes its prefix.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init </dev/null >/dev/null 2>&1

echo "== unit tests of the Windows program under wine"
"$wine" "$windows/orolift_tests.exe" --gtest_brief=1 </dev/null

echo "== end-to-end cases against orolift.exe under wine"
OROLIFT_COMMAND="$wine $windows/orolift.exe" OROLIFT_CONSOLE_CRLF=1 OROLIFT_NAMES_CP437=1 \
  "$native/tests/e2e/orolift_e2e" --gtest_brief=1 </dev/null

echo "== the Windows program in a console under wine, typed at through tmux"
OROLIFT_WINE="$wine" tests/terminal/windows_session.sh "$windows" "$native" \
  "$windows/terminal/captures" || [ $? -eq 77 ]
