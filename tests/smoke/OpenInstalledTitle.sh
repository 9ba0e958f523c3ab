#!/bin/sh
# A title file opened as a user's desktop opens it, under Xvfb: xdg-open, with only the prefix
# that cmake --install filled for its data folders and its programs first on the PATH, starts the
# installed player's entry on the file, and the player's window shows the title.
# Arguments: the install prefix, its data folder, the title, the title's caption.
# Exit 77 (skipped) without Xvfb or xwininfo.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xwininfo >/dev/null 2>&1 || exit 77
prefix=$1
share=$2
home=$(mktemp -d /tmp/open-installed-XXXXXX) || exit 1
mkdir -p "$home/config" "$home/config-dirs"
"$(dirname "$0")/OwnXServer.sh" env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u BROWSER \
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/config-dirs" \
  XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share" PATH="$prefix/bin:$PATH" sh -c '
  setsid xdg-open "$1" >"$3/opened.log" 2>&1 & opener=$!
  result=1
  for attempt in $(seq 1 120); do
    names=$(xwininfo -root -tree 2>/dev/null)
    if printf "%s\n" "$names" | grep -qF "\"$2\": ("; then result=0; break; fi
    kill -0 $opener 2>/dev/null || break
    sleep 0.5
  done
  if [ $result -ne 0 ]; then
    echo "no window named \"$2\"; xdg-open said:"
    cat "$3/opened.log"
  fi
  kill -- -$opener 2>/dev/null
  wait $opener
  exit $result' sh "$3" "$4" "$home"
code=$?
rm -rf "$home"
exit $code
