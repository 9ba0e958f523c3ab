#!/bin/sh
# A program of ours under Xvfb, on a machine without a sound server or a sound card, prints
# nothing on stderr: it shows its window, sets up what it shows (the player's page makes its
# media players, whose pipelines get a few seconds to start), and says nothing. With
# --without-runtime-folder it starts without XDG_RUNTIME_DIR, as root in a container or some
# ssh sessions do (the folder it then takes lies in a temporary folder of this test's own).
# Arguments: [--without-runtime-folder] WINDOW-NAME PROGRAM [ARGUMENT...]. Exit 77 (skipped)
# without Xvfb or xwininfo, or on a machine with a sound card, where the sound goes to the card.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xwininfo >/dev/null 2>&1 || exit 77
ls /dev/snd/pcmC*D*p >/dev/null 2>&1 && exit 77
runtime=set
if [ "$1" = --without-runtime-folder ]; then
  runtime=unset
  shift
fi
window=$1
shift
home=$(mktemp -d "${TMPDIR:-/tmp}/starts-quietly-XXXXXX") || exit 1
mkdir -p "$home/runtime" "$home/tmp" && chmod 700 "$home/runtime"
errors="$home/stderr.txt"
if [ $runtime = set ]; then
  set -- env XDG_RUNTIME_DIR="$home/runtime" "$@"
else
  set -- env -u XDG_RUNTIME_DIR TMPDIR="$home/tmp" "$@"
fi
env -u PULSE_SERVER -u PULSE_RUNTIME_PATH HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  "$(dirname "$0")/OwnXServer.sh" sh -c '
  errors=$1 window=$2
  shift 2
  "$@" 2>"$errors" & program=$!
  result=1
  for attempt in $(seq 1 120); do
    if xwininfo -root -tree 2>/dev/null | grep -qF "\"$window\": ("; then result=0; break; fi
    sleep 0.5
  done
  sleep 3
  kill $program; wait $program
  exit $result' sh "$errors" "$window" "$@"
result=$?
if [ $result -ne 0 ]; then
  echo "no window named \"$window\" showed"
elif [ -s "$errors" ]; then
  echo "the program printed on stderr:"
  cat "$errors"
  result=1
fi
rm -rf "$home"
exit $result
