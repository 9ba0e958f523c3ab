#!/bin/sh
# The real player started where there is no desktop to show a title on: with none named, with
# one named where no server runs, with the X platform chosen but no X display, and on an X or a
# Wayland display that takes the connection and never answers. Each time it says so in one line
# and exits with code 1 within 10 s, without aborting or waiting for ever.
# Arguments: the player, a title, the silent display (tests/tools/silent_display.cpp).
player=$1
title=$2
silent=$3
failures=0
run_case() {
  what=$1
  shift
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout -s KILL 10 "$player" "$title" 2>&1)
  code=$?
  lines=$(printf '%s\n' "$output" | wc -l)
  if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ] || ! printf '%s' "$output" | grep -q 'needs a graphical desktop'; then
    [ "$code" -eq 137 ] && echo "$what: still waiting after 10 s, killed"
    echo "$what: exit code $code, $lines lines:"
    printf '%s\n' "$output"
    failures=$((failures + 1))
  fi
}
run_case "no desktop named"
run_case "an X display where no server runs" DISPLAY=:4242
run_case "the X platform without a display" QT_QPA_PLATFORM=xcb
run_case "a silent X display" "$silent" x
run_case "a silent Wayland display" "$silent" wayland
run_case "a silent Wayland display chosen" QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland "$silent" wayland
exit $failures
