#!/bin/sh
# The helper under Xvfb, started from the desktop shortcut as the desktop starts it (its window
# shows), mails the results that the real player kept when the mail program refused them. The
# mail program it calls stays open (an "xdg-email" first on PATH that returns only after 30 s,
# as one that waits for its compose window), and the helper is ended by SIGTERM, SIGHUP and
# SIGINT in turn while it waits. As the player does, it ends at once with 128 + the signal's
# number; the mail program, which had the whole message, is left open; the results count as
# sent, so neither their file nor the shortcut stays; and run again, the helper mails nothing:
# it called the mail program once in all. Exit 77 (skipped) without Xvfb or xdotool.
# Arguments: the player, submit_title, a work folder.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
work=$3
rm -rf "$work"
. "$(dirname "$0")/FakeMailProgram.sh"
fake_mail_program "$work"
unset QT_QPA_PLATFORM
smoke=$(cd "$(dirname "$0")" && pwd)
exec "$smoke/OwnXServer.sh" env smoke="$smoke" sh -c '
  player=$1 title_tool=$2 work=$3
  . "$smoke/UntilTrue.sh"
  calls() { cat "$work/calls" 2>/dev/null | wc -l; }
  failures=0
  for pair in TERM:15 HUP:1 INT:2; do
    signal=${pair%:*} number=${pair#*:}
    case_dir="$work/SIG$signal"
    mkdir -p "$case_dir/home/Documents" "$case_dir/home/Desktop" "$case_dir/config" "$case_dir/data"
    export HOME="$case_dir/home" XDG_CONFIG_HOME="$case_dir/config" XDG_DATA_HOME="$case_dir/data"
    printf "XDG_DOCUMENTS_DIR=\"\$HOME/Documents\"\nXDG_DESKTOP_DIR=\"\$HOME/Desktop\"\n" >"$case_dir/config/user-dirs.dirs"
    rm -f "$work/calls" "$work/mailers"
    fail() {
      echo "SIG$signal: $*"
      sed "s/^/  helper: /" "$case_dir/stderr" 2>/dev/null
      failures=$((failures + 1))
    }
    # The player keeps the results with their shortcut: the mail program refuses them.
    touch "$work/refuse"
    "$title_tool" mailto:learner@example.org "$case_dir/mail.qzt" "Mail Term" || { echo "no title"; exit 1; }
    "$player" "$case_dir/mail.qzt" 2>/dev/null & player_pid=$!
    frame=$(window --name "^Mail Term\$") || { fail "no player window"; kill -KILL $player_pid; wait $player_pid; continue; }
    sleep 1
    xdotool windowfocus --sync "$frame" key Return
    until_true 20 "[ \$(calls) -ge 1 ]" || fail "the player did not call the mail program"
    box=$(window --name "^Submit Results\$") && xdotool windowfocus --sync "$box" key Return
    until_true 20 "ls \"\$HOME/Desktop/\"*.desktop >/dev/null 2>&1" || fail "the results were not kept with a shortcut"
    kill $player_pid; wait $player_pid
    rm -f "$work/refuse"
    shortcut=$(ls "$HOME/Desktop/"*.desktop 2>/dev/null | head -n 1)
    [ -n "$shortcut" ] && ls "$HOME/Documents/"*.qzr >/dev/null 2>&1 || { fail "nothing kept to send"; continue; }

    # The helper as the desktop starts the shortcut, SIGINT at its default as from a terminal.
    exec_line=$(sed -n "s/^Exec=//p" "$shortcut")
    eval "set -- $exec_line"
    env --default-signal=INT "$@" >/dev/null 2>"$case_dir/stderr" & helper=$!
    until_true 20 "[ \$(calls) -ge 2 ]" || fail "the helper did not call the mail program"
    kill -$signal $helper
    until_true 10 "! kill -0 $helper 2>/dev/null" || { fail "still running 10 s after SIG$signal"; kill -KILL $helper; }
    wait $helper
    status=$?
    [ $status -eq $((128 + number)) ] || fail "ended with status $status, not $((128 + number))"
    mailer=$(head -n 1 "$work/mailers" 2>/dev/null)
    [ -n "$mailer" ] && kill -0 "$mailer" 2>/dev/null || fail "the mail program was not left open"
    ls "$HOME/Documents/"*.qzr >/dev/null 2>&1 && fail "the results are kept though the mail program has them"
    ls "$HOME/Desktop/"*.desktop >/dev/null 2>&1 && fail "the shortcut stayed with nothing to send"
    # Run again: nothing is mailed a second time.
    eval "set -- $exec_line"
    "$@" /Q >/dev/null 2>&1 || fail "the second run found something to send"
    helper_calls=$(($(calls) - 1))
    [ "$helper_calls" -eq 1 ] || fail "the helper called the mail program $helper_calls times in all"
    while read -r mailer; do kill "$mailer" 2>/dev/null; done <"$work/mailers"
    echo "SIG$signal: status $status, the helper called the mail program $helper_calls time(s)"
  done
  exit $failures' sh "$1" "$2" "$work"
