#!/bin/sh
# The real player stopped (SIGSTOP) for 8 s early in its start, as a laptop suspended right after
# the learner opened a title or a machine that swaps, then continued (SIGCONT): it opens its
# first page all the same (MARIVEL_EXIT_AFTER_FIRST_PAINT). A table over the moment of the stop,
# 0.02 to 0.2 s after the start, each on a display that answers as usual and on one that has
# not answered yet when the stop comes (the X server itself stopped from before the start
# until every player is stopped, as a frozen session for a moment), where the player is sure to
# be waiting on the display. The rows of each kind run side by side.
# Arguments: the player, a title. Exit 77 (skipped) without Xvfb.
command -v Xvfb >/dev/null 2>&1 || exit 77
work=$(mktemp -d /tmp/stopped-at-start-XXXXXX) || exit 1
mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime" MARIVEL_EXIT_AFTER_FIRST_PAINT=1
"$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 work=$3
  moments="0.02 0.05 0.1 0.2"
  # row NAME MOMENT: starts the player, stops it MOMENT s later for 8 s (saying so in NAME.stopped),
  # then lets it go on and waits up to 60 s for it to end; its exit status goes to NAME.status.
  row() {
    "$player" "$title" >"$work/$1.out" 2>&1 &
    pid=$!
    sleep "$2"
    kill -STOP $pid 2>/dev/null || : >"$work/$1.early"
    : >"$work/$1.stopped"
    sleep 8
    kill -CONT $pid 2>/dev/null
    for attempt in $(seq 1 300); do
      kill -0 $pid 2>/dev/null || break
      sleep 0.2
    done
    kill -KILL $pid 2>/dev/null
    wait $pid
    echo $? >"$work/$1.status"
  }
  for moment in $moments; do row "answering-$moment" "$moment" & done
  wait
  server=$OWN_X_SERVER_PID
  kill -STOP "$server"
  for moment in $moments; do row "held-$moment" "$moment" & done
  for attempt in $(seq 1 100); do
    [ $(ls "$work"/held-*.stopped 2>/dev/null | wc -l) -eq 4 ] && break
    sleep 0.1
  done
  kill -CONT "$server"
  wait
  failures=0
  for name in $(cd "$work" && ls *.status | sed "s/\.status$//"); do
    status=$(cat "$work/$name.status")
    if [ "$status" -eq 0 ] && grep -q "first paint" "$work/$name.out"; then
      if [ -e "$work/$name.early" ]; then echo "$name: first page, before the stop"; else echo "$name: first page"; fi
    else
      echo "$name: exit status $status:"
      cat "$work/$name.out"
      failures=$((failures + 1))
    fi
  done
  exit $failures' sh "$1" "$2" "$work"
result=$?
rm -rf "$work"
exit $result
