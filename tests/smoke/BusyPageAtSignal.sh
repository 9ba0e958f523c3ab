#!/bin/sh
# The real player under Xvfb, busy for good on its first page: the page's background picture
# (kept_state_title --garbage-background) is a FIFO that nobody writes, as a file on a share that
# stopped answering, so the main thread never gets back to its event loop. Sent SIGTERM, SIGHUP
# and SIGINT (Ctrl+C, to its process group) in turn, it ends each time within 10 s with
# 128 + the signal's number, and the state saved by an earlier run (the retained variable that
# kept_state_title's page sets, kept in the profile when that run ended) is still there whole.
# Arguments: the player, the title writer, a work folder, the screen grabber.
# Exit 77 (skipped) without Xvfb.
command -v Xvfb >/dev/null 2>&1 || exit 77
work=$3
rm -rf "$work"
mkdir -p "$work/home" "$work/data" "$work/config" "$work/plain" "$work/busy"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$2" "$work/plain/kept.qzt" || exit 1
"$2" "$work/busy/kept.qzt" --garbage-background || exit 1
rm -f "$work/busy/garbage.gif"
mkfifo "$work/busy/garbage.gif" || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 work=$2 grab=$3
  "$player" "$work/plain/kept.qzt" & pid=$!
  "$grab" 8B2E57 300 200 40 || { echo "the plain page did not show"; kill $pid; exit 1; }
  sleep 1
  kill -TERM $pid
  wait $pid
  grep -rqs "halfway" "$work/config" || { echo "the plain run kept no state"; exit 1; }
  saved=$(find "$work/config" -type f -exec cat {} +)
  failures=0
  for pair in TERM:15 HUP:1 INT:2; do
    signal=${pair%:*} number=${pair#*:}
    setsid env --default-signal=INT "$player" "$work/busy/kept.qzt" 2>"$work/stderr" & pid=$!
    sleep 2
    if ! kill -0 $pid 2>/dev/null; then
      wait $pid
      echo "SIG$signal: the player ended before the signal (status $?):"
      cat "$work/stderr"
      failures=$((failures + 1))
      continue
    fi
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
