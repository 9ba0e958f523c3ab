#!/bin/sh
# The offline-submission helper started on a real X server, as from its desktop shortcut: its
# outcome shows in a message box captioned "Submit Results", which Return closes, and the
# helper then ends with its status (0: nothing waits in the empty folder). Arguments: the
# helper, an empty folder. Exit 77 (skipped) without Xvfb or xdotool.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  unset QT_QPA_PLATFORM
  "$1" "/TITLE=Course" "/DIR=$2" & helper=$!
  window=""
  for attempt in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --name "^Submit Results\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.5
  done
  if [ -z "$window" ]; then echo "no window named \"Submit Results\""; kill $helper; wait $helper; exit 1; fi
  xdotool windowfocus --sync "$window" key Return
  for attempt in $(seq 1 120); do kill -0 $helper 2>/dev/null || break; sleep 0.25; done
  if kill -0 $helper 2>/dev/null; then echo "Return did not close the box"; kill $helper; wait $helper; exit 1; fi
  wait $helper' sh "$1" "$2"
