#!/bin/sh
# The real player under Xvfb with a window manager (openbox, icewm or fluxbox), on a title whose
# page is far taller than the screen (785 x 3000, tests/tools/page_size_title.cpp): the frame,
# with the caption and border the manager draws around it, starts centred in the work area
# (within a pixel), and a request for
# 1270 x 1000, as another program or a tiling tool sends it, leaves the frame, with the caption
# and border the manager draws around it, within the work area (_NET_WORKAREA, which icewm's task
# bar makes smaller than the screen), and the largest size the player tells the manager
# (WM_NORMAL_HINTS) no larger than the work area either.
# Arguments: the window manager, the player, the title writer, a work folder.
# Exit 77 (skipped) without Xvfb, the manager, xprop, xwininfo or xdotool.
for tool in Xvfb "$1" xprop xwininfo xdotool; do
  command -v "$tool" >/dev/null 2>&1 || exit 77
done
wm=$1 player=$2 writer=$3 work=$4
smoke=$(cd "$(dirname "$0")" && pwd)
. "$smoke/FreshHome.sh"
fresh_home "$work"
"$writer" "$work/title.qzt" 785 3000 || { echo "could not write the title"; exit 1; }
exec "$smoke/OwnXServer.sh" "$smoke/UnderWindowManager.sh" "$wm" env smoke="$smoke" sh -c '
  wm=$1 player=$2 title=$3 pid=""
  fail() {
    [ -z "$pid" ] || kill -0 $pid 2>/dev/null && echo "FAIL: $*" || echo "FAIL: $* (the player has ended)"
    [ -z "$pid" ] || { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }
    exit 1
  }
  . "$smoke/UntilTrue.sh"
  field() { xwininfo -id $main | sed -n "s/^ *$1: *//p"; }
  numbers() { sed "s/^[^=]*= *//; s/,/ /g"; }
  # The work area of the first desktop: left top width height. A manager tells it once it
  # manages the screen, and icewm and fluxbox take the strip of their panel off it once the panel
  # shows: the player starts after that.
  work_area_told() {
    set -- $(xprop -root _NET_WORKAREA | numbers)
    [ $# -ge 4 ] && { [ "$wm" = openbox ] || [ $4 -lt $(xwininfo -root | sed -n "s/^ *Height: *//p") ]; }
  }
  until_true 30 work_area_told || fail "the window manager told no work area: $(xprop -root _NET_WORKAREA)"
  set -- $(xprop -root _NET_WORKAREA | numbers)
  wl=$1 wt=$2 ww=$3 wh=$4
  "$player" "$title" & pid=$!
  main=""
  until_true 120 "kill -0 $pid && main=\$(xdotool search --onlyvisible --name \"^Page size\\\$\" | head -n 1) && [ -n \"\$main\" ]" ||
    fail "the main frame did not show within 120 s"
  until_true 30 "xprop -id $main _NET_FRAME_EXTENTS | grep -q =" || fail "the window manager did not frame the player"
  # The frame with its caption and border, on the screen: left top right bottom.
  outer() {
    set -- $(xprop -id $main _NET_FRAME_EXTENTS | numbers)
    echo $(($(field "Absolute upper-left X") - $1)) $(($(field "Absolute upper-left Y") - $3)) \
      $(($(field "Absolute upper-left X") + $(field Width) + $2)) $(($(field "Absolute upper-left Y") + $(field Height) + $4))
  }
  within() {
    set -- $(outer)
    [ $1 -ge $wl ] && [ $2 -ge $wt ] && [ $3 -le $((wl + ww)) ] && [ $4 -le $((wt + wh)) ]
  }
  # The largest size told, with the caption and border, no larger than the work area.
  hint_within() {
    set -- $(xprop -id $main WM_NORMAL_HINTS | sed -n "s/.*program specified maximum size: \([0-9]*\) by \([0-9]*\)\$/\1 \2/p") \
      $(xprop -id $main _NET_FRAME_EXTENTS | numbers)
    [ $# -eq 6 ] && [ $(($1 + $3 + $4)) -le $ww ] && [ $(($2 + $5 + $6)) -le $wh ]
  }
  seen() { echo "frame $(field Width) x $(field Height) at $(outer) (left top right bottom) in the work area $wl $wt $ww x $wh; $(xprop -id $main WM_NORMAL_HINTS | grep maximum)"; }
  echo "at the start: $(seen)"
  within || fail "the frame did not start within the work area: $(seen)"
  centred() {
    set -- $(outer)
    gap() { [ $1 -le $(($2 + 1)) ] && [ $2 -le $(($1 + 1)) ]; }
    gap $(($1 - wl)) $((wl + ww - $3)) && gap $(($2 - wt)) $((wt + wh - $4))
  }
  # A manager that tells the border only once it has framed the window sees the frame centred
  # again then.
  until_true 10 centred || fail "the frame did not start centred in the work area: $(seen)"
  before="$(field Width) $(field Height)"
  xdotool windowsize $main 1270 1000
  # The manager deals with the request and the player with what it granted: a frame past the
  # work area is fitted back. The frame is looked at once it has taken another size (a manager
  # that keeps to the largest size told may leave it as it was) and has kept its size and place
  # for a second. (A move sent after the request, to show when the manager had dealt with it,
  # could itself take a frame that had come to rest at the edge of the work area past it.)
  until_true 10 "[ \"\$(field Width) \$(field Height)\" != \"$before\" ]"
  settled() {
    settled_was=$(seen)
    sleep 1
    [ "$(seen)" = "$settled_was" ]
  }
  until_true 60 settled || fail "the frame did not come to rest after a request for 1270 x 1000: $(seen)"
  within && hint_within || fail "after a request for 1270 x 1000: $(seen)"
  echo "after a request for 1270 x 1000: $(seen)"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  exit 0' sh "$wm" "$player" "$work/title.qzt"
