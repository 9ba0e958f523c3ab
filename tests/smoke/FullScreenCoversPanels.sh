#!/bin/sh
# The real player under Xvfb with a window manager (openbox, icewm or fluxbox, the last two with
# a panel along an edge of the screen), on a title that runs full screen
# (tests/tools/owned_windows_title.cpp, "page full-screen": a page of RGB C08040 on the title's
# surround of RGB 80C040): the full-screen window tells the window manager it is full screen
# (_NET_WM_STATE_FULLSCREEN), lies at (0, 0) with the screen's size, and the screen's top and
# bottom rows show the title's surround from edge to edge, not a panel.
# Arguments: the window manager, the player, the title writer, the screen grabber, a work folder.
# Exit 77 (skipped) without Xvfb, the manager, xprop, xwininfo, xdotool or import (ImageMagick).
wm=$1 player=$2 writer=$3 grab=$4 work=$5
for tool in Xvfb "$wm" xprop xwininfo xdotool import; do
  command -v "$tool" >/dev/null 2>&1 || exit 77
done
smoke=$(cd "$(dirname "$0")" && pwd)
. "$smoke/FreshHome.sh"
fresh_home "$work"
"$writer" "$work/title.qzt" page full-screen || { echo "could not write the title"; exit 1; }
exec "$smoke/OwnXServer.sh" "$smoke/UnderWindowManager.sh" "$wm" env smoke="$smoke" sh -c '
  wm=$1 player=$2 title=$3 grab=$4 pid=""
  . "$smoke/UntilTrue.sh"
  field() { xwininfo -id $full | sed -n "s/^ *$1: *//p"; }
  place() { echo "$(field Width) x $(field Height) at $(field "Absolute upper-left X"),$(field "Absolute upper-left Y")"; }
  # The colours of one row of the screen, most frequent first.
  row() { import -window root -crop "$(field Width)x1+0+$1" -depth 8 -format %c histogram:info:- 2>/dev/null | sort -rn; }
  surround() { [ "$(row $1 | wc -l)" -eq 1 ] && row $1 | grep -q "srgb(128,192,64)"; }
  failures=0
  fail() {
    echo "FAIL ($wm): $*"
    failures=$((failures + 1))
  }
  end() {
    kill -0 $pid 2>/dev/null || { echo "(the player has ended)"; failures=$((failures + 1)); }
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    exit $failures
  }
  "$player" "$title" & pid=$!
  full=""
  until_true 120 "kill -0 $pid && full=\$(xdotool search --onlyvisible --name \"^Owned windows\\\$\" | head -n 1) && [ -n \"\$full\" ]" ||
    { fail "the full-screen window did not show within 120 s"; end; }
  set -- $(xwininfo -root | sed -n "s/^ *Width: *//p; s/^ *Height: *//p")
  bottom=$(($2 - 1))
  # The page shows first; its surround follows within the same paint.
  "$grab" C08040 300 300 60 >/dev/null || fail "the page did not show"
  until_true 30 "surround 0 && surround $bottom" ||
    fail "the top row shows $(row 0 | head -n 3 | tr -s " " | tr "\n" ";") the bottom row $(row $bottom | head -n 3 | tr -s " " | tr "\n" ";") not only the surround 80C040"
  until_true 10 "xprop -id $full _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" ||
    fail "the full-screen window is not marked full screen: $(xprop -id $full _NET_WM_STATE)"
  until_true 10 "[ \"\$(place)\" = \"$1 x $2 at 0,0\" ]" || fail "the full-screen window lies $(place), not over the $1 x $2 screen"
  [ $failures -eq 0 ] && echo "$wm: the full-screen window is marked full screen, lies $(place) and its surround fills the top and bottom rows"
  end' sh "$wm" "$player" "$work/title.qzt" "$grab"
