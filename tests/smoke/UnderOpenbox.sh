#!/bin/sh
# Runs a command with the openbox window manager on the X display DISPLAY names, once openbox
# manages it, and ends openbox when the command ends; exits with the command's status. Its
# settings are those of the Debian package (click to focus, a click raises the window).
# Exit 77 (skipped) without openbox or xprop.
command -v openbox >/dev/null 2>&1 || exit 77
command -v xprop >/dev/null 2>&1 || exit 77
log=$(mktemp "${TMPDIR:-/tmp}/openbox.XXXXXX") || exit 1
openbox --sm-disable >"$log" 2>&1 &
wm=$!
# openbox names itself on the root window once it manages the screen.
limit=$(($(date +%s) + 60))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  if ! kill -0 $wm 2>/dev/null || [ $(date +%s) -ge $limit ]; then
    echo "openbox did not start:"
    cat "$log"
    kill $wm 2>/dev/null
    rm -f "$log"
    exit 1
  fi
  sleep 0.2
done
"$@"
code=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
rm -f "$log"
exit $code
