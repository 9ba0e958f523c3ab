#!/bin/sh
# The real player under Xvfb with a window manager (openbox, icewm or fluxbox), as a learner
# meets its modal windows and its window menu there:
# - each window the player runs modally tells the window manager so (_NET_WM_STATE_MODAL): the
#   feedback window, the results dialog, the send progress, the name prompt, About and Edit
#   Bookmarks (titles of tests/tools/owned_windows_title.cpp and tests/tools/submit_title.cpp,
#   the send going to a results server that never answers);
# - the window menu, which the manager's Alt+Space never lets reach the player, opens with F10
#   (its Add Bookmark adds a bookmark to the profile), Shift+F10 (About) and the Menu key (Edit
#   Bookmarks...);
# - with the name prompt open, the learner minimises the main window and restores it, or goes
#   to another program (an xmessage) and comes back with Alt+Tab: the window manager gives the
#   keys to the prompt, where Enter with the name cleared keeps it open and a typed name with
#   Enter closes it.
# Every case runs; the failures are listed, each with its case.
# Arguments: the window manager, the player, owned_windows_title, submit_title, results_server,
# the screen grabber, a work folder.
# Exit 77 (skipped) without Xvfb, the window manager, xprop, xwininfo, xdotool or xmessage.
wm=$1 player=$2 writer=$3 submit=$4 server=$5 grab=$6 work=$7
for tool in Xvfb "$wm" xprop xwininfo xdotool xmessage; do
  command -v "$tool" >/dev/null 2>&1 || exit 77
done
smoke=$(cd "$(dirname "$0")" && pwd)
. "$smoke/FreshHome.sh"
fresh_home "$work"
for kind in feedback results name; do
  "$writer" "$work/$kind.qzt" $kind || { echo "could not write the $kind title"; exit 1; }
