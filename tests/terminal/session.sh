#!/usr/bin/env bash
# The program at a terminal, played through tmux: line editing, the history of the answers and
# Tab completion of names (with libedit), and an answer ended by Ctrl-D. Each session's whole
# screen must be the console of the same answers piped, with the answers written behind their
# prompts. The screens are kept in CAPTURES.
#   tests/terminal/session.sh PROGRAM MAKE_TILES LINE_EDITOR(ON|OFF) CAPTURES
# Exits with 77 (skipped) when tmux is not there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1") make_tiles=$(realpath "$2") line_editor=$3 captures=$4
if ! command -v tmux >/dev/null; then
  echo "session: skipped, tmux is not installed (Debian package tmux)"
  exit 77
fi
# shellcheck source=tests/terminal/tmux_driver.sh
source "$here/tmux_driver.sh"

scratch=$(mktemp -d)
driver_start "$scratch"
trap 'drive kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
rm -rf "$captures" && mkdir -p "$captures"

# A folder with the example source and its four tiles in tiles/, for a run of each kind: the
# piped one that gives the console to compare with, and the one at the terminal.
lay_out() {
  mkdir -p "$1/tiles"
  "$make_tiles" "$1/tiles" 7 49 8 49 7 48 8 48 >/dev/null
  cp "$here/../../example/LAKES.LWM" "$1/"
}
piped() {  # piped FOLDER ANSWERS: the console of the Linux program with those answers
  (cd "$1" && "$program" <"$2" || true)
}
# The terminal of a person: a UTF-8 locale, a home without settings.
at_terminal="env -u LC_ALL LANG=C.UTF-8 HOME=$scratch"

# 1. Line editing: the history of this run's answers and completion of a folder name.
if [ "$line_editor" = ON ]; then
  lay_out "$scratch/piped1"
  lay_out "$scratch/term1"
  printf '1\nLAKE.LWM\n\nLAKES.LWM\ntiles\\\n' >"$scratch/answers1"
  piped "$scratch/piped1" "$scratch/answers1" >"$scratch/console1"
  expected_screen "$scratch/console1" "$scratch/answers1" >"$captures/editing-expected.txt"

  start_pane edit "$scratch/term1" "$at_terminal $program"
  wait_line edit "Select  ? "
  keys edit 1 Enter
  wait_line edit "Name of the LWM-File  ? "
  keys edit Up  # the answer of the first prompt
  wait_line edit "Name of the LWM-File  ? 1"
  save edit "$captures/1-up-at-second-prompt.txt"
  keys edit BSpace
  keys edit -l LAKE.LWM
  keys edit Enter
  wait_line edit "? "
  keys edit Enter  # the pause after "not found"
  wait_line edit "Name of the LWM-File  ? "
  keys edit Up  # the name of before, corrected: Home, four to the right, an S, End
  wait_line edit "Name of the LWM-File  ? LAKE.LWM"
  keys edit Home Right Right Right Right S End
  wait_line edit "Name of the LWM-File  ? LAKES.LWM"
  save edit "$captures/2-name-taken-from-history-and-corrected.txt"
  keys edit Enter
  wait_line edit "Give disk and dirctory of your DEM-files ? "
  keys edit -l ti
  keys edit Tab
  wait_line edit 'Give disk and dirctory of your DEM-files ? tiles\'
  save edit "$captures/3-folder-completed-by-tab.txt"
  keys edit Enter
  status=$(wait_end edit)
  [ "$status" = 0 ] || fail "the editing session ended with status $status"
  same_screen edit "$captures/editing-expected.txt" "$captures/4-editing-whole-screen.txt"
  cmp -s "$scratch/piped1/OUTPUT.ASM" "$scratch/term1/OUTPUT.ASM" ||
    fail "the editing session wrote another OUTPUT.ASM than the piped run"
  echo "session: line editing, history and completion as in the piped run"
else
  echo "session: no line editor in this build (see libedit-dev): the editing session is skipped"
fi

# 2. Ctrl-D ends the menu answer "2" and then the input: the screen goes on on a new line,
# with the editor and with the plain reading (the output through a pipe, as the editor draws
# only on a terminal).
mkdir -p "$scratch/ctrl_d"
printf '2' >"$scratch/answers2"
piped "$scratch/ctrl_d" "$scratch/answers2" >"$scratch/console2"
expected_screen "$scratch/console2" "$scratch/answers2" >"$captures/ctrl-d-expected.txt"
for reading in editor plain; do
  [ $reading = editor ] && [ "$line_editor" != ON ] && continue
  command="$at_terminal $program"
  [ $reading = plain ] && command="$command | cat"
  start_pane "ctrl_d_$reading" "$scratch/ctrl_d" "$command"
  wait_line "ctrl_d_$reading" "Select  ? "
  keys "ctrl_d_$reading" 2 C-d
  [ $reading = editor ] && wait_line "ctrl_d_$reading" "Name of the LWM-File  ? "
  keys "ctrl_d_$reading" C-d
  wait_end "ctrl_d_$reading" >/dev/null
  same_screen "ctrl_d_$reading" "$captures/ctrl-d-expected.txt" \
    "$captures/5-ctrl-d-$reading-whole-screen.txt"
done
echo "session: an answer ended by Ctrl-D is followed by a line end"
