#!/usr/bin/env bash
# The Windows program in a console, under wine, played through tmux: names with letters beyond
# ASCII typed at the console must be shown as typed in the messages that repeat them (they are
# held as bytes of the DOS code page), and the German message texts (UTF-8) as they are, also
# on one line with a name. Each session's whole screen must be the console of the Linux program
# with the same answers piped, with the answers written behind their prompts. Then the
# console tests of orolift_tests.exe, which need a console, run in a pane.
#   tests/terminal/windows_session.sh WINDOWS_BUILD NATIVE_BUILD CAPTURES
# Run by tools/run_wine_tests.sh, which sets up wine (WINEPREFIX, a running wineserver).
# Exits with 77 (skipped) when tmux is not there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
windows=$(realpath "$1") native=$(realpath "$2") captures=$3
wine=${OROLIFT_WINE:-/usr/lib/wine/wine64}
: "${WINEPREFIX:?must name the wine prefix of the test run (tools/run_wine_tests.sh sets it)}"
if ! command -v tmux >/dev/null; then
  echo "windows session: skipped, tmux is not installed (Debian package tmux)"
  exit 77
fi
# shellcheck source=tests/terminal/tmux_driver.sh
source "$here/tmux_driver.sh"
# Wine starts slowly, and its console draws no trailing blanks.
# shellcheck disable=SC2034
driver_timeout=${OROLIFT_SESSION_TIMEOUT:-60}
# shellcheck disable=SC2034
driver_trim_blanks=1

scratch=$(mktemp -d)
driver_start "$scratch"
trap 'drive kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
rm -rf "$captures" && mkdir -p "$captures"

# The source ÄÖÜß.LWM, whose cell line overflows: the message names it.
lay_out() {
  mkdir -p "$1/tiles"
  "$native/make_tiles" "$1/tiles" 7 49 8 49 7 48 8 48 >/dev/null
  cp "$here/../../example/LAKES.LWM" "$1/"
  printf 'lwmfileheader 513\r\nlwmcellid        16, 1E39, 120\r\n' >"$1/ÄÖÜß.LWM"
}
at_console="$wine $windows/orolift.exe"

session() {  # session NAME ANSWERS: lays out, pipes the answers to the Linux program, starts
  lay_out "$scratch/piped_$1"
  lay_out "$scratch/$1"
  printf "%b" "$2" >"$scratch/answers_$1"
  (cd "$scratch/piped_$1" && "$native/orolift" <"$scratch/answers_$1" >"$scratch/console_$1" ||
    true)
  expected_screen "$scratch/console_$1" "$scratch/answers_$1" >"$captures/$1-expected.txt"
  start_pane "$1" "$scratch/$1" "$at_console"
}

# 1. A missing name, then the same letters in another case: the failure message that follows
# holds the message text and the name.
session names '2\näöüx.LWM\n\näöüß.lwm\n'
wait_line names "Select  ? "
keys names 2 Enter
wait_line names "Name of the LWM-File  ? "
keys names -l äöüx.LWM
keys names Enter
wait_line names "? "
save names "$captures/1-name-not-found.txt"
keys names Enter
wait_line names "Name of the LWM-File  ? "
keys names -l äöüß.lwm
keys names Enter
wait_end names >/dev/null
same_screen names "$captures/names-expected.txt" "$captures/2-names-whole-screen.txt"

# 2. A tile folder with a letter beyond ASCII, missing, then the right one.
session folder '\nLAKES.LWM\nHöhen\ntiles\n'
wait_line folder "Select  ? "
keys folder Enter
wait_line folder "Name of the LWM-File  ? "
keys folder -l LAKES.LWM
keys folder Enter
wait_line folder "Give disk and dirctory of your DEM-files ? "
keys folder -l Höhen
keys folder Enter
wait_line folder "Give disk and dirctory of your DEM-files ? "
save folder "$captures/3-folder-not-found.txt"
keys folder -l tiles
keys folder Enter
status=$(wait_end folder)
[ "$status" = 0 ] || fail "the folder session ended with status $status"
same_screen folder "$captures/folder-expected.txt" "$captures/4-folder-whole-screen.txt"
cmp -s "$scratch/piped_folder/OUTPUT.ASM" "$scratch/folder/OUTPUT.ASM" ||
  fail "the Windows program wrote another OUTPUT.ASM than the Linux program"
echo "windows session: names and messages shown right on the console"

# 3. The console tests of the Windows program, with a console to write to.
start_pane unit "$scratch" "$wine $windows/orolift_tests.exe --gtest_filter=WindowsConsole.* \
  --gtest_color=no >$scratch/unit.txt 2>&1"
status=$(wait_end unit)
cat "$scratch/unit.txt" >"$captures/5-console-unit-tests.txt"
if [ "$status" != 0 ] || grep -q SKIPPED "$scratch/unit.txt"; then
  cat "$scratch/unit.txt"
  fail "the console tests of the Windows program ended with status $status or were skipped"
fi
echo "windows session: the console tests ran in a console and passed"
