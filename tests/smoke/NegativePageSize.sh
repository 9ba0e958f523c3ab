#!/bin/sh
# The real player under Xvfb, without a window manager or under one (openbox, icewm), on a title
# whose page has a width or height below 0, as a damaged title may give it
# (tests/tools/page_size_title.cpp; the size is the title's, or with ":on-page" after it the
# page's own, and ":object" puts a text block on the page):
# whatever the page's build says (message 32325, answered by a click on its button) or stops
# short of, the frame shows, at least 100 x 100 pixels large, and what the learner sees in it is
# grey (0x808080) all over but for the view's edge: the view around the page that cannot be
# drawn. A request to close it from the window system (close_window) ends the player.
# Arguments: the player, the title writer, a work folder, close_window, the screen grabber, the
# window manager (none, openbox or icewm), then WIDTHxHEIGHT[:on-page][:object] sizes.
# Exit 77 (skipped) without Xvfb, xwininfo, xdotool, import (ImageMagick) or the manager.
for tool in Xvfb xwininfo xdotool import; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
player=$1 writer=$2 work=$3 close=$4 grab=$5 wm=$6
shift 6
rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/data"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
for size in "$@"; do
  dimensions=${size%%:*}
  options=$(echo "${size#"$dimensions"}" | tr : " ")
  # shellcheck disable=SC2086 # one word an option
  "$writer" "$work/$size.qzt" "${dimensions%x*}" "${dimensions#*x}" $options || { echo "could not write the title"; exit 1; }
done
smoke=$(cd "$(dirname "$0")" && pwd)
manager=""
[ "$wm" = none ] || manager="$smoke/UnderWindowManager.sh $wm"
# shellcheck disable=SC2086 # the manager's words are split on purpose
exec "$smoke/OwnXServer.sh" $manager env smoke="$smoke" sh -c '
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
    # What the learner sees in the frame: its whole client area, grey but for the view'"'"'s edge.
    . "$smoke/UntilTrue.sh"
    grey_share() {
      shot=$(import -window $frame -format %c histogram:info:- 2>/dev/null) || return 1
      grey=$(echo "$shot" | sed -n "s/^ *\([0-9]*\):.*#808080.*/\1/p" | head -n 1)
      set -- $(xwininfo -id $frame | sed -n "s/^ *-geometry \([0-9]*\)x\([0-9]*\)+.*/\1 \2/p")
      echo $((${grey:-0} * 100 / ($1 * $2)))
    }
    until_true 20 "[ \$(grey_share) -ge 95 ]" ||
      fail "the frame shows $(grey_share) % grey: $(import -window $frame -format %c histogram:info:- 2>&1 | sort -rn | head -n 3)"
    "$close" $frame || fail "could not ask the frame to close"
    deadline=$(($(date +%s) + 60))
    while kill -0 $pid 2>/dev/null && [ $(date +%s) -lt $deadline ]; do sleep 0.2; done
    kill -0 $pid 2>/dev/null && fail "the player did not end within 60 s of the close"
    wait $pid
    echo "page of $size: a frame of $geometry showed and closed"
  done' sh "$player" "$work" "$close" "$smoke/PlayerBox.sh" "$grab" "$@"
