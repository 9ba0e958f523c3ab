#!/bin/sh
# The real player under Xvfb on a title whose page runs an action group that runs itself for
# ever: the page is painted all the same (a screen grab finds its colour, RGB 2E8B57).
# Arguments: the player, the title writer, the title to write, the screen grabber.
# Exit 77 (skipped) without Xvfb.
command -v Xvfb >/dev/null 2>&1 || exit 77
"$2" "$3" || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  "$1" "$2" & player=$!
  "$3" 2E8B57 400 200 40; result=$?
  kill $player; wait $player
  exit $result' sh "$1" "$3" "$4"
