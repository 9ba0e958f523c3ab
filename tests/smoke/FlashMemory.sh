#!/bin/sh
# The real player under Xvfb on large_flash_title's pages (tests/tools/large_flash_title.cpp): a
# page with a 20 MB movie with Loop off (the player hands it to the Flash runtime rewritten, so
# that it stops at its end), and a page without a movie, a key apart. Memory here is what a
# process has written and holds alone (Private_Dirty): a library's pages read from its file count
# as private only while no other process maps them, which changes with what else runs (the
# player's figure so counted was 37 MB apart from one run to another). The player's
# memory after the movie page's 6th visit stays within 20 MB (one movie) of what it held on the
# first, and back on the page without a movie it holds less than on the first visit. The memory of
# the processes it started (Qt WebEngine's, where the movie plays) stays within two movies from
# the visits after the first to the 20th: the least of visits 2 to 5 against the least of the
# last four, as a sample may catch a movie loaded anew beside the one shown; and back on the page
# without a movie they hold at least one movie less than that least, the movie's bytes gone with
# it. Under the address sanitizer (MARIVEL_SANITIZED set), whose allocator stands in for the C
# library's and holds freed memory back on purpose, the player's own memory is not bounded (the
# helpers are not built with it).
# Arguments: the player, the title writer, the folder to write the title into, the screen grabber.
# Exit 77 (skipped) without Xvfb or xdotool.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
title=$("$2" "$3") || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 grab=$3 folder=$4
  visits=6 all_visits=20 slack_kb=20480
  # A key to the player'"'"'s main frame, its largest window.
  press() {
    for window in $(xdotool search --onlyvisible --classname marivel-player 2>/dev/null); do
      xdotool windowfocus --sync "$window" key space 2>/dev/null && return 0
    done
    return 1
  }
  private_kb() { awk "/^Private_Dirty:/ { kb += \$2 } END { print kb }" /proc/$pid/smaps_rollup; }
  descendants() { for child in $(pgrep -P "$1"); do echo "$child"; descendants "$child"; done; }
  helpers_kb() {
    for helper in $(descendants $pid); do cat /proc/$helper/smaps_rollup 2>/dev/null; done |
      awk "/^Private_Dirty:/ { kb += \$2 } END { print kb + 0 }"
  }
  least() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }
  fail() { echo "$1"; kill $pid; cat "$folder/player.err"; exit 1; }
  # The movie shows, drawn by the Flash runtime: its square at rest at the last frame, 115 px
  # into the movie, where the first frame has it 10 px in (and the player draws the first frame
  # kept from an earlier visit until the runtime has drawn the movie). Or the page without it
  # shows.
  at_x() { sed -n "s/.* at \([0-9]*\),.*/\1/p"; }
  movie_page() {
    page_x=$("$grab" E0E0E0 300 20 180 | at_x)
    [ -n "$page_x" ] || fail "the movie page did not show"
    give_up=$(($(date +%s) + 180))
    while :; do
      square_x=$("$grab" FF0000 40 40 0 2>/dev/null | at_x)
      [ -n "$square_x" ] && [ $((square_x - page_x)) -ge 200 ] && break
      [ "$(date +%s)" -lt $give_up ] || fail "the movie did not show"
      sleep 0.1
    done
    sleep 1
  }
  plain_page() {
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
      press && "$grab" 33CC33 300 200 20 >/dev/null && return 0
    done
    fail "the page without a movie did not come"
  }
  "$player" "$title" 2>"$folder/player.err" & pid=$!
  movie_page
  first=$(private_kb)
  visit=1
  while [ $visit -lt $all_visits ]; do
    plain_page
    press
    movie_page
    visit=$((visit + 1))
    [ $visit -eq $visits ] && last=$(private_kb)
    helpers=$(helpers_kb)
    [ $visit -le 5 ] && early=$(least "$early" "$helpers")
    [ $visit -gt $((all_visits - 4)) ] && late=$(least "$late" "$helpers")
  done
  plain_page
  sleep 3
  left=$(private_kb)
  helpers_left=$(helpers_kb)
  echo "memory written: first visit $first kB, visit $visits $last kB, back on the page without a movie $left kB"
  echo "the helpers memory written: least of visits 2-5 $early kB, of visits $((all_visits - 3))-$all_visits $late kB," \
       "back on the page without a movie $helpers_left kB"
  [ "$late" -le $((early + 2 * slack_kb)) ] || fail "the movie page held more memory in the helpers with each visit"
  [ "$helpers_left" -le $((late - slack_kb)) ] || fail "leaving the movie page gave no memory back in the helpers"
  if [ -n "$MARIVEL_SANITIZED" ]; then kill $pid; wait $pid; exit 0; fi
  [ "$last" -le $((first + slack_kb)) ] || fail "the movie page held more memory with each visit"
  [ "$left" -lt "$first" ] || fail "leaving the movie page gave no memory back"
  kill $pid; wait $pid
  exit 0' sh "$1" "$title" "$4" "$3"
