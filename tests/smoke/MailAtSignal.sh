#!/bin/sh
# The real player under Xvfb sends a test's results by e-mail through a mail program that stays
# open (an "xdg-email" first on PATH that returns only after 30 s, as one that waits for its
# compose window), and is ended by SIGTERM, SIGHUP and SIGINT in turn while it waits. Each time
# it ends at once with 128 + the signal's number, without a crash; the mail program, which had
# the whole message, is left open; no result is kept without its desktop shortcut; and after
# the helper has run as the shortcut would start it, the mail program was called once in all.
# Exit 77 (skipped) without Xvfb or xdotool.
# Arguments: the player, submit_title, a work folder.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
work=$3
rm -rf "$work"
. "$(dirname "$0")/FakeMailProgram.sh"
fake_mail_program "$work"
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title_tool=$2 work=$3
  helper="$(dirname "$player")/ptxModule.exe"
  failures=0
  for pair in TERM:15 HUP:1 INT:2; do
    signal=${pair%:*} number=${pair#*:}
    case_dir="$work/SIG$signal"
    mkdir -p "$case_dir/home/Documents" "$case_dir/home/Desktop" "$case_dir/config" "$case_dir/data"
    export HOME="$case_dir/home" XDG_CONFIG_HOME="$case_dir/config" XDG_DATA_HOME="$case_dir/data"
    printf "XDG_DOCUMENTS_DIR=\"\$HOME/Documents\"\nXDG_DESKTOP_DIR=\"\$HOME/Desktop\"\n" >"$case_dir/config/user-dirs.dirs"
    rm -f "$work/calls" "$work/mailers"
    "$title_tool" mailto:learner@example.org "$case_dir/mail.qzt" "Mail Term" || { echo "no title"; exit 1; }
    # As from an interactive shell, SIGINT is at its default in the player.
    env --default-signal=INT "$player" "$case_dir/mail.qzt" 2>"$case_dir/stderr" & pid=$!
    fail() {
      echo "SIG$signal: $*"
      sed "s/^/  player: /" "$case_dir/stderr"
      failures=$((failures + 1))
    }
    frame=""
    for attempt in $(seq 1 200); do
      frame=$(xdotool search --onlyvisible --name "^Mail Term\$" 2>/dev/null | head -n 1)
      [ -n "$frame" ] && break
      sleep 0.1
    done
    if [ -z "$frame" ]; then
      fail "no player window"
      kill -KILL $pid 2>/dev/null
      wait $pid
      continue
    fi
    sleep 1
    xdotool windowfocus --sync "$frame" key Return
    for attempt in $(seq 1 200); do
      [ -s "$work/calls" ] && break
      sleep 0.1
    done
    [ -s "$work/calls" ] || fail "the mail program was not called"
    sleep 1
    kill -$signal $pid
    for attempt in $(seq 1 100); do
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 $pid 2>/dev/null; then
      fail "still running 10 s after SIG$signal"
      kill -KILL $pid
    fi
    wait $pid
    status=$?
    [ $status -eq $((128 + number)) ] || fail "ended with status $status, not $((128 + number))"
    grep -q "Destroyed while process" "$case_dir/stderr" && fail "the mail program was killed"
    mailer=$(head -n 1 "$work/mailers" 2>/dev/null)
    if [ -n "$mailer" ] && ! kill -0 "$mailer" 2>/dev/null; then fail "the mail program was not left open"; fi
    for kept in "$HOME/Documents/"*.qzr; do
      [ -e "$kept" ] || continue
      ls "$HOME/Desktop/"*.desktop >/dev/null 2>&1 || fail "$(basename "$kept") kept without a shortcut"
    done
    # The helper as the shortcut starts it: nothing is mailed a second time.
    "$helper" /TITLE="Mail Term" /DIR="$HOME/Documents/" /Q >/dev/null 2>&1
    calls=$(wc -l <"$work/calls" 2>/dev/null || echo 0)
    [ "$calls" -eq 1 ] || fail "the mail program was called $calls times in all"
    while read -r mailer; do kill "$mailer" 2>/dev/null; done <"$work/mailers"
    echo "SIG$signal: status $status, mail program called $calls time(s), kept: $(ls "$HOME/Documents/")"
  done
  exit $failures' sh "$1" "$2" "$work"