done
exec "$smoke/OwnXServer.sh" "$smoke/UnderWindowManager.sh" "$wm" env smoke="$smoke" sh -c '
  wm=$1 player=$2 submit=$3 server=$4 grab=$5 work=$6
  . "$smoke/UntilTrue.sh"
  pid="" failures=0 case=""
  stop() {
    [ -n "$pid" ] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }
    pid=""
  }
  fail() {
    echo "FAIL ($wm): $case: $*"
    failures=$((failures + 1))
    return 1
  }
  hex() { printf "0x%x" "$1"; }
  active() { xprop -root _NET_ACTIVE_WINDOW | sed "s/.*# //; s/,.*//"; }
  is_active() { [ "$(active)" = "$(hex $1)" ]; }
  named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
  # Waits up to 30 s for the window of that name and prints it.
  wait_named() { until_true 30 "found=\$(named \"$1\") && [ -n \"\$found\" ]" && echo "$found"; }
  gone() { until_true 10 "[ -z \"\$(named \"$1\")\" ]"; }
  # The visible windows of the player but the main window (menus, the About box).
  others() { xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -vx "$main_id"; }
  # Those of them the window manager manages (not menus, nor windows inside the main window).
  managed() {
    clients=$(xprop -root _NET_CLIENT_LIST)
    for w in $(others); do
      echo "$clients" | grep -qw "$(hex $w)" && echo $w
    done
  }
  modal() {
    until_true 10 "xprop -id $2 _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL" ||
      fail "the $1 is not marked modal: $(xprop -id $2 _NET_WM_STATE)"
  }
  # The window of that name shows and is marked modal.
  shows_modal() {
    shown=$(wait_named "$1") || { fail "the $2 did not show"; return 1; }
    modal "$2" "$shown" && echo "$wm: $case: the $2 was marked modal"
  }
  start() {
    "$player" "$1" >>"$work/player.log" 2>&1 &
    pid=$!
    main_id=$(wait_named "Owned windows") || fail "no main window showed"
  }
  # Opens the window menu with the key and chooses with the keys that follow.
  menu() {
    key=$1
    shift
    xdotool key $key
    until_true 10 "[ -n \"\$(others)\" ]" || { fail "$key did not open the window menu"; return 1; }
    xdotool key --delay 200 "$@"
  }
  # The name prompt has the keys: Enter with the name cleared beeps and keeps it open, a typed
  # name and Enter close it.
  name_takes_keys() {
    until_true 10 "is_active $1" || { fail "the window manager gave the keys to $(active), not the name prompt $(hex $1)"; return 1; }
    xdotool key --delay 20 End $(for i in $(seq 40); do printf "BackSpace "; done) Return
    sleep 1
    [ -n "$(named Name)" ] || { fail "the prompt closed on Enter with its name cleared"; return 1; }
    xdotool type --delay 50 Ann
    xdotool key Return
    gone Name || fail "a typed name and Enter did not close the prompt"
  }

  case="window menu, About, Edit Bookmarks, feedback window"
  if start "$work/feedback.qzt" && { until_true 30 "is_active $main_id" || fail "the main window did not take the focus"; }; then
    at=$("$grab" C08040 200 200 60 | sed -n "s/.* at \([0-9]*\),\([0-9]*\).*/\1 \2/p")
    if [ -z "$at" ]; then
      fail "the question page did not show"
    elif menu F10 Up Right Return &&
      { until_true 10 "grep -rqis \"^TotalNum=1\" \"$XDG_CONFIG_HOME\"" || fail "Add Bookmark added no bookmark"; } &&
      menu shift+F10 Up Up Return &&
      { until_true 10 "about=\$(managed | head -n 1) && [ -n \"\$about\" ]" || fail "About did not show"; } &&
      modal "About box" "$about" &&
      xdotool mousemove --window "$about" 20 20 click 1 &&
      { until_true 10 "[ -z \"\$(managed)\" ]" || fail "a click did not close About"; } &&
      menu Menu Up Right Down Return &&
      { edit=$(wait_named "Edit Bookmarks...") || fail "Edit Bookmarks did not show"; } &&
      modal "Edit Bookmarks dialog" "$edit" &&
      xdotool key Escape && { gone "Edit Bookmarks..." || fail "Esc did not close Edit Bookmarks"; }; then
      echo "$wm: $case: F10, Shift+F10 and the Menu key opened the menu, Add Bookmark added one, About and Edit Bookmarks were marked modal"
    fi
    if [ -n "$at" ]; then
      set -- $at
      xdotool mousemove $(($1 + 48)) $(($2 + 52)) click 1
      shows_modal Feedback "feedback window"
    fi
    stop
  fi

  case="results dialog"
  if start "$work/results.qzt"; then
    shows_modal Quiz "results dialog"
    stop
  fi

  case="send progress"
  rm -f "$work/server.in"
  mkfifo "$work/server.in"
  "$server" silent <"$work/server.in" >"$work/server.out" &
  server_pid=$!
  exec 3>"$work/server.in"
  until_true 10 "port=\$(sed -n \"s/^port //p\" \"$work/server.out\") && [ -n \"\$port\" ]"
  if [ -z "$port" ]; then
    fail "the results server did not start"
  elif "$submit" "http://127.0.0.1:$port/results" "$work/send.qzt" "Owned windows" && start "$work/send.qzt" &&
    { until_true 30 "is_active $main_id" || fail "the main window did not take the focus"; }; then
    # Enter on the question page sends the results; the progress shows after 2 s.
    sleep 1
    xdotool key Return
    shows_modal "Submit Results" "send progress"
    stop
  fi
  exec 3>&-
  kill $server_pid 2>/dev/null
  wait $server_pid 2>/dev/null

  case="name prompt after minimise and restore"
  if start "$work/name.qzt"; then
    if name=$(wait_named Name); then
      modal "name prompt" "$name"
      if until_true 10 "is_active $name"; then
        xdotool windowminimize $main_id
        until_true 10 "xprop -id $main_id WM_STATE | grep -q Iconic" || fail "the main window did not minimise"
        xdotool windowactivate $main_id 2>/dev/null
        name_takes_keys $name && echo "$wm: $case: the prompt took the keys"
      else
        fail "the name prompt did not take the focus as it showed"
      fi
    else
      fail "the name prompt did not show"
    fi
    stop
  fi

  case="name prompt after a click on the page and Alt+Tab"
  if start "$work/name.qzt"; then
    if name=$(wait_named Name); then
      until_true 10 "is_active $name"
      # The learner clicks the page beside the prompt first, to no effect.
      set -- $(xwininfo -id $main_id | sed -n "s/^ *Absolute upper-left [XY]: *//p; s/^ *Height: *//p")
      xdotool mousemove $(($1 + 8)) $(($2 + $3 / 2)) click 1
      sleep 1
      xmessage -title Elsewhere Elsewhere &
      other=$!
      if elsewhere=$(wait_named Elsewhere); then
        xdotool windowactivate $elsewhere 2>/dev/null
        if until_true 10 "is_active $elsewhere"; then
          xdotool key alt+Tab
          name_takes_keys $name && echo "$wm: $case: the prompt took the keys"
        else
          fail "the other program did not take the focus"
        fi
      else
        fail "the other program did not show"
      fi
      kill $other 2>/dev/null
      wait $other 2>/dev/null
    else
      fail "the name prompt did not show"
    fi
    stop
  fi

  [ $failures -eq 0 ] || { echo "$failures failure(s) under $wm"; exit 1; }
  exit 0' sh "$wm" "$player" "$submit" "$server" "$grab" "$work"
