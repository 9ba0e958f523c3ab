#!/bin/sh
# The desktop shortcut of a failed submission as a learner meets it with an installed player:
# the player fails to send a test's results to a server on 127.0.0.1 (500), keeps them and
# leaves the shortcut; then everything installed is deleted, and the shortcut, started as the
# desktop starts it (gio launch), runs the helper's copy, which sends the results once the
# server takes them, says so, and leaves neither file nor shortcut. Three rounds, each on its
# own copy of the installed prefix:
# - installed: the installed player, with no user-dirs.dirs (the shortcut goes to ~/Desktop,
#   made for it);
# - packaged: a title appended to a copy of the installed player on a "medium" that is
#   removed before the shortcut is used;
# - lone: the installed player copied alone into an empty folder, with no prefix left at all
#   (a title published as one program): it answers --version and asks the system for no
#   library of ours; a title appended to it, moved to a folder of its own, shows its first
#   page, sends a result to the server, and when the server fails keeps it; its shortcut runs
#   a helper copied from the lone player itself, as no helper came with it;
# - noexec: the installed player with the user's data folder mounted noexec (a tmpfs, where
#   one can be mounted: root): the helper's copy made there cannot run, so the shortcut names
#   the helper beside the player, which stays installed for this round;
# - removed: the installed player, whose copy of the helper is removed after the shortcut was
#   made; the title opened again puts it back, and the shortcut starts it.
# Exit 77 (skipped) without Xvfb, xdotool or gio.
# Arguments: the prefix, its program folder (relative), submit_title, results_server,
# package_title, a work folder.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
command -v gio >/dev/null 2>&1 || exit 77
work=$6
# A data folder that a run ended from outside left mounted goes first.
umount -l "$work/data" 2>/dev/null
rm -rf "$work"
mkdir -p "$work/home" "$work/config"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM LD_LIBRARY_PATH
smoke=$(cd "$(dirname "$0")" && pwd)
exec "$smoke/OwnXServer.sh" env smoke="$smoke" sh -c '
  installed=$1 bindir=$2 title_tool=$3 server=$4 packager=$5 work=$6
  prefix=$work/prefix
  mounted=
  unmount() { [ -z "$mounted" ] || umount -l "$mounted"; mounted=; }
  fail() {
    echo "FAIL ($round): $*"
    cat "$work/server.out" 2>/dev/null
    kill $player_pid $helper_pid $server_pid 2>/dev/null
    unmount
    exit 1
  }
  . "$smoke/UntilTrue.sh"
  count() { ls "$1" 2>/dev/null | grep -c "$2\$"; }
  requests() { grep -c "^request POST /results" "$work/server.out"; }
  # Submits the test of the program started ($player_pid) with Enter once its window shows.
  submit() {
    frame=$(window --pid $player_pid) || fail "no player window"
    sleep 1
    xdotool windowfocus --sync "$frame" key Return
    until_true 20 "[ \$(requests) -gt $1 ]" || fail "nothing reached the server"
  }
  mkfifo "$work/server.in"
  "$server" error <"$work/server.in" >"$work/server.out" & server_pid=$!
  exec 3>"$work/server.in"
  round=start
  until_true 20 "grep -q \"^port \" \"$work/server.out\"" || fail "the server did not start"
  port=$(sed -n "s/^port //p" "$work/server.out")
  "$title_tool" "http://127.0.0.1:$port/results" "$work/submit.qzt" || fail "no title"
  for round in installed packaged lone noexec removed; do
    # Each round makes its own copy of the helper, from its own copy of what is installed (its
    # files linked where the file system allows: nothing here writes to them).
    rm -rf "$XDG_DATA_HOME" "$prefix" "$work/medium" "$work/lone" "$work/course"
    cp -al "$installed" "$prefix" 2>/dev/null || { rm -rf "$prefix"; cp -a "$installed" "$prefix"; } ||
      fail "no copy of the prefix"
    # The installed player opens the title file; the others play the title appended to them.
    title=
    if [ $round = installed ] || [ $round = noexec ] || [ $round = removed ]; then
      player="$prefix/$bindir/marivel-player" title="$work/submit.qzt"
    elif [ $round = packaged ]; then
      mkdir -p "$work/medium"
      cp -al "$prefix/." "$work/medium/" 2>/dev/null || cp -a "$prefix/." "$work/medium/" || fail "no medium"
      player="$work/medium/$bindir/course"
      "$packager" "$prefix/$bindir/marivel-player" "$work/submit.qzt" "$player" || fail "no package"
    else
      mkdir -p "$work/lone" "$work/course"
      cp "$prefix/$bindir/marivel-player" "$work/lone/" || fail "no lone copy"
      rm -rf "$prefix"
      version=$("$work/lone/marivel-player" --version 2>&1) || fail "the lone player answers: $version"
      own=$(LD_TRACE_LOADED_OBJECTS=1 "$work/lone/marivel-player" | grep -e imagelib -e marivel)
      [ -z "$own" ] && [ -n "$version" ] || fail "the lone player asks for libraries of ours: $own"
      player="$work/course/course"
      "$packager" "$work/lone/marivel-player" "$work/submit.qzt" "$player" || fail "no package"
      # With the server taking them, the results go and nothing is kept.
      echo ok >&3
      before=$(requests)
      "$player" & player_pid=$!
      submit $before
      until_true 20 "[ \$(count \"$HOME\" .qzr) = 0 ]" || fail "kept although sent: $(ls "$HOME")"
      kill $player_pid; wait $player_pid
      [ $(count "$HOME/Desktop" .desktop) = 0 ] || fail "a shortcut although sent"
    fi
    if [ $round = noexec ]; then
      mkdir -p "$XDG_DATA_HOME"
      if ! mount -t tmpfs -o noexec,mode=0700 tmpfs "$XDG_DATA_HOME" 2>/dev/null; then
        echo "not tried: a data folder mounted noexec, as a tmpfs cannot be mounted here (root only)"
        continue
      fi
      mounted=$XDG_DATA_HOME
    fi
    echo error >&3
    before=$(requests)
    "$player" ${title:+"$title"} & player_pid=$!
    submit $before
    box=$(window --name "^Submit Results\$") || fail "the failure was not shown"
    xdotool windowfocus --sync "$box" key Return
    until_true 20 "[ \$(count \"$HOME\" .qzr) = 1 ] && [ \$(count \"$HOME/Desktop\" .desktop) = 1 ]" ||
      fail "kept: $(ls "$HOME" "$HOME/Desktop")"
    kill $player_pid; wait $player_pid
    copy=$XDG_DATA_HOME/Dorrimack/ptxModule.exe
    if [ $round = noexec ]; then
      [ -f "$copy" ] || fail "no copy made on the noexec data folder"
      exec_line=$(grep "^Exec=" "$HOME/Desktop/"*.desktop)
      [ "${exec_line%% *}" = "Exec=$prefix/$bindir/ptxModule.exe" ] ||
        fail "the shortcut names no helper that runs: $exec_line"
    elif [ $round = removed ]; then
      rm "$copy" || fail "no copy of the helper"
      "$player" "$title" & player_pid=$!
      window --pid $player_pid >/dev/null || fail "no player window"
      until_true 20 "[ -x \"$copy\" ]" || fail "the title opened again did not put the copy back"
      kill $player_pid; wait $player_pid
    fi
    # Nothing installed is left to help the helper (but the helper beside the player where the
    # shortcut names it): the prefix, the medium and the lone player with its title are gone.
    [ $round = noexec ] || rm -rf "$prefix"
    rm -rf "$work/medium" "$work/lone" "$work/course"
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
    unmount
    echo "sent from the shortcut of the $round player"
  done
  exec 3>&-
  wait $server_pid
  exit 0' sh "$1" "$2" "$3" "$4" "$5" "$6"
