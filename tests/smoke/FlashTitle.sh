#!/bin/sh
# The real player under Xvfb on flash_title's page (tests/tools/flash_title.cpp), twice:
# - with the Flash runtime: the movie's red square shows on the screen, and the page's calls
#   into the movie bring back its answer, so that a key then takes the player to the second page
#   (RGB 33CC33), which comes in with a slow wipe from the left: as it begins, the movie's last
#   picture (its square) still shows where the movie was, and no white box shows meanwhile; the
#   transparent movie below it never shows its BGColor (RGB FF00FF), only its square over the
#   page;
# - with the runtime, ended by SIGTERM while the movie plays: it ends as asked and says nothing
#   of Qt WebEngine's pages (a page left alive past its profile warns);
# - with the runtime hidden (MARIVEL_FLASH_RUNTIME=off): the stand-in shows the movie's
#   background (RGB 2266AA) and no square, its calls fail quietly and the page stays after a
#   key, and the standard error says nothing of Flash.
# Arguments: the player, the title writer, the folder to write the title into, the screen grabber.
# Exit 77 (skipped) without Xvfb or xdotool.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
title=$("$2" "$3") || exit 1
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 grab=$3 folder=$4
  # A key to the player'"'"'s main frame, its largest window.
  press() {
    for window in $(xdotool search --onlyvisible --classname marivel-player 2>/dev/null); do
      xdotool windowfocus --sync "$window" key space 2>/dev/null && return 0
    done
    return 1
  }
  unset MARIVEL_FLASH_RUNTIME
  "$player" "$title" 2>"$folder/runtime.err" & pid=$!
  "$grab" FF0000 40 40 60 || { echo "with the runtime: the movie did not show"; kill $pid; cat "$folder/runtime.err"; exit 1; }
  # The wipe reaches the movie near the page'"'"'s right edge in about three seconds, less than a
  # few starts of the grabber take on a busy machine: one watcher, started before the first key,
  # looks for the wipe begun with the movie'"'"'s picture still on the old page, in one screen.
  "$grab" 33CC33 8 200 240 FF0000 30 30 >/dev/null 2>&1 & began=$!
  # The page calls the movie every second; once a call has answered, a key goes on.
  answered=1
  for attempt in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    press
    # Nothing on these pages is white: a white block is a movie view gone blank.
    if "$grab" FFFFFF 40 30 0 >/dev/null 2>&1; then echo "with the runtime: a white box on the screen"; kill $pid $began; exit 1; fi
    if "$grab" FF00FF 4 4 0 >/dev/null 2>&1; then echo "with the runtime: the transparent movie hides the page"; kill $pid $began; exit 1; fi
    if "$grab" 33CC33 8 200 2 >/dev/null 2>&1; then
      # The watcher has seen both by now, unless it waits for a screen that will not come.
      for second in 1 2 3 4 5 6 7 8 9 10; do kill -0 $began 2>/dev/null || break; sleep 1; done
      kill $began 2>/dev/null
      if ! wait $began; then
        echo "with the runtime: the movie'"'"'s picture left the old page as the transition began"; kill $pid; exit 1
      fi
      if "$grab" FFFFFF 40 30 0 >/dev/null 2>&1; then echo "with the runtime: a white box in the transition"; kill $pid; exit 1; fi
      # The old page'"'"'s picture shows the page behind the transparent movie, not the window'"'"'s grey.
      if "$grab" EFEFEF 60 60 0 >/dev/null 2>&1; then echo "with the runtime: the transparent movie shows grey in the transition"; kill $pid; exit 1; fi
      "$grab" 33CC33 300 200 60 >/dev/null 2>&1 && answered=0
      break
    fi
  done
  [ $answered = 0 ] || { echo "with the runtime: the call into the movie did not answer"; kill $pid $began; exit 1; }
  kill $pid; wait $pid
  "$player" "$title" 2>"$folder/signal.err" & pid=$!
  "$grab" FF0000 40 40 60 >/dev/null || { echo "ended by a signal: the movie did not show"; kill $pid; exit 1; }
  kill -TERM $pid; wait $pid; status=$?
  [ $status -eq 143 ] || { echo "SIGTERM while the movie plays: the player ended with status $status"; exit 1; }
  if grep -E "WebEngine|Expect troubles" "$folder/signal.err"; then
    echo "SIGTERM while the movie plays, on the standard error: the above"; exit 1
  fi
  # A profile of its own: the saved state of the first run (its variables) must not answer here.
  mkdir -p "$folder/standin-home/config" "$folder/standin-home/data"
  HOME="$folder/standin-home" XDG_CONFIG_HOME="$folder/standin-home/config" XDG_DATA_HOME="$folder/standin-home/data" \
    MARIVEL_FLASH_RUNTIME=off "$player" "$title" 2>"$folder/standin.err" & pid=$!
  "$grab" 2266AA 150 100 60 || { echo "without the runtime: the stand-in did not show"; kill $pid; exit 1; }
  sleep 4
  press
  if "$grab" FF0000 40 40 3 || "$grab" 33CC33 300 200 3; then
    echo "without the runtime: the movie played or answered"; kill $pid; exit 1
  fi
  kill $pid; wait $pid
  if grep -i "flash" "$folder/standin.err"; then echo "without the runtime, on the standard error: the above"; exit 1; fi
  exit 0' sh "$1" "$title" "$4" "$3"
