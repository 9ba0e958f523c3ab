#!/bin/sh
# The real player on the demo title under Xvfb: its frame's window, as the X server names it,
# carries the title's name alone. Arguments: the player, the title, the expected caption.
# Exit 77 (skipped) without Xvfb or xwininfo.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xwininfo >/dev/null 2>&1 || exit 77
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  "$1" "$2" & player=$!
  result=1
  for attempt in $(seq 1 120); do
    names=$(xwininfo -root -tree 2>/dev/null)
    if printf "%s\n" "$names" | grep -qF "\"$3\": ("; then result=0; break; fi
    sleep 0.5
  done
  [ $result -eq 0 ] || { echo "no window named \"$3\"; windows:"; printf "%s\n" "$names" | grep -F "$3"; }
  kill $player; wait $player
  exit $result' sh "$1" "$2" "$3"
