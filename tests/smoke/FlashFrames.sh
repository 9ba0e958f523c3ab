#!/bin/sh
# The real player under Xvfb on flash_frames_title's pages (tests/tools/flash_frames_title.cpp),
# once for each WMode (transparent, opaque, window): a key dissolves the first page (RGB F0E68C)
# into the page of a movie that does not play (RGB CCEECC); the movie's rectangle is watched
# (flash_frame_watch) through the dissolve until the movie's first frame (its red square) shows,
# and, after a key back and another, through the same dissolve again. Neither the dissolves nor
# the page show the placeholder's glyph or frame. The square shows on the page, and the second
# dissolve brings it in (the movie's first frame in the incoming picture), which then stays. A transparent movie
# never shows its stage colour (RGB 2266AA), only the page's colour around its square; the
# others show their stage.
# Arguments: the player, the title writer, the folder to write the titles into, the watcher, the
# screen grabber. Exit 77 (skipped) without Xvfb or xdotool.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 writer=$2 folder=$3 watch=$4 grab=$5
  # A key to the player'"'"'s main frame, its largest window.
  press() {
    for window in $(xdotool search --onlyvisible --classname marivel-player 2>/dev/null); do
      xdotool windowfocus --sync "$window" key space 2>/dev/null && return 0
    done
    return 1
  }
  # The figure NAME of the line of grabs KIND in the watcher'"'"'s report.
  figure() { printf "%s\n" "$report" | awk -v kind="$1" -v name="$2=" '"'"'$1 == kind { for (i = 2; i <= NF; ++i) if (index($i, name) == 1) print substr($i, length(name) + 1) }'"'"'; }
  failed=0
  fail() { echo "$wmode: $*"; failed=1; }
  # No placeholder in any grab of the page or the dissolve; a transparent movie never shows its
  # stage colour, the others show it around their square.
  check() {
    for kind in transition page; do
      [ "$(figure $kind glyph)" = 0 ] && [ "$(figure $kind frame)" = 0 ] ||
        fail "$1: the placeholder'"'"'s glyph or frame showed ($kind)"
      if [ $wmode = transparent ]; then
        [ "$(figure $kind stage)" = 0 ] || fail "$1: the transparent movie showed its stage colour ($kind)"
      fi
    done
    if [ $wmode = transparent ]; then
      [ "$(figure page page_by_square)" -ge 100000 ] || fail "$1: the page does not show around the square"
      [ "$(figure transition page)" -ge 50000 ] || fail "$1: the dissolve does not bring in the page through the movie"
    else
      [ "$(figure page stage)" -ge 100000 ] || fail "$1: the movie'"'"'s stage does not show around the square"
    fi
  }
  for wmode in transparent opaque window; do
    title=$("$writer" "$folder/$wmode" $wmode) || exit 1
    "$player" "$title" 2>"$folder/$wmode.err" & pid=$!
    "$grab" F0E68C 300 200 60 >/dev/null || { echo "$wmode: the first page did not show"; kill $pid; exit 1; }
    press
    # The runtime starts cold: tens of seconds under the sanitizers on a busy machine.
    report=$("$watch" 480 frame CCEECC F0E68C 100 100 400 300) || fail "the movie never showed its first frame"
    printf "%s first visit:\n%s\n" $wmode "$report"
    check "first visit"
    [ -n "$(figure transition grabs)" ] || fail "first visit: no dissolve seen"
    press
    "$grab" F0E68C 300 200 60 >/dev/null || fail "the key did not go back to the first page"
    press
    report=$("$watch" 120 settled CCEECC F0E68C 100 100 400 300) || fail "the second dissolve did not end"
    printf "%s second visit:\n%s\n" $wmode "$report"
    check "second visit"
    [ "$(figure transition square)" -gt 0 ] || fail "the dissolve did not bring in the movie'"'"'s first frame"
    # Nor does the page then show the movie'"'"'s stage in its place while the runtime starts it.
    [ "$(figure page stage_alone)" = 0 ] || fail "after the dissolve the movie'"'"'s stage showed in place of its first frame"
    kill $pid; wait $pid
  done
  exit $failed' sh "$1" "$2" "$3" "$4" "$5"
