#!/bin/sh
# The real player under Xvfb on a title whose first page plays a sound that cannot be opened
# (unplayable_sound_title: bytes that are no sound, an empty file, a missing file) and goes on to
# its second page when the sound is done: the second page shows (a screen grab finds its colour,
# RGB DAA520) within 60 s of the start (most of it the player's start on a busy machine), and a
# request to close from the window system (close_window) then ends the player within 5 s (a
# close takes well under a second; a player stuck on the sound took ten or never ended).
# Arguments: the player, the title writer, a work folder, the kind of sound, the screen grabber,
# close_window. Exit 77 (skipped) without Xvfb or xdotool.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
rm -rf "$3"
title=$("$2" "$3" "$4") || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 grab=$3 close=$4
  "$player" "$title" & pid=$!
  fail() { echo "FAIL: $*"; kill $pid 2>/dev/null; wait $pid; exit 1; }
  "$grab" DAA520 400 200 60 || fail "the second page did not show: the sound did not end"
  frame=$(xdotool search --onlyvisible --name "^Unplayable sound\$" | head -n 1)
  [ -n "$frame" ] || fail "no window named \"Unplayable sound\""
  "$close" $frame || fail "could not ask the window to close"
  for attempt in $(seq 1 50); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill -0 $pid 2>/dev/null && fail "the player did not close within 5 s"
  wait $pid
  exit 0' sh "$1" "$title" "$5" "$6"
