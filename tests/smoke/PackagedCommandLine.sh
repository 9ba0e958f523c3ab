#!/bin/sh
# A title published as one program (the title appended to a copy of the player) plays its title
# whatever its command line, as a launcher or a file manager may start it with arguments of its
# own: none, an option the player does not know, two arguments, --help. Each time its window,
# named after the title, shows on an Xvfb of its own, and it says nothing of its usage.
# Arguments: the player, the packager, a title, the title's caption, a work folder.
# Exit 77 (skipped) without Xvfb or xwininfo.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xwininfo >/dev/null 2>&1 || exit 77
work=$5
rm -rf "$work"
mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
"$2" "$1" "$3" "$work/course" || { echo "no package"; exit 1; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM
smoke=$(cd "$(dirname "$0")" && pwd)
exec "$smoke/OwnXServer.sh" env smoke="$smoke" sh -c '
  work=$1 caption=$2
  . "$smoke/UntilTrue.sh"
  run=0
  # Each line: the arguments of one start.
  while read -r arguments; do
    run=$((run + 1))
    "$work/course" $arguments >"$work/out.$run" 2>&1 & player=$!
    shown() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$caption\": ("; }
    if ! until_true 60 "shown || ! kill -0 $player 2>/dev/null" || ! shown; then
      kill $player 2>/dev/null
      wait $player
      echo "FAIL: started with \"$arguments\", it played no title (exit $?):"
      cat "$work/out.$run"
      exit 1
    fi
    kill $player
    wait $player
    if grep -q "Usage" "$work/out.$run"; then
      echo "FAIL: started with \"$arguments\", it printed its usage:"
      cat "$work/out.$run"
      exit 1
    fi
    echo "started with \"$arguments\": played its title"
  done <<LINES

--frobnicate
one.qzt two.qzt
--help
LINES
  exit 0' sh "$work" "$4"
