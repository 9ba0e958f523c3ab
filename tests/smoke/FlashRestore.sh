#!/bin/sh
# The real player under Xvfb and a window manager (openbox or icewm) on flash_restore_title's
# page (tests/tools/flash_restore_title.cpp), whose movie shows one colour a frame: its first
# movie starts on two cores kept busy, which makes that start slow; once the movie plays, the
# cores are let go, and the window is minimised and shown again, twice (by activating it, then
# by mapping it): the movie goes on at once, its frame changing twice within 0.5 s of the
# window showing again (flash_restore_watch). The movie runs while the window is minimised:
# before, once shown again it stood still for about as long as its start had taken.
# Arguments: the window manager, the player, the title writer, the folder to write the title
# into, the watcher, the screen grabber. Exit 77 (skipped) without Xvfb, xdotool or the manager.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
smoke=$(dirname "$0")
wm=$1
shift
# The first two cores this test may use (all there are on CI), for the player and the busy loops.
pin=
if command -v taskset >/dev/null 2>&1; then
  cores=$(taskset -pc $$ | sed 's/.*: *//' | awk -F, '{
    for (i = 1; i <= NF && n < 2; ++i) {
      split($i, range, "-")
      low = range[1] + 0
      high = range[2] == "" ? low : range[2] + 0
      for (core = low; core <= high && n < 2; ++core) printf "%s%d", n++ ? "," : "", core
    }
  }')
  [ -n "$cores" ] && pin="taskset -c $cores"
fi
exec "$smoke/OwnXServer.sh" "$smoke/UnderWindowManager.sh" "$wm" sh -c '
  player=$1 writer=$2 folder=$3 watch=$4 grab=$5 pin=$6
  out=$("$writer" "$folder") || exit 1
  title=$(printf "%s\n" "$out" | sed -n 1p)
  colours=$(printf "%s\n" "$out" | sed -n 2p)
  set -- $colours
  first=$2 second=$3
  busy=
  for loop in 1 2 3 4; do
    $pin sh -c "while :; do :; done" & busy="$busy $!"
  done
  $pin "$player" "$title" 2>"$folder/player.err" & pid=$!
  # The movie plays: its first frames one after the other (the runtime starts cold, tens of
  # seconds under the sanitizers on busy cores).
  "$grab" "$first" 300 200 480 >/dev/null && "$grab" "$second" 300 200 60 >/dev/null
  started=$?
  kill $busy
  if [ $started != 0 ]; then
    echo "the movie did not play"
    kill $pid
    cat "$folder/player.err"
    exit 1
  fi
  window=$(xdotool search --onlyvisible --classname marivel-player | head -1)
  failed=0
  for show in windowactivate windowmap; do
    report=$("$watch" 120 "xdotool windowminimize $window" "xdotool $show $window" $colours)
    code=$?
    echo "$show: $report"
    # The times of the second and third frames seen once the window showed again.
    late=$(printf "%s\n" "$report" | sed -n "s/.*frames=//p" | tr "," "\n" | sed -n "2,3s/.*@//p" |
           awk "\$1 > 500" | head -1)
    if [ $code != 0 ] || [ -n "$late" ]; then
      echo "$show: the movie did not go on within 0.5 s of the window showing again"
      failed=1
    fi
  done
  kill $pid
  wait $pid
  exit $failed' sh "$@" "$pin"
