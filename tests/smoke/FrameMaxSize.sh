#!/bin/sh
# The real player under Xvfb with a window manager (openbox), on a title of 785 x 600 pages
# (tests/tools/owned_windows_title.cpp): the main frame tells the desktop its largest size,
# the page with its edges (789 x 604, WM_NORMAL_HINTS), and a request for 1270 x 1000, as a
# learner's drag of the border makes, leaves it at that size. A move requested after it shows
# when the window manager has dealt with both.
# Arguments: the player, the title writer, a work folder.
# Exit 77 (skipped) without Xvfb, openbox, xprop, xwininfo or xdotool.
for tool in Xvfb openbox xprop xwininfo xdotool; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
player=$1 writer=$2 work=$3
rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
"$writer" "$work/title.qzt" feedback || { echo "could not write the title"; exit 1; }
smoke=$(cd "$(dirname "$0")" && pwd)
exec "$smoke/OwnXServer.sh" "$smoke/UnderOpenbox.sh" env smoke="$smoke" sh -c '
  player=$1 title=$2 work=$3 pid=""
  fail() {
    echo "FAIL: $*"
    kill -0 $pid 2>/dev/null || echo "(the player has ended)"
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    exit 1
  }
  . "$smoke/UntilTrue.sh"
  field() { xwininfo -id $main | sed -n "s/^ *$1: *//p"; }

  "$player" "$title" & pid=$!
  main=""
  until_true 120 "kill -0 $pid && main=\$(xdotool search --onlyvisible --name \"^Owned windows\\\$\" | head -n 1) && [ -n \"\$main\" ]" ||
    fail "the main frame did not show within 120 s"
  until_true 60 "[ \$(field Width) = 789 ] && [ \$(field Height) = 604 ]" ||
    fail "the frame is $(field Width) x $(field Height), not fitted to the page"
  hints=$(xprop -id $main WM_NORMAL_HINTS)
  echo "$hints" | grep -q "program specified maximum size: 789 by 604" ||
    fail "the frame tells no largest size of 789 x 604: $hints"
  xdotool windowsize $main 1270 1000
  x=$(field "Absolute upper-left X")
  xdotool windowmove $main $((x + 7)) 50
  until_true 60 "[ \$(field \"Absolute upper-left X\") != $x ]" || fail "the window manager did not move the frame"
  [ $(field Width) = 789 ] && [ $(field Height) = 604 ] ||
    fail "a request for 1270 x 1000 made the frame $(field Width) x $(field Height)"
  echo "the frame tells its largest size, 789 x 604, and keeps to it"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  exit 0' sh "$player" "$work/title.qzt" "$work"
