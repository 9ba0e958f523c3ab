#!/bin/sh
# The real player under Xvfb, without a window manager, on kept_state_title's page with a
# background picture that cannot be read (tests/tools/kept_state_title.cpp, --garbage-background):
# its message box shows while the first page is built, before the frame.
# - The box answered, the page shows and sets its retained variable; SIGTERM ends the player,
#   and the variable is in the profile.
# - Started again, the player is sent SIGTERM, once more SIGHUP (as at logout, or when its
#   terminal closes) and once more SIGINT (Ctrl+C: to its process group, started with the signal
#   at its default as from an interactive shell), while that box shows: each time it ends as
#   asked (status 128 + the signal's number) instead of going on once the box has closed, and
#   the profile still holds the variable.
# Arguments: the player, the title writer, a work folder, the screen grabber.
# Exit 77 (skipped) without Xvfb, xwininfo or xdotool.
for tool in Xvfb xwininfo xdotool; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
work=$3
rm -rf "$work"
mkdir -p "$work/home" "$work/data" "$work/config"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$2" "$work/kept.qzt" --garbage-background || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 grab=$3 work=$4 box_tool=$5
  program=$(basename "$player")
  # Waits, at most $1 seconds, for the box; prints its id.
  await_box() {
    deadline=$(($(date +%s) + $1))
    while [ $(date +%s) -lt $deadline ]; do
      kill -0 $pid 2>/dev/null || return 1
      box=$("$box_tool" "$program" "Kept state")
      [ -n "$box" ] && { echo $box; return 0; }
      sleep 0.2
    done
    return 1
  }
  # Waits, at most $1 seconds, for the player to end; its status is in $status.
  await_end() {
    deadline=$(($(date +%s) + $1))
    while kill -0 $pid 2>/dev/null && [ $(date +%s) -lt $deadline ]; do sleep 0.2; done
    kill -0 $pid 2>/dev/null && return 1
    wait $pid; status=$?
    return 0
  }
  fail() { echo "FAIL: $*"; kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null; exit 1; }

  "$player" "$title" & pid=$!
  await_box 60 >/dev/null || fail "no message box for the picture that cannot be read"
  # Answered (a click that came before the box took input is repeated) until the page shows.
  answered=1
  for attempt in 1 2 3 4 5 6; do
    "$box_tool" --click "$program" "Kept state" >/dev/null
    "$grab" 8B2E57 300 200 10 >/dev/null && { answered=0; break; }
  done
  [ $answered -eq 0 ] || fail "the page did not show once its box was answered"
  kill -TERM $pid
  await_end 60 || fail "the player did not end within 60 s of SIGTERM on its page"
  [ $status -eq 143 ] || fail "SIGTERM on the page: the player ended with status $status"
  grep -rqs "halfway" "$work/config" || fail "the variable set on the page is not in the profile"

  for pair in TERM:15 HUP:1 INT:2; do
    signal=${pair%:*} number=${pair#*:}
    setsid env --default-signal=INT "$player" "$title" & pid=$!
    await_box 60 >/dev/null || fail "SIG$signal: no message box while the first page is built"
    kill -$signal -$pid
    await_end 60 || fail "SIG$signal while the first page'"'"'s box shows: the player went on"
    [ $status -eq $((128 + number)) ] || fail "SIG$signal: the player ended with status $status"
    grep -rqs "halfway" "$work/config" || fail "SIG$signal: the variable kept before is gone from the profile"
  done
  echo "SIGTERM, SIGHUP and SIGINT end the player while its first page'"'"'s box shows, the kept state intact"' \
  sh "$1" "$work/kept.qzt" "$4" "$work" "$(dirname "$0")/PlayerBox.sh"
