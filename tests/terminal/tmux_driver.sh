# shellcheck shell=bash
# A person at a terminal, played through tmux: start a program in a pane of a private tmux
# server, type at it (send-keys), wait until the screen shows a line, and capture the screen
# (capture-pane). Sourced by the session scripts of this folder; every function works on the
# pane of the session named in $1.
#
# The screen a session ends with is compared with the console of the same answers piped to
# the Linux program, each answer written behind the prompt it answers, as a terminal shows
# what was typed: everything but the editing itself must look the same.

driver_socket="orolift-session-$$"
# Set to 1 where the terminal's screen keeps no trailing blanks (the console of wine draws the
# lines without them): every screen and line is then compared without its trailing blanks.
driver_trim_blanks=0
driver_timeout=${OROLIFT_SESSION_TIMEOUT:-30}
unset TMUX

drive() {
  tmux -L "$driver_socket" -f "$driver_conf" "$@"
}

# The lines of standard input, without trailing blanks when they are not kept.
trim() {
  if [ "$driver_trim_blanks" = 1 ]; then sed -e 's/ *$//'; else cat; fi
}

# driver_start SCRATCH: a private tmux server whose panes stay after their program ends.
driver_start() {
  driver_dir=$1
  driver_conf="$1/tmux.conf"
  printf 'set -g remain-on-exit on\nset -g history-limit 10000\nset -g default-terminal screen\n' \
    >"$driver_conf"
  trap 'drive kill-server 2>/dev/null || true' EXIT
}

# start_pane NAME FOLDER COMMAND: runs COMMAND (a shell command line) in FOLDER, in a pane of
# 132 columns and 50 lines. Its exit status goes to a file: tmux does not always learn it.
start_pane() {
  rm -f "$driver_dir/$1.status"
  drive new-session -d -x 132 -y 50 -s "$1" -c "$2" "$3; echo \$? >$driver_dir/$1.status"
}

# The screen of pane NAME from its first line, trailing blanks kept, without the line of a
# finished pane and the empty lines below the last text.
screen_of() {
  drive capture-pane -p -N -S - -E - -t "$1" | { grep -v '^Pane is dead' || true; } |
    trim | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
}

# The last line of pane NAME that holds anything.
last_line_of() {
  drive capture-pane -p -N -t "$1" | { grep -v -e '^Pane is dead' -e '^ *$' || true; } |
    tail -n 1 | trim
}

fail() {
  echo "session: $*" >&2
  exit 1
}

# wait_line NAME TEXT: waits until the last line that holds anything reads TEXT exactly.
wait_line() {
  local deadline=$((SECONDS + driver_timeout)) last
  while :; do
    last=$(last_line_of "$1")
    [ "$last" = "$(printf '%s\n' "$2" | trim)" ] && return 0
    [ $SECONDS -ge $deadline ] && fail "waited for the line '$2' in $1; the screen ends with '$last'"
    sleep 0.1
  done
}

# wait_end NAME: waits until the program of pane NAME has ended; prints its exit status.
wait_end() {
  local deadline=$((SECONDS + driver_timeout))
  until [ -s "$driver_dir/$1.status" ] && [ "$(drive display -p -t "$1" '#{pane_dead}')" = 1 ]; do
    [ $SECONDS -ge $deadline ] && fail "the program in $1 did not end"
    sleep 0.1
  done
  cat "$driver_dir/$1.status"
}

# keys NAME KEY...: types the keys (tmux key names, or text with -l before it).
keys() {
  local name=$1
  shift
  drive send-keys -t "$name" "$@"
}

# save NAME FILE: keeps the visible screen of pane NAME in FILE, for the record.
save() {
  drive capture-pane -p -N -t "$1" | { grep -v '^Pane is dead' || true; } |
    trim | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}' >"$2"
}

# expected_screen CONSOLE ANSWERS: the piped console CONSOLE with every answer of the file
# ANSWERS written behind the prompt line ("? " at its end) that it answers.
expected_screen() {
  awk -v answers="$2" '
    BEGIN { while ((getline line < answers) > 0) typed[n++] = line }
    /\? $/ && i < n { print $0 typed[i++]; next }
    { print }' "$1" | trim
}

# same_screen NAME WANT FILE: the whole screen of pane NAME, kept in FILE, must be WANT.
same_screen() {
  screen_of "$1" >"$3"
  if ! diff -u "$2" "$3"; then
    fail "the screen of $1 ($3) differs from the piped console with the answers typed ($2)"
  fi
}
