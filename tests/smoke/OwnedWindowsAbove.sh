#!/bin/sh
# The real player under Xvfb with a window manager (openbox, or the one WINDOW_MANAGER names),
# on a title that opens a window owned by its page (tests/tools/owned_windows_title.cpp): the
# feedback window, the name prompt, the results dialog, or a new window (which the full-screen
# window owns in full screen). Once the window shows, the learner clicks the main window (the
# full-screen window in full screen) twice, where the owned window does not cover it (on the
# page, for the new window); the window manager then raises and focuses the main window, and
# the owned window must still be above it in the stacking order the window manager publishes
# (_NET_CLIENT_LIST_STACKING), as it is while the page waits for it.
# Arguments: the player, the title writer, a work folder, the kind (feedback, name, results,
# new), the screen grabber, and "full-screen" for the title that runs full screen.
# Exit 77 (skipped) without Xvfb, the window manager, xprop, xwininfo or xdotool.
wm=${WINDOW_MANAGER:-openbox}
for tool in Xvfb $wm xprop xwininfo xdotool; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
player=$1 writer=$2 work=$3 kind=$4 grab=$5 mode=$6
case $kind in
  feedback) owned="Feedback" ;;
  name) owned="Name" ;;
  results) owned="Quiz" ;;
  new) owned="Extra" ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
smoke=$(cd "$(dirname "$0")" && pwd)
. "$smoke/FreshHome.sh"
fresh_home "$work"
"$writer" "$work/title.qzt" "$kind" $mode || { echo "could not write the title"; exit 1; }
exec "$smoke/OwnXServer.sh" "$smoke/UnderWindowManager.sh" "$wm" env smoke="$smoke" sh -c '
  player=$1 title=$2 kind=$3 owned=$4 grab=$5 work=$6 pid=""
  fail() {
    echo "FAIL: $kind: $*"
    kill -0 $pid 2>/dev/null || echo "(the player has ended)"
    echo "Windows of the player:"
    xwininfo -root -tree | grep -F "(\"$(basename "$player")\" "
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    exit 1
  }
  . "$smoke/UntilTrue.sh"
  hex() { printf "0x%x" "$1"; }
  # The client windows from the bottom up, as the window manager stacks them.
  stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed "s/^[^#]*# //; s/,//g"; }
  # Where the window lies in that order (1 is the bottom), 0 when it is not there.
  level() { stacking | tr " " "\n" | grep -nx "$(hex $1)" | cut -d: -f1 | grep . || echo 0; }
  above() { [ $(level $owned_id) -gt $(level $main_id) ]; }
  active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed "s/.*# //")" = "$(hex $1)" ]; }
  # Width, height, left and top of the window on the screen.
  geometry() {
    xwininfo -id $1 | sed -n "s/^ *Width: *//p; s/^ *Height: *//p; s/^ *Absolute upper-left X: *//p; s/^ *Absolute upper-left Y: *//p" |
      tr "\n" " " | { read -r x y w h; echo $w $h $x $y; }
  }

  "$player" "$title" & pid=$!
  if [ "$kind" = feedback ]; then
    # The True button of the question page answers with the feedback window.
    at=$("$grab" C08040 200 200 120 | sed -n "s/.* at \([0-9]*\),\([0-9]*\).*/\1 \2/p")
    [ -n "$at" ] || fail "the question page did not show within 120 s"
    set -- $at
    xdotool mousemove $(($1 + 48)) $(($2 + 52)) click 1
  fi
  owned_id=""
  until_true 120 "kill -0 $pid && owned_id=\$(xdotool search --onlyvisible --name \"^$owned\\\$\" | head -n 1) && [ -n \"\$owned_id\" ]" ||
    fail "the window \"$owned\" did not show within 120 s"
  main_id=$(xdotool search --onlyvisible --name "^Owned windows\$" | head -n 1)
  [ -n "$main_id" ] || fail "no main window shows"
  until_true 60 above || fail "\"$owned\" was not above the main window as it showed: $(stacking)"
  set -- $(geometry $owned_id)
  owned_left=$3
  for click in 1 2; do
    set -- $(geometry $main_id)
    # Inside the main window near its left edge, beside the owned window; for a new window,
    # on the page, just left of the new window.
    x=$(($3 + 5 + click * 3)) y=$(($4 + $2 / 2))
    [ "$kind" = new ] && x=$((owned_left - 20 - click * 3))
    [ $x -lt $owned_left ] || fail "no place of the main window lies beside the owned window"
    xdotool mousemove $x $y click 1
    # The window manager reports the click by focusing the main window, after raising it, or
    # by focusing the modal window that holds it; the restacking comes with the focus.
    until_true 60 "active $main_id || active $owned_id" || fail "the window manager did not take click $click within 60 s"
    sleep 0.5
    above || fail "after click $click on the main window, \"$owned\" is below it: $(stacking) (main $(hex $main_id), owned $(hex $owned_id))"
  done
  echo "$kind: \"$owned\" stayed above the main window through two clicks on it"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  exit 0' sh "$player" "$work/title.qzt" "$kind" "$owned" "$grab" "$work"
