#!/bin/sh
# The real player under Xvfb on kept_state_title's page (tests/tools/kept_state_title.cpp),
# ended once by SIGTERM (as at logout), once by SIGHUP (a closed terminal) and once by SIGINT
# (Ctrl+C in the terminal that started it: the signal goes to its process group, and the
# player starts with it at its default, as from an interactive shell) while the page shows:
# each time it ends as asked, and the retained variable that the page set when it showed is in
# the player's profile, as closing the window would have kept it.
# Started as a script's background job, which ignores SIGINT, the player goes on after one.
# Arguments: the player, the title writer, a work folder, the screen grabber.
# Exit 77 (skipped) without Xvfb.
command -v Xvfb >/dev/null 2>&1 || exit 77
work=$3
rm -rf "$work"
mkdir -p "$work/home" "$work/data"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$2" "$work/kept.qzt" || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 grab=$3 work=$4
  for pair in TERM:15 HUP:1 INT:2; do
    signal=${pair%:*} number=${pair#*:}
    rm -rf "$work/config"
    mkdir -p "$work/config"
    setsid env --default-signal=INT "$player" "$title" & pid=$!
    "$grab" 8B2E57 300 200 40 || { echo "SIG$signal: the page did not show"; kill $pid; exit 1; }
    # The page has shown: its show actions have run.
    sleep 1
    kill -$signal -$pid
    wait $pid; status=$?
    [ $status -eq $((128 + number)) ] || { echo "SIG$signal: the player ended with status $status"; exit 1; }
    if ! grep -rqs "halfway" "$work/config"; then
      echo "SIG$signal: the variable set on the page is not in the profile:"
      find "$work/config" -type f -exec cat {} +
      exit 1
    fi
  done
  "$player" "$title" & pid=$!
  "$grab" 8B2E57 300 200 40 || { echo "ignoring SIGINT: the page did not show"; kill $pid; exit 1; }
  kill -INT $pid
  sleep 2
  kill -0 $pid 2>/dev/null || { wait $pid; echo "started ignoring SIGINT, the player ended on one (status $?)"; exit 1; }
  kill -TERM $pid
  wait $pid
  echo "the page'"'"'s retained variable was kept at SIGTERM, SIGHUP and SIGINT"' sh "$1" "$work/kept.qzt" "$4" "$3"
