#!/bin/sh
# The real player under Xvfb sends a test's results to a server on 127.0.0.1 that fails (500)
# or that takes the request and never answers. Failing: the learner is told, and the results
# wait in an offline file in the documents folder. Silent: the "Submit Results" window that
# says "Sending results..." comes up while the player waits; Esc in it (its Cancel) ends the
# wait, and the results wait offline just the same. Exit 77 (skipped) without Xvfb or
# xdotool.
# Arguments: the player, submit_title, results_server, error|silent, a work folder.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
work=$5
rm -rf "$work"
mkdir -p "$work/home/Documents" "$work/home/Desktop" "$work/config" "$work/data"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_DESKTOP_DIR="$HOME/Desktop"\n' >"$work/config/user-dirs.dirs"
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title_tool=$2 server=$3 mode=$4 work=$5
  fail() { echo "FAIL: $*"; cat "$work/server.out" 2>/dev/null; kill $player_pid $server_pid 2>/dev/null; exit 1; }
  # The first visible window named exactly so, waited for up to 20 s.
  window() {
    for attempt in $(seq 1 200); do
      found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
      [ -n "$found" ] && { echo "$found"; return 0; }
      sleep 0.1
    done
    return 1
  }
  offline_file() {
    for attempt in $(seq 1 200); do
      ls "$HOME/Documents/"*.qzr >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    return 1
  }
  mkfifo "$work/server.in"
  "$server" "$mode" <"$work/server.in" >"$work/server.out" & server_pid=$!
  exec 3>"$work/server.in"
  for attempt in $(seq 1 100); do
    port=$(sed -n "s/^port //p" "$work/server.out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "the server did not start"
  "$title_tool" "http://127.0.0.1:$port/results" "$work/submit.qzt" || fail "no title"
  "$player" "$work/submit.qzt" & player_pid=$!
  frame=$(window "Submit test") || fail "no player window"
  sleep 1
  xdotool windowfocus --sync "$frame" key Return
  for attempt in $(seq 1 200); do
    grep -q "^request POST /results" "$work/server.out" && break
    sleep 0.1
  done
  grep -q "^request POST /results" "$work/server.out" || fail "nothing reached the server"
  box=$(window "Submit Results") || fail "nothing told the learner about the wait or the failure"
  ls "$HOME/Documents/"*.qzr >/dev/null 2>&1 && fail "the results were kept offline before the wait ended"
  # Silent: the waiting window, which Esc cancels. Error: the failure message, which Enter closes.
  if [ "$mode" = silent ]; then key=Escape; else key=Return; fi
  xdotool windowfocus --sync "$box" key $key
  offline_file || fail "the results were not kept offline"
  kill -0 $player_pid 2>/dev/null || fail "the player ended"
  kill $player_pid; wait $player_pid
  exec 3>&-
  wait $server_pid
  echo "kept offline: $(ls "$HOME/Documents/")"
  exit 0' sh "$@"
