#!/bin/sh
# The real player on the demo title under Xvfb, on a machine without a sound server or a sound
# card: it opens the title, sets up the page's sounds, and prints nothing on stderr. Arguments:
# the player, the title. Exit 77 (skipped) without Xvfb or xwininfo, or on a machine with a
# sound card, where the sound goes to the card.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xwininfo >/dev/null 2>&1 || exit 77
ls /dev/snd/pcmC*D*p >/dev/null 2>&1 && exit 77
home=$(mktemp -d /tmp/player-quiet-XXXXXX) || exit 1
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
errors="$home/stderr.txt"
env -u PULSE_SERVER -u PULSE_RUNTIME_PATH HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_RUNTIME_DIR="$home/runtime" "$(dirname "$0")/OwnXServer.sh" sh -c '
  "$1" "$2" 2>"$3" & player=$!
  result=1
  for attempt in $(seq 1 120); do
    if xwininfo -root -tree 2>/dev/null | grep -qF "\"Marivel demo\": ("; then result=0; break; fi
    sleep 0.5
  done
  # The page has made its media players by now; give their pipelines time to start.
  sleep 3
  kill $player; wait $player
  exit $result' sh "$1" "$2" "$errors"
result=$?
if [ $result -ne 0 ]; then
  echo "the player showed no window"
elif [ -s "$errors" ]; then
  echo "the player printed on stderr:"
  cat "$errors"
  result=1
fi
rm -rf "$home"
exit $result
