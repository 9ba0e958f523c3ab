#!/bin/sh
# The real player under Xvfb on flash_continuity_title's pages (tests/tools/flash_continuity_title.cpp),
# a key apart, most with a colour-coded movie that plays (one colour a frame): opaque into
# transparent with the same file in the same place, window into transparent, opaque into opaque
# with another file elsewhere, transparent into a page without a movie and back into the same
# movie, and a dissolve into a transparent movie page. Each movie page is watched
# (flash_movie_watch) from the moment it shows until its movie has played on past its first
# frame: no grab shows a frame or the stage of the movie before, a later frame of its own movie
# before its first (of an earlier showing), nor its stage colour on a transparent control. Each
# page is left once its movie has played a few frames, so that the view it leaves holds a later
# frame.
# Arguments: the player, the title writer, the folder to write the title into, the watcher, the
# screen grabber, and the window manager (openbox, icewm; none by default). Exit 77 (skipped)
# without Xvfb, xdotool or the window manager.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
pages=$("$2" "$3") || exit 1
smoke=$(cd "$(dirname "$0")" && pwd)
manager=""
[ "${6:-none}" = none ] || manager="$smoke/UnderWindowManager.sh $6"
# shellcheck disable=SC2086 # the manager's words are split on purpose
exec "$smoke/OwnXServer.sh" $manager sh -c '
  player=$1 pages=$2 watch=$3 grab=$4 folder=$5
  # A key to the player'"'"'s main frame, its largest window.
  press() {
    for window in $(xdotool search --onlyvisible --classname marivel-player 2>/dev/null); do
      xdotool windowfocus --sync "$window" key space 2>/dev/null && return 0
    done
    return 1
  }
  title=$(printf "%s\n" "$pages" | head -n 1)
  "$player" "$title" 2>"$folder/player.err" & pid=$!
  "$grab" D8E4F0 300 200 60 >/dev/null || { echo "the first page did not show"; kill $pid; exit 1; }
  failed=0
  # The first movie starts the runtime cold: tens of seconds under the sanitizers on a busy machine.
  seconds=480
  printf "%s\n" "$pages" | tail -n +2 > "$folder/pages"
  while read -r rgb from x y w h movie wmode change; do
    if [ "$movie" = - ]; then
      press </dev/null
      "$grab" $rgb 300 200 60 >/dev/null || { echo "$change: the page did not show"; failed=1; break; }
      continue
    fi
    "$watch" $seconds $rgb $from $x $y $w $h $movie $wmode </dev/null >"$folder/watch" & watcher=$!
    # The watcher looks before the key goes.
    tries=0
    until grep -q watching "$folder/watch" 2>/dev/null || [ $tries -ge 600 ]; do sleep 0.1; tries=$((tries + 1)); done
    press </dev/null
    wait $watcher
    code=$?
    echo "$change ($wmode):"
    grep -v watching "$folder/watch"
    case $code in
      0) ;;
      1) echo "$change: a picture other than the new movie'"'"'s own showed"; failed=1 ;;
      *) echo "$change: the movie did not play"; failed=1; break ;;
    esac
    seconds=120
  done < "$folder/pages"
  kill $pid; wait $pid
  [ $failed = 0 ] || cat "$folder/player.err"
  exit $failed' sh "$1" "$pages" "$4" "$5" "$3"
