#!/bin/sh
# Title names that no file name could carry as they stand, end to end: the real player under
# Xvfb fails to send a test's results to a server on 127.0.0.1 (500) and keeps them offline
# with a desktop shortcut; the shortcut, started as the desktop starts it (gio launch), runs the
# helper, which sends the results once the server takes them, says so in its "Submit Results"
# box, and leaves neither the file nor the shortcut behind. For a name ending in a backslash,
# one of 80 CJK characters and one of 250 characters. Exit 77 (skipped) without Xvfb, xdotool
# or gio. Arguments: the player, submit_title, results_server, a work folder.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
command -v gio >/dev/null 2>&1 || exit 77
work=$4
rm -rf "$work"
mkdir -p "$work/home/Documents" "$work/home/Desktop" "$work/config" "$work/data"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_DESKTOP_DIR="$HOME/Desktop"\n' >"$work/config/user-dirs.dirs"
unset QT_QPA_PLATFORM
cjk=$(printf '%s' "$(seq 1 80 | while read -r n; do printf '\345\255\246'; done)")
long=$(printf 'Safety at work, part %03d. ' $(seq 1 10) | cut -c1-250)
smoke=$(cd "$(dirname "$0")" && pwd)
exec "$smoke/OwnXServer.sh" env smoke="$smoke" sh -c '
  player=$1 title_tool=$2 server=$3 work=$4 cjk=$5 long=$6
  fail() { echo "FAIL ($name): $*"; cat "$work/server.out" 2>/dev/null; kill $player_pid $helper_pid $server_pid 2>/dev/null; exit 1; }
  . "$smoke/UntilTrue.sh"
  count() { ls "$1" 2>/dev/null | grep -c "$2\$"; }
  requests() { grep -c "^request POST /results" "$work/server.out"; }
  mkfifo "$work/server.in"
  "$server" error <"$work/server.in" >"$work/server.out" & server_pid=$!
  exec 3>"$work/server.in"
  until_true 20 "grep -q \"^port \" \"$work/server.out\"" || fail "the server did not start"
  port=$(sed -n "s/^port //p" "$work/server.out")
  for name in "Ends with\\" "$cjk" "$long"; do
    echo error >&3
    "$title_tool" "http://127.0.0.1:$port/results" "$work/names.qzt" "$name" || fail "no title"
    before=$(requests)
    "$player" "$work/names.qzt" & player_pid=$!
    frame=$(window --pid $player_pid) || fail "no player window"
    sleep 1
    xdotool windowfocus --sync "$frame" key Return
    until_true 20 "[ \$(requests) -gt $before ]" || fail "nothing reached the server"
    box=$(window --name "^Submit Results\$") || fail "the failure was not shown"
    xdotool windowfocus --sync "$box" key Return
    until_true 20 "[ \$(count \"$HOME/Documents\" .qzr) = 1 ] && [ \$(count \"$HOME/Desktop\" .desktop) = 1 ]" ||
      fail "kept: $(ls "$HOME/Documents" "$HOME/Desktop")"
    kill $player_pid; wait $player_pid
    for file in "$HOME/Documents/"*.qzr "$HOME/Desktop/"*.desktop; do
      [ $(basename "$file" | wc -c) -le 256 ] || fail "a name longer than 255 bytes: $file"
    done
    echo ok >&3
    before=$(requests)
    gio launch "$HOME/Desktop/"*.desktop & helper_pid=$!
    box=$(window --name "^Submit Results\$") || fail "the helper said nothing"
    until_true 20 "[ \$(requests) -gt $before ]" || fail "the helper sent nothing"
    xdotool windowfocus --sync "$box" key Return
    until_true 20 "[ \$(count \"$HOME/Documents\" .qzr) = 0 ] && [ \$(count \"$HOME/Desktop\" .desktop) = 0 ]" ||
      fail "left after sending: $(ls "$HOME/Documents" "$HOME/Desktop")"
    wait $helper_pid
    echo "sent: $name"
  done
  exec 3>&-
  wait $server_pid
  exit 0' sh "$1" "$2" "$3" "$4" "$cjk" "$long"
