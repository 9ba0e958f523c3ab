#!/bin/sh
# The real player started where there is no desktop to show a title on: with none named, with
# one named that does not answer, and with the X platform chosen but no X display. Each time it
# says so in one line and exits with code 1, without aborting. Arguments: the player, a title.
player=$1
title=$2
failures=0
run_case() {
  what=$1
  shift
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$player" "$title" 2>&1)
  code=$?
  lines=$(printf '%s\n' "$output" | wc -l)
  if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ] || ! printf '%s' "$output" | grep -q 'needs a graphical desktop'; then
    echo "$what: exit code $code, $lines lines:"
    printf '%s\n' "$output"
    failures=$((failures + 1))
  fi
}
run_case "no desktop named"
run_case "an X display that does not answer" DISPLAY=:4242
run_case "the X platform without a display" QT_QPA_PLATFORM=xcb
exit $failures
