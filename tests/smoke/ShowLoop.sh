#!/bin/sh
# The real player under Xvfb on a title whose two pages' show actions go to each other
# (show_loop_title): the pages change for as long as the title runs, and the player stays
# responsive all the same. It is started twice; each time the page is painted (a screen grab
# finds its colour, RGB 2E8B57), then a click on the page is taken (the title's click action
# ends the player), or a request to close from the window system (close_window) ends it. Each
# end is waited for 20 s at most.
# Arguments: the player, the title writer, the title to write, the screen grabber, close_window.
# Exit 77 (skipped) without Xvfb or xdotool.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
"$2" "$3" || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 grab=$3 close=$4
  # Whether the process ends within 20 s.
  ends() {
    for attempt in $(seq 1 200); do
      kill -0 $1 2>/dev/null || return 0
      sleep 0.1
    done
    return 1
  }
  for way in click close; do
    "$player" "$title" & pid=$!
    fail() { echo "FAIL ($way): $*"; kill $pid 2>/dev/null; wait $pid; exit 1; }
    "$grab" 2E8B57 400 200 40 || fail "the page was not painted"
    frame=$(xdotool search --onlyvisible --name "^Show loop\$" | head -n 1)
    [ -n "$frame" ] || fail "no window named \"Show loop\""
    if [ $way = click ]; then
      xdotool mousemove --window $frame 400 300 click 1
    else
      "$close" $frame || fail "could not ask the window to close"
    fi
    ends $pid || fail "the player did not end"
    wait $pid
  done
  exit 0' sh "$1" "$3" "$4" "$5"
