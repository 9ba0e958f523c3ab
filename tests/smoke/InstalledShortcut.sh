#!/bin/sh
# The desktop shortcut of a failed submission as a learner meets it with an installed player:
# the player installed under PREFIX fails to send a test's results to a server on 127.0.0.1
# (500), keeps them and leaves the shortcut; then everything installed is moved away, and the
# shortcut, started as the desktop starts it (gio launch), runs the helper's copy, which sends
# the results once the server takes them, says so, and leaves neither file nor shortcut. Twice:
# the installed player, with no user-dirs.dirs (the shortcut goes to ~/Desktop, made for it);
# and a title appended to a copy of the installed player on a "medium" that is removed before
# the shortcut is used. Exit 77 (skipped) without Xvfb, xdotool or gio.
# Arguments: the prefix, its program folder (relative), submit_title, results_server,
# package_title, a work folder.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
command -v gio >/dev/null 2>&1 || exit 77
work=$6
rm -rf "$work"
mkdir -p "$work/home" "$work/config"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM LD_LIBRARY_PATH
smoke=$(cd "$(dirname "$0")" && pwd)
exec "$smoke/OwnXServer.sh" env smoke="$smoke" sh -c '
  prefix=$1 bindir=$2 title_tool=$3 server=$4 packager=$5 work=$6
  restore() { [ -d "$prefix.away" ] && mv "$prefix.away" "$prefix"; }
  fail() {
    echo "FAIL ($round): $*"
    cat "$work/server.out" 2>/dev/null
    kill $player_pid $helper_pid $server_pid 2>/dev/null
    restore
    exit 1
  }
  . "$smoke/UntilTrue.sh"
  count() { ls "$1" 2>/dev/null | grep -c "$2\$"; }
  requests() { grep -c "^request POST /results" "$work/server.out"; }
  mkfifo "$work/server.in"
  "$server" error <"$work/server.in" >"$work/server.out" & server_pid=$!
  exec 3>"$work/server.in"
  round=start
  until_true 20 "grep -q \"^port \" \"$work/server.out\"" || fail "the server did not start"
  port=$(sed -n "s/^port //p" "$work/server.out")
  "$title_tool" "http://127.0.0.1:$port/results" "$work/submit.qzt" || fail "no title"
  for round in installed packaged; do
    # Each round makes its own copy of the helper.
    rm -rf "$XDG_DATA_HOME"
    echo error >&3
    before=$(requests)
    if [ $round = installed ]; then
      "$prefix/$bindir/marivel-player" "$work/submit.qzt" & player_pid=$!
    else
      mkdir -p "$work/medium"
      cp -a "$prefix/." "$work/medium/" || fail "no medium"
      "$packager" "$prefix/$bindir/marivel-player" "$work/submit.qzt" "$work/medium/$bindir/course" || fail "no package"
      "$work/medium/$bindir/course" & player_pid=$!
    fi
    frame=$(window --pid $player_pid) || fail "no player window"
    sleep 1
    xdotool windowfocus --sync "$frame" key Return
    until_true 20 "[ \$(requests) -gt $before ]" || fail "nothing reached the server"
    box=$(window --name "^Submit Results\$") || fail "the failure was not shown"
    xdotool windowfocus --sync "$box" key Return
    until_true 20 "[ \$(count \"$HOME\" .qzr) = 1 ] && [ \$(count \"$HOME/Desktop\" .desktop) = 1 ]" ||
      fail "kept: $(ls "$HOME" "$HOME/Desktop")"
    kill $player_pid; wait $player_pid
    # Nothing installed is left to help the helper: the prefix is moved away and the medium gone.
    mv "$prefix" "$prefix.away" || fail "the prefix stays"
    rm -rf "$work/medium"
    echo ok >&3
    before=$(requests)
    gio launch "$HOME/Desktop/"*.desktop & helper_pid=$!
    until_true 20 "[ \$(requests) -gt $before ]" || fail "the helper sent nothing"
    box=$(window --name "^Submit Results\$") || fail "the helper said nothing"
    xdotool windowfocus --sync "$box" key Return
    until_true 20 "[ \$(count \"$HOME\" .qzr) = 0 ] && [ \$(count \"$HOME/Desktop\" .desktop) = 0 ]" ||
      fail "left after sending: $(ls "$HOME" "$HOME/Desktop")"
    wait $helper_pid
    [ $(requests) -eq $((before + 1)) ] || fail "sent more than once"
    restore
    echo "sent from the shortcut of the $round player"
  done
  exec 3>&-
  wait $server_pid
  exit 0' sh "$1" "$2" "$3" "$4" "$5" "$6"
