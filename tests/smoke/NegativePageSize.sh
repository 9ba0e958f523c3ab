#!/bin/sh
# The real player under Xvfb, without a window manager, on a title whose page has a width or
# height below 0, as a damaged title may give it (tests/tools/page_size_title.cpp): whatever
# the page's build says (message 32325, answered by a click on its button) or stops short of,
# the frame shows, at least 100 x 100 pixels large, the view in it grey around the page that
# cannot be drawn, and a request to close it from the window system (close_window) ends the
# player.
# Arguments: the player, the title writer, a work folder, close_window, the screen grabber, then
# WIDTHxHEIGHT sizes.
# Exit 77 (skipped) without Xvfb, xwininfo or xdotool.
for tool in Xvfb xwininfo xdotool; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
player=$1 writer=$2 work=$3 close=$4 grab=$5
shift 5
rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/data"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
for size in "$@"; do
  "$writer" "$work/$size.qzt" "${size%x*}" "${size#*x}" || { echo "could not write the title"; exit 1; }
done
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 work=$2 close=$3 box_tool=$4 grab=$5
  shift 5
  program=$(basename "$player")
  for size in "$@"; do
    "$player" "$work/$size.qzt" & pid=$!
    fail() { echo "FAIL: page of $size: $*"; kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null; exit 1; }
    frame="" geometry="" deadline=$(($(date +%s) + 60))
    while [ $(date +%s) -lt $deadline ]; do
      kill -0 $pid 2>/dev/null || fail "the player ended by itself"
      frame=$(xdotool search --onlyvisible --name "^Page size\$" 2>/dev/null | head -n 1)
      if [ -n "$frame" ]; then
        geometry=$(xwininfo -id $frame | sed -n "s/^ *-geometry \([0-9]*\)x\([0-9]*\)+.*/\1 \2/p")
        set -- $geometry
        [ $# -eq 2 ] && [ $1 -ge 100 ] && [ $2 -ge 100 ] && break
      fi
      frame=""
      # Message 32325 may stand before the frame: answered as a learner does.
      "$box_tool" --click "$program" "Page size" >/dev/null
      sleep 0.5
    done
    [ -n "$frame" ] || fail "no frame of at least 100 x 100 showed within 60 s (last seen: ${geometry:-none})"
    # The frame fits a page of 785 x 600 at the least: its view is grey nearly all over.
    "$grab" 808080 700 500 20 >/dev/null || fail "the view around the page is not grey"
    "$close" $frame || fail "could not ask the frame to close"
    deadline=$(($(date +%s) + 60))
    while kill -0 $pid 2>/dev/null && [ $(date +%s) -lt $deadline ]; do sleep 0.2; done
    kill -0 $pid 2>/dev/null && fail "the player did not end within 60 s of the close"
    wait $pid
    echo "page of $size: a frame of $geometry showed and closed"
  done' sh "$player" "$work" "$close" "$(dirname "$0")/PlayerBox.sh" "$grab" "$@"
