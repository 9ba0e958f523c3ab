#!/bin/sh
# The real player under Xvfb, with no window manager or with one (openbox, icewm or fluxbox), on
# titles whose page acts on keys (tests/tools/form_keys_title.cpp: Right goes to a green page, the
# letter N to a blue one): with each kind of object holding the focus, both keys fire the page's
# action. The objects get the focus as a learner gives it: as the page starts (its first form
# element), by a click, after the feedback window that a click on a radio button opens has been
# closed (the radio button takes the focus back), and, for a button, by holding it pressed. What
# is typed in an entry field still reaches it (its change action shows a block).
# Each case runs; a table of what fired is printed, with the failures.
# Arguments: the window manager or "none", the player, form_keys_title, the screen grabber,
# close_window, a work folder.
# Exit 77 (skipped) without Xvfb, the window manager or xdotool.
wm=$1 player=$2 writer=$3 grab=$4 close=$5 work=$6
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || exit 77
done
[ "$wm" = none ] || command -v "$wm" >/dev/null 2>&1 || exit 77
smoke=$(cd "$(dirname "$0")" && pwd)
. "$smoke/FreshHome.sh"
fresh_home "$work"
for first in radio check list entry; do
  "$writer" "$work/$first.qzt" $first || { echo "could not write the $first title"; exit 1; }
done
if [ "$wm" = none ]; then
  set -- "$smoke/OwnXServer.sh"
else
  set -- "$smoke/OwnXServer.sh" "$smoke/UnderWindowManager.sh" "$wm"
fi
exec "$@" env smoke="$smoke" sh -c '
  wm=$1 player=$2 grab=$3 close=$4 work=$5
  . "$smoke/UntilTrue.sh"
  pid="" failures=0 table=""
  stop() {
    [ -n "$pid" ] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }
    pid=""
  }
  fail() {
    echo "FAIL ($wm): $*"
    failures=$((failures + 1))
    return 1
  }
  # Whether a block of the colour shows within the seconds (0: now).
  shows() { "$grab" $1 ${3:-300} ${4:-200} $2 >/dev/null 2>&1; }
  # Clicks at x y of the page.
  click() { xdotool mousemove $((px + $1)) $((py + $2)) click 1; }
  # Starts the player on the title and waits for its page (C08040) with the keys in its frame.
  start() {
    "$player" "$work/$1.qzt" >>"$work/player.log" 2>&1 &
    pid=$!
    main=$(window --name "^Form keys\$") || { fail "$1: the main window did not show"; return 1; }
    keys_page || return 1
  }
  # The page "Keys" shows, with the keys in the player: the page top-left is px py.
  keys_page() {
    at=$("$grab" C08040 300 200 30 | sed -n "s/.* at \([0-9]*\),\([0-9]*\).*/\1 \2/p")
    [ -n "$at" ] || { fail "the page Keys did not show${1:+ $1}"; return 1; }
    set -- $at
    px=$1 py=$2
    until_true 10 "[ \"\$(xdotool getwindowfocus 2>/dev/null)\" = $main ]" ||
      fail "the player did not take the keys (focus $(xdotool getwindowfocus))"
  }
  # key KEY CASE: the key, typed now, fires the page action: the page "Right" (40C040) or
  # "Letter" (4040C0) shows; a click on it goes back to "Keys".
  key() {
    # The pages are clicked at places of their own: two clicks at one place make a double click.
    case $1 in Right) colour=40C040 back="500 400" ;; *) colour=4040C0 back="650 500" ;; esac
    xdotool key $1
    if shows $colour 20; then
      result=fired
      click $back
      keys_page "after a click on the page of $1 ($2)"
    else
      result="-"
      fail "$2: $1 did not fire the page action"
    fi
    row="$row $result"
  }
  # focus HOW: gives an object the focus; false when that did not happen.
  focus() {
    case $1 in
      start) ;;
      click-radio) click 46 82 ;;
      click-check) click 46 122 ;;
      click-list) click 60 160 ;;
      click-entry) click 60 262 ;;
      feedback)
        click 46 52
        shows 4080C0 30 || { fail "the feedback window did not show"; return 1; }
        # Closed as by the close button of its window manager.
        feedback=$(window --name "^Feedback\$") && "$close" $feedback
        until_true 30 "! shows 4080C0 0" || { fail "the feedback window did not close"; return 1; }
        until_true 10 "[ \"\$(xdotool getwindowfocus 2>/dev/null)\" = $main ]" ||
          fail "the player did not take the keys back from the feedback window"
        ;;
    esac
    return 0
  }
  # run TITLE HOW WHAT: with the object focused so, Right and N fire the page actions.
  run() {
    row="$3 ($2):"
    for k in Right n; do
      focus $2 || { row="$row (not focused)"; continue; }
      key $k "$3 ($2)"
    done
    table="$table
$row"
  }
  # Typing in the entry field reaches it: its change action shows the block "Typed".
  types() {
    focus $1
    xdotool type --delay 50 x
    shows 00C0C0 10 60 30 || fail "entry field ($1): typed text did not reach the entry field"
  }

  if start radio; then
    run radio start "radio button"
    run radio click-radio "radio button"
    run radio feedback "radio button"
  fi
  stop
  if start check; then
    run check start "check box"
    run check click-check "check box"
  fi
  stop
  if start list; then
    run list start "list"
    run list click-list "list"
    # The button holds the focus while pressed; the list had it before.
    row="button (pressed):"
    for k in Right n; do
      xdotool mousemove $((px + 60)) $((py + 320)) mousedown 1
      xdotool key $k
      xdotool mouseup 1
      case $k in Right) colour=40C040 back="500 400" ;; *) colour=4040C0 back="650 500" ;; esac
      if shows $colour 20; then
        row="$row fired"
        click $back
        keys_page "after a click on the page of $k (button)"
      else
        row="$row -"
        fail "button (pressed): $k did not fire the page action"
      fi
    done
    table="$table
$row"
  fi
  stop
  if start entry; then
    types start
    run entry start "entry field"
    types click-entry
    run entry click-entry "entry field"
  fi
  stop
  echo "$wm: object (how it got the focus): Right N$table"
  [ $failures -eq 0 ] || { echo "$failures failure(s) under $wm"; exit 1; }
  exit 0' sh "$wm" "$player" "$grab" "$close" "$work"
