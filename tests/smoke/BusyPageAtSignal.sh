#!/bin/sh
# The real player under Xvfb, busy for good once kept_state_title's page shows, as on a page
# that costs minutes (MARIVEL_BUSY_AFTER_FIRST_PAINT): its main thread never gets back to the
# event loop. Sent SIGTERM, SIGHUP and SIGINT (Ctrl+C, to its process group) in turn, it ends
# each time within 10 s with 128 + the signal's number, and the state saved by an earlier run
# (the retained variable that the page sets, kept in the profile when that run ended on
# SIGTERM) is still there whole.
# Arguments: the player, the title writer, a work folder, the screen grabber.
# Exit 77 (skipped) without Xvfb.
command -v Xvfb >/dev/null 2>&1 || exit 77
work=$3
rm -rf "$work"
mkdir -p "$work/home" "$work/data" "$work/config"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$2" "$work/kept.qzt" || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 work=$2 grab=$3
  "$player" "$work/kept.qzt" & pid=$!
  "$grab" 8B2E57 300 200 40 || { echo "the page did not show"; kill $pid; exit 1; }
  sleep 1
  kill -TERM $pid
  wait $pid
  grep -rqs "halfway" "$work/config" || { echo "the first run kept no state"; exit 1; }
  saved=$(find "$work/config" -type f -exec cat {} +)
  failures=0
  for pair in TERM:15 HUP:1 INT:2; do
    signal=${pair%:*} number=${pair#*:}
    MARIVEL_BUSY_AFTER_FIRST_PAINT=1 setsid env --default-signal=INT "$player" "$work/kept.qzt" 2>"$work/stderr" &
    pid=$!
    if ! "$grab" 8B2E57 300 200 40 || ! kill -0 $pid 2>/dev/null; then
      echo "SIG$signal: the page did not show, or the player ended:"
      cat "$work/stderr"
      kill -KILL $pid 2>/dev/null
      wait $pid
      failures=$((failures + 1))
      continue
    fi
    sleep 1
    start=$(date +%s%N)
    if [ $signal = INT ]; then kill -INT -$pid; else kill -$signal $pid; fi
    for attempt in $(seq 1 100); do
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    ended=$(date +%s%N)
    if kill -0 $pid 2>/dev/null; then
      echo "SIG$signal: the busy player still ran 10 s after the signal"
      kill -KILL $pid
      failures=$((failures + 1))
    fi
    wait $pid
    status=$?
    if [ $status -ne $((128 + number)) ]; then
      echo "SIG$signal: the player ended with status $status"
      cat "$work/stderr"
      failures=$((failures + 1))
    fi
    if [ "$(find "$work/config" -type f -exec cat {} +)" != "$saved" ]; then
      echo "SIG$signal: the saved state changed:"
      find "$work/config" -type f -exec cat {} +
      failures=$((failures + 1))
    fi
    echo "SIG$signal: ended $(( (ended - start) / 1000000 )) ms after the signal, status $status"
  done
  exit $failures' sh "$1" "$work" "$4"
