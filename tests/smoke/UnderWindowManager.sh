#!/bin/sh
# Usage: UnderWindowManager.sh WM COMMAND...
# Runs COMMAND with the window manager WM (openbox, icewm or fluxbox) on the X display DISPLAY
# names, once the manager manages it, and ends the manager when the command ends; exits with the
# command's status. The managers run with the settings of their Debian packages (click to focus,
# a click raises the window; icewm with its task bar and fluxbox with its toolbar, which take
# their strips off the work area; fluxbox writes them into $HOME/.fluxbox as it starts).
# Exit 77 (skipped) without the manager or xprop.
wm=$1
shift
case $wm in
  openbox) set -- openbox --sm-disable -- "$@" ;;
  icewm) set -- icewm -- "$@" ;;
  fluxbox) set -- fluxbox -- "$@" ;;
  *)
    echo "UnderWindowManager.sh: unknown window manager $wm" >&2
    exit 2
    ;;
esac
command -v "$1" >/dev/null 2>&1 || exit 77
command -v xprop >/dev/null 2>&1 || exit 77
# The manager's own command line ends at the first "--".
manager=
while [ "$1" != "--" ]; do
  manager="$manager $1"
  shift
done
shift
log=$(mktemp "${TMPDIR:-/tmp}/$wm.XXXXXX") || exit 1
# shellcheck disable=SC2086 # the manager's words are split on purpose
$manager >"$log" 2>&1 &
pid=$!
# A manager names itself on the root window once it manages the screen.
limit=$(($(date +%s) + 60))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  if ! kill -0 $pid 2>/dev/null || [ "$(date +%s)" -ge $limit ]; then
    echo "$wm did not start:"
    cat "$log"
    kill $pid 2>/dev/null
    rm -f "$log"
    exit 1
  fi
  sleep 0.2
done
"$@"
code=$?
kill $pid 2>/dev/null
wait $pid 2>/dev/null
rm -f "$log"
exit $code
