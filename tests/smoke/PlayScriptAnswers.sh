#!/bin/sh
# scripts/play answers --help and --version, and says that there is no desktop, at once: with
# only the few commands it needs on the PATH, so that running setup or the build would fail.
# Arguments: the repository's root, the project's version.
root=$1
version=$2
tools=$(mktemp -d /tmp/play-script-XXXXXX) || exit 1
for tool in bash dirname sed cat; do ln -s "$(command -v $tool)" "$tools/$tool"; done
play() { env -i PATH="$tools" "$tools/bash" "$root/scripts/play" "$@" 2>&1; }
failures=0
check() {
  if [ "$2" != "$3" ] || [ "$4" -ne "$5" ]; then
    echo "$1: exit code $4 (expected $5), answer:"
    printf '%s\n' "$2"
    failures=$((failures + 1))
  fi
}
answer=$(play --version)
check "--version" "$answer" "marivel-player $version" $? 0
answer=$(play --help)
code=$?
check "--help" "$(printf '%s\n' "$answer" | sed -n 1p)" "Usage: scripts/play [TITLE.qzt]" $code 0
answer=$(play)
check "no desktop" "$answer" \
  "scripts/play: the player needs a graphical desktop, and none is named (DISPLAY and WAYLAND_DISPLAY are not set); on a server, run xvfb-run scripts/play" \
  $? 1
rm -rf "$tools"
exit $failures
