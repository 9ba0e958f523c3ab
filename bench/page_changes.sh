#!/bin/bash
# The processor time of the demo title's page changes in the live player: the menu bar's
# Pictures, Your name, Quiz and Welcome in turn, each page reached with its page transition
# and its objects' show transitions. Run it under an X server, with one or more players
# (builds to compare), which take turns round by round:
#
#   tests/smoke/OwnXServer.sh bench/page_changes.sh [-n ROUNDS] TITLE PLAYER...
#
# Each change is timed from the click over WAIT seconds (8 by default, set WAIT to change it;
# long enough for the transitions on a busy machine), and the page is then timed idle over as
# long again (its animations); "net" is the first less the second. Times are the process's
# user and system time from /proc (in hundredths of a second).
set -eu
rounds=3
if [ "${1:-}" = "-n" ]; then rounds=$2; shift 2; fi
title=$(realpath "$1"); shift
wait_s=${WAIT:-8}
command -v xdotool >/dev/null || { echo "page_changes.sh: needs xdotool" >&2; exit 2; }
home=$(mktemp -d /tmp/page-changes-XXXXXX)
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home
# The menu bar's items, from the top-left corner of the page window's frame.
declare -A item=([Welcome]="59 66" [Pictures]="129 66" ["Your name"]="204 66" [Quiz]="270 66")
order=(Pictures "Your name" Quiz Welcome)

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Starts the player, waits for its window, and prints the frame's position.
start() {
  "$1" "$title" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1200); do
    window=$(xdotool search --all --pid "$pid" --name . 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 3  # settled: fonts and media set up
  eval "$(xdotool getwindowgeometry --shell "$window")"
  origin_x=$X origin_y=$Y
}

declare -A total
for player in "$@"; do start "$player"; kill "$pid"; wait "$pid" 2>/dev/null || true; done  # warm the caches
for round in $(seq "$rounds"); do
  for player in "$@"; do
    start "$player"
    line="round $round $player:"
    for page in "${order[@]}"; do
      read -r dx dy <<<"${item[$page]}"
      xdotool mousemove $((origin_x + dx)) $((origin_y + dy))
      sleep 0.5
      before=$(cpu "$pid")
      xdotool click 1
      sleep "$wait_s"
      changed=$(cpu "$pid")
      sleep "$wait_s"
      idle=$(cpu "$pid")
      net=$(( (changed - before) - (idle - changed) ))
      line+=" $page $((changed - before))/net $net;"
    done
    echo "$line"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
done
rm -rf "$home"
