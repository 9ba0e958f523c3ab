#!/bin/sh
# Runs a command on an X server of its own, a 1280 x 1024 Xvfb, with DISPLAY naming it (and
# OWN_X_SERVER_PID the server's process), and ends the server when the command ends; exits with
# the command's status. Exit 77 (skipped)
# without Xvfb or flock.
#
# Two things made these tests fail now and again under xvfb-run -a:
# - An X server resets when its last client leaves, and a client that connects during the
#   reset is turned away: a player started while a test polls the server with xwininfo found
#   "no display". -noreset keeps the server as it is.
# - X servers that start side by side can pick the same display number from the lock files,
#   and one then takes the other's socket. So the servers of these tests start and stop one at
#   a time, under a lock, and the one starting lets Xvfb pick a free number (-displayfd).
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v flock >/dev/null 2>&1 || exit 77
dir=$(mktemp -d "${TMPDIR:-/tmp}/own-x-server.XXXXXX") || exit 1
mkfifo "$dir/display" || { rm -rf "$dir"; exit 1; }
exec 9>"${TMPDIR:-/tmp}/marivel-x-servers.lock"
flock 9
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/server.log" 9>&- &
server=$!
# Xvfb writes the number once it takes connections; nothing when it could not start.
read -r number <"$dir/display"
flock -u 9
if [ -z "$number" ]; then
  echo "Xvfb did not start:"
  cat "$dir/server.log"
  wait $server 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
DISPLAY=:$number OWN_X_SERVER_PID=$server "$@" 9>&-
code=$?
flock 9
kill $server 2>/dev/null
wait $server 2>/dev/null
flock -u 9
rm -rf "$dir"
exit $code
