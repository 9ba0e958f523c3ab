#!/bin/sh
# The real player under Xvfb with a window manager (openbox, icewm or fluxbox), as a learner
# without a mouse meets the About box (tests/tools/owned_windows_title.cpp, "page"): opened
# from the window menu (Shift+F10), it is the active window, which takes the keys; Esc closes
# it; opened again, it is the active window again after the learner minimises the main window
# and restores it, and Enter closes it. Every case runs; the failures are listed.
# Arguments: the window manager, the player, the title writer, a work folder.
# Exit 77 (skipped) without Xvfb, the window manager, xprop, xwininfo or xdotool.
wm=$1 player=$2 writer=$3 work=$4
for tool in Xvfb "$wm" xprop xwininfo xdotool; do
  command -v "$tool" >/dev/null 2>&1 || exit 77
done
smoke=$(cd "$(dirname "$0")" && pwd)
. "$smoke/FreshHome.sh"
fresh_home "$work"
"$writer" "$work/title.qzt" page || { echo "could not write the title"; exit 1; }
exec "$smoke/OwnXServer.sh" "$smoke/UnderWindowManager.sh" "$wm" env smoke="$smoke" sh -c '
  wm=$1 player=$2 title=$3
  . "$smoke/UntilTrue.sh"
  failures=0 case=""
  fail() {
    echo "FAIL ($wm): $case: $*"
    failures=$((failures + 1))
    return 1
  }
  hex() { printf "0x%x" "$1"; }
  active() { xprop -root _NET_ACTIVE_WINDOW | sed "s/.*# //; s/,.*//"; }
  is_active() { [ "$(active)" = "$(hex $1)" ]; }
  # The windows of the player that the window manager manages, but the main window.
  managed() {
    clients=$(xprop -root _NET_CLIENT_LIST)
    for w in $(xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -vx "$main"); do
      echo "$clients" | grep -qw "$(hex $w)" && echo $w
    done
  }
  # Opens About from the window menu and waits for it to show and take the keys.
  about() {
    xdotool key shift+F10
    sleep 1
    xdotool key --delay 200 Up Up Return
    about=""
    until_true 20 "about=\$(managed | head -n 1) && [ -n \"\$about\" ]" || { fail "About did not show"; return 1; }
    until_true 10 "is_active $about" || fail "the window manager gave the keys to $(active), not the About box $(hex $about)"
    return 0
  }
  closes_on() {
    xdotool key $1
    until_true 10 "[ -z \"\$(managed)\" ]" || { fail "$1 did not close the About box"; return 1; }
  }

  "$player" "$title" >"$HOME/player.log" 2>&1 & pid=$!
  main=""
  until_true 120 "kill -0 $pid && main=\$(xdotool search --onlyvisible --name \"^Owned windows\\\$\" | head -n 1) && [ -n \"\$main\" ]" ||
    { echo "FAIL ($wm): the main window did not show within 120 s"; kill $pid 2>/dev/null; exit 1; }
  until_true 30 "is_active $main" || fail "the main window did not take the focus"

  case="About as it shows, then Esc"
  if about && closes_on Escape && [ $failures -eq 0 ]; then
    echo "$wm: $case: the About box had the keys and Esc closed it"
  fi
  # A box left open is closed by a click, so that the next case starts without it.
  [ -n "$(managed)" ] && xdotool mousemove --window "$(managed | head -n 1)" 20 20 click 1 && sleep 1

  case="About after minimise and restore, then Enter"
  if about; then
    xdotool windowminimize $main
    until_true 10 "xprop -id $main WM_STATE | grep -q Iconic" || fail "the main window did not minimise"
    xdotool windowactivate $main 2>/dev/null
    before=$failures
    until_true 10 "is_active $about" || fail "after minimise and restore the keys went to $(active), not the About box $(hex $about)"
    closes_on Return && [ $failures -eq $before ] && echo "$wm: $case: the About box had the keys and Enter closed it"
  fi

  kill -0 $pid 2>/dev/null || fail "the player has ended"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  [ $failures -eq 0 ] || { echo "$failures failure(s) under $wm"; exit 1; }
  exit 0' sh "$wm" "$player" "$work/title.qzt"
