#!/bin/sh
# The real player under Xvfb sends a test's results to a server on 127.0.0.1 that fails (500)
# or that takes the request and never answers. The results are in an offline file in the
# documents folder before they leave. Failing: the learner is told, and the results wait in
# that file. Silent: the "Submit Results" window that says "Sending results..." comes up while
# the player waits; Esc in it (its Cancel) ends the wait, and the results wait offline just the
# same. Sigterm: the server is silent and the player is ended by SIGTERM (as at logout) 4 s
# into the wait: it ends at once and cleanly, the results wait offline with their desktop
# shortcut, and the helper beside the player sends them once the server answers. Sigkill: the
# same, but the player is killed (as by a crash or a power cut), so it leaves the results with
# no shortcut; opened again, the title finds them waiting and makes the shortcut, which the
# helper then sends them from. Exit 77 (skipped) without Xvfb or xdotool.
# Arguments: the player, submit_title, results_server, error|silent|sigterm|sigkill, a work folder.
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
  server_mode=$mode
  [ "$mode" = sigterm ] || [ "$mode" = sigkill ] && server_mode=silent
  "$server" "$server_mode" <"$work/server.in" >"$work/server.out" & server_pid=$!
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
  ls "$HOME/Documents/"*.qzr >/dev/null 2>&1 || fail "the results were not on disk while they were sent"
  box=$(window "Submit Results") || fail "nothing told the learner about the wait or the failure"
  if [ "$mode" = sigterm ] || [ "$mode" = sigkill ]; then
    sleep 2
    if [ "$mode" = sigterm ]; then signal=TERM expected=143; else signal=KILL expected=137; fi
    kill -$signal $player_pid
    for attempt in $(seq 1 100); do
      kill -0 $player_pid 2>/dev/null || break
      sleep 0.1
    done
    kill -0 $player_pid 2>/dev/null && fail "the player did not end on SIG$signal"
    wait $player_pid; status=$?
    [ $status -eq $expected ] || fail "the player ended with status $status, not as asked ($expected)"
    kept=$(ls "$HOME/Documents/")
    [ "$kept" = "Submit test_Quiz.qzr" ] || fail "the results were not kept: \"$kept\""
    if [ "$mode" = sigkill ]; then
      # Killed before it could make the shortcut: the title, opened again, makes it and says so.
      ls "$HOME/Desktop/"*.desktop >/dev/null 2>&1 && fail "a shortcut before the title was opened again"
      "$player" "$work/submit.qzt" & player_pid=$!
      for attempt in $(seq 1 200); do
        ls "$HOME/Desktop/"*.desktop >/dev/null 2>&1 && break
        sleep 0.1
      done
      ls "$HOME/Desktop/"*.desktop >/dev/null 2>&1 || fail "opened again, the title left the kept results without a shortcut"
      box=$(window Marivel) || fail "the learner was not told about the kept results"
      xdotool windowfocus --sync "$box" key Return
      window "Submit test" >/dev/null || fail "no player window after the message"
      kill $player_pid; wait $player_pid
      [ "$(ls "$HOME/Documents/")" = "Submit test_Quiz.qzr" ] || fail "opening the title again changed what waits"
    fi
    ls "$HOME/Desktop/"*.desktop >/dev/null 2>&1 || fail "no shortcut to send the results later"
    # The server answers now; the helper, as the shortcut starts it, sends what waits.
    echo ok >&3
    helper="$(dirname "$player")/ptxModule.exe"
    "$helper" /TITLE="Submit test" /DIR="$HOME/Documents/" /Q || fail "the helper did not send the results"
    [ -z "$(ls "$HOME/Documents/")" ] || fail "the helper left $(ls "$HOME/Documents/")"
    ls "$HOME/Desktop/"*.desktop >/dev/null 2>&1 && fail "the shortcut stayed with nothing to send"
    exec 3>&-
    wait $server_pid
    sizes=$(sed -n "s/^request POST \/results //p" "$work/server.out" | sort -u)
    [ $(grep -c "^request POST /results" "$work/server.out") -eq 2 ] || fail "not one send by each"
    [ "$(echo "$sizes" | wc -l)" -eq 1 ] || fail "the helper did not send the same results: $sizes"
    echo "ended on SIG$signal 2 s into the wait; the helper sent the kept results"
    exit 0
  fi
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
