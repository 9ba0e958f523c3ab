#!/bin/sh
# Runs a command on an X server of its own, a 1280 x 1024 Xvfb, with DISPLAY naming it, and
# ends the server when the command ends; exits with the command's status. Exit 77 (skipped)
# without Xvfb or flock.
#
# X servers that start or stop at the same moment trip over each other: one looking for a free
# display number can take the socket file of another that is just starting or just ending, and
# that server then answers nobody. (xvfb-run -a guesses a number from the lock files and hits
# this now and again when tests run side by side.) So the servers of these tests start and stop
# one at a time, under a lock, and the one starting lets Xvfb pick the number (-displayfd).
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v flock >/dev/null 2>&1 || exit 77
dir=$(mktemp -d "${TMPDIR:-/tmp}/own-x-server.XXXXXX") || exit 1
mkfifo "$dir/display" || { rm -rf "$dir"; exit 1; }
exec 9>"${TMPDIR:-/tmp}/marivel-x-servers.lock"
flock 9
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" 9>&- &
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
DISPLAY=:$number "$@" 9>&-
code=$?
flock 9
kill $server 2>/dev/null
wait $server 2>/dev/null
flock -u 9
rm -rf "$dir"
exit $code
