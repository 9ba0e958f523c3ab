#!/bin/sh
# The real player under Xvfb with a window manager (openbox), on a title of 785 x 600 pages
# (tests/tools/owned_windows_title.cpp): the main frame tells the desktop its largest size,
# the page with its edges (789 x 604, WM_NORMAL_HINTS), and its smallest width, the desktop's
# smallest (112); a request for 1270 x 1000, as a
# learner's drag of the border makes, leaves it at its largest size. A move requested after it
# shows when the window manager has dealt with both. The feedback window (a new-window frame for
# a 300 x 200 page, opened by a click on the question's True button) does the same: 304 x 204 at
# most, and a request for 40 x 150 leaves it at its smallest width.
# Arguments: the player, the title writer, a work folder.
# Exit 77 (skipped) without Xvfb, openbox, xprop, xwininfo or xdotool.
for tool in Xvfb openbox xprop xwininfo xdotool; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
player=$1 writer=$2 work=$3
smoke=$(cd "$(dirname "$0")" && pwd)
. "$smoke/FreshHome.sh"
fresh_home "$work"
"$writer" "$work/title.qzt" feedback || { echo "could not write the title"; exit 1; }
exec "$smoke/OwnXServer.sh" "$smoke/UnderOpenbox.sh" env smoke="$smoke" sh -c '
  player=$1 title=$2 work=$3 pid=""
  fail() {
    echo "FAIL: $*"
    kill -0 $pid 2>/dev/null || echo "(the player has ended)"
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    exit 1
  }
  . "$smoke/UntilTrue.sh"
  field() { xwininfo -id ${2:-$main} | sed -n "s/^ *$1: *//p"; }
  # Asks for a size and waits until the window manager has dealt with it: a move after it shows.
  request() {
    xdotool windowsize $1 $2 $3
    x=$(field "Absolute upper-left X" $1)
    xdotool windowmove $1 $((x + 7)) 50
    until_true 60 "[ \$(field \"Absolute upper-left X\" $1) != $x ]" || fail "the window manager did not move $1"
  }
  limits() {
    hints=$(xprop -id $1 WM_NORMAL_HINTS)
    echo "$hints" | grep -q "program specified maximum size: $2 by $3\$" || fail "$4 tells no largest size of $2 x $3: $hints"
    echo "$hints" | grep -q "program specified minimum size: $5 by " || fail "$4 tells no smallest width of $5: $hints"
  }

  "$player" "$title" & pid=$!
  main=""
  until_true 120 "kill -0 $pid && main=\$(xdotool search --onlyvisible --name \"^Owned windows\\\$\" | head -n 1) && [ -n \"\$main\" ]" ||
    fail "the main frame did not show within 120 s"
  until_true 60 "[ \$(field Width) = 789 ] && [ \$(field Height) = 604 ]" ||
    fail "the frame is $(field Width) x $(field Height), not fitted to the page"
  limits $main 789 604 "the frame" 112
  request $main 1270 1000
  [ $(field Width) = 789 ] && [ $(field Height) = 604 ] ||
    fail "a request for 1270 x 1000 made the frame $(field Width) x $(field Height)"
  echo "the frame tells its largest size, 789 x 604, and its smallest width, 112, and keeps to them"

  # The question page lies at the client'"'"'s edge (2, 2); its True button at 40, 40.
  feedback=""
  until_true 60 "xdotool mousemove \$((\$(field \"Absolute upper-left X\") + 50)) \$((\$(field \"Absolute upper-left Y\") + 54)) click 1 &&
    feedback=\$(xdotool search --onlyvisible --name \"^Feedback\\\$\" | head -n 1) && [ -n \"\$feedback\" ]" ||
    fail "the feedback window did not show within 60 s"
  until_true 60 "[ \$(field Width $feedback) = 304 ] && [ \$(field Height $feedback) = 204 ]" ||
    fail "the feedback window is $(field Width $feedback) x $(field Height $feedback), not fitted to its page"
  limits $feedback 304 204 "the feedback window" 112
  request $feedback 1000 800
  [ $(field Width $feedback) = 304 ] && [ $(field Height $feedback) = 204 ] ||
    fail "a request for 1000 x 800 made the feedback window $(field Width $feedback) x $(field Height $feedback)"
  request $feedback 40 150
  [ $(field Width $feedback) = 112 ] && [ $(field Height $feedback) = 150 ] ||
    fail "a request for 40 x 150 made the feedback window $(field Width $feedback) x $(field Height $feedback), not 112 x 150"
  echo "the feedback window tells its largest size, 304 x 204, and its smallest width, 112, and keeps to them"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  exit 0' sh "$player" "$work/title.qzt" "$work"
