#!/bin/sh
# The real player on the demo title under Xvfb, to its first paint (MARIVEL_EXIT_AFTER_FIRST_PAINT):
# on the way it opens none of Qt's image-format plug-ins (the program's own pictures are read
# by their known format), none of the program's plug-ins (sound and video, HTTP, the Flash
# runtime and with it Qt WebEngine), which wait for their first use, and no OpenGL driver (the
# vendor library of libglvnd and the DRI driver it loads: Mesa's cost a quarter of a second at
# every start). The dynamic linker's list of the files it opened (LD_DEBUG=files) tells.
# Arguments: the player, the title. Exit 77 (skipped) without Xvfb.
command -v Xvfb >/dev/null 2>&1 || exit 77
home=$(mktemp -d /tmp/player-start-loads-XXXXXX) || exit 1
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
  XDG_RUNTIME_DIR="$home/runtime" MARIVEL_EXIT_AFTER_FIRST_PAINT=1 LD_DEBUG=files LD_DEBUG_OUTPUT="$home/linker" \
  timeout 60 "$(dirname "$0")/OwnXServer.sh" "$1" "$2" >"$home/stdout.txt" 2>/dev/null
result=$?
if [ $result -eq 77 ]; then
  rm -rf "$home"
  exit 77
fi
if [ $result -ne 0 ] || ! grep -q "first paint" "$home/stdout.txt"; then
  echo "the player did not report its first paint (exit $result)"
  result=1
else
  # The linker writes one file per process; the player's names the player as what needs its
  # libraries.
  player=$(basename "$1")
  opened=$(grep -l "needed by [^ ]*/$player " "$home"/linker.* 2>/dev/null | xargs cat 2>/dev/null |
    grep -o "file=[^ ]*" | sort -u)
  if [ -z "$opened" ]; then
    echo "the dynamic linker listed no files"
    result=1
  else
    early=$(printf '%s\n' "$opened" | grep -E "/imageformats/|libmarivel-media|libmarivel-http|libmarivel-flash|libQt6WebEngine|/libGLX_|/libEGL_|_dri\\.so|/libgallium")
    if [ -n "$early" ]; then
      echo "opened before the first paint:"
      printf '%s\n' "$early"
      result=1
    fi
  fi
fi
rm -rf "$home"
exit $result
