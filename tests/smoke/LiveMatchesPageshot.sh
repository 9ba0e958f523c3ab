#!/bin/sh
# The real player under Xvfb shows the first page of a title pixel for pixel as pageshot draws
# it. The player runs with still time (MARIVEL_STILL_TIME, app/StillTime.h): on pageshot's
# virtual clock, its first page brought to rest as pageshot does, then time held still, so the
# page stays as pageshot pictures it. The player's windows are answered as pageshot answered
# them (its stderr): a dialog pageshot answered gets the same answer, its field filled in with
# the text pageshot gave (one field at most) and Enter, or Escape for Cancel; when pageshot
# answered message boxes (its lines "answered the message" on stderr), each other box the
# player shows gets Enter. The player's frame is grabbed (import) until the page inside it
# equals pageshot's picture; a page that never does within four minutes fails, and the last
# grab, the expected picture and their difference are left in the work folder.
# Arguments: [--packaged] the player, pageshot, a work folder, the title, and the command that
# writes the title (and, with --packaged, the player) into the work folder first, when there is
# one. With --packaged the player is a packaged program that holds the title, started without
# one. Exit 77 (skipped) without Xvfb, xwininfo, xdotool or ImageMagick.
packaged=""
if [ "$1" = "--packaged" ]; then packaged=1; shift; fi
player=$1 pageshot=$2 work=$3 title=$4
shift 4
for tool in Xvfb xwininfo xdotool import compare convert identify; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
rm -rf "$work" && mkdir -p "$work/home" || exit 1
if [ $# -gt 0 ]; then "$@" >/dev/null || { echo "could not write the title: $*"; exit 1; }; fi
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
"$pageshot" "$title" "$work/expected.png" 2>"$work/pageshot.err" || { echo "pageshot failed"; exit 1; }
boxes=$(grep -c "^pageshot: answered the message " "$work/pageshot.err")
# Caption, answer and what follows it (the fields' texts), one dialog a line; the last line of
# a caption is pageshot's last answer.
tab=$(printf "\t")
sed -n "s/^pageshot: answered the dialog \"\(.*\)\" with \(OK\|Cancel\)\(.*\)$/\1$tab\2$tab\3/p" \
  "$work/pageshot.err" >"$work/dialogs"
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 work=$3 boxes=$4 packaged=$5
  tab=$(printf "\t")
  # The windows of the player carry its file name.
  program=$(basename "$player")
  # The player is killed at the end: what it puts in its temporary folder (a packaged title
  # makes one) stays in the work folder.
  mkdir -p "$work/tmp"
  if [ -n "$packaged" ]; then
    TMPDIR="$work/tmp" MARIVEL_STILL_TIME=1 "$player" >"$work/player.out" 2>&1 & pid=$!
  else
    TMPDIR="$work/tmp" MARIVEL_STILL_TIME=1 "$player" "$title" >"$work/player.out" 2>&1 & pid=$!
  fi
  size=$(identify -format "%w %h" "$work/expected.png")
  w=${size% *} h=${size#* }
  result=1 differing=""
  deadline=$(($(date +%s) + 240))
  while [ $(date +%s) -lt $deadline ]; do
    sleep 0.2
    kill -0 $pid 2>/dev/null || { echo "the player ended"; cat "$work/player.out"; break; }
    # The largest viewable window of the player is its main frame; one smaller than the page
    # is a dialog pageshot answered when it bears the caption of the dialog, else, while messages
    # are due, a message box (either shown before the frame, or over it).
    frame=""
    best=0
    box=""
    dialog=""
    xwininfo -root -tree | sed -n -e "s/^ *\(0x[0-9a-f]*\) \"\(.*\)\": (\"$program\" .*/\1 \2/p" \
      -e "s/^ *\(0x[0-9a-f]*\) (has no name): (\"$program\" .*/\1/p" >"$work/windows"
    while read -r id name; do
      info=$(xwininfo -id $id)
      printf "%s\n" "$info" | grep -q "IsViewable" || continue
      fw=$(printf "%s\n" "$info" | sed -n "s/^ *Width: //p")
      fh=$(printf "%s\n" "$info" | sed -n "s/^ *Height: //p")
      if [ $fw -lt $w ] || [ $fh -lt $h ]; then
        answer=$(awk -F "$tab" -v caption="$name" "\$1 == caption { last = \$2 \"$tab\" \$3 } END { print last }" "$work/dialogs")
        if [ -n "$answer" ]; then dialog=$id; break; fi
        if [ "$boxes" -gt 0 ]; then box=$id; continue; fi
      fi
      if [ $((fw * fh)) -gt $best ]; then best=$((fw * fh)); frame=$id; W=$fw; H=$fh; fi
    done <"$work/windows"
    if [ -n "$dialog" ]; then
      # As pageshot answered it, until it is gone: its field gets the text pageshot gave.
      fields=${answer#*"$tab"}
      case $answer in
        Cancel*) xdotool windowfocus --sync $dialog key Escape 2>/dev/null ;;
        *) case $fields in
             *\"\)\ \(\"*) echo "the dialog \"$name\" has more than one field to fill in"; break ;;
             "") xdotool windowfocus --sync $dialog key Return 2>/dev/null ;;
             *) text=${fields#\ \(\"}; text=${text%\"\)}
                xdotool windowfocus --sync $dialog key ctrl+a type -- "$text" 2>/dev/null &&
                  xdotool key Return 2>/dev/null ;;
           esac ;;
      esac
      continue
    fi
    if [ -n "$box" ]; then
      # Until it is gone: a key that comes before the box takes input is lost.
      xdotool windowfocus --sync $box key Return 2>/dev/null
      continue
    fi
    [ -n "$frame" ] || continue
    import -silent -window $frame "$work/live.png" 2>/dev/null || continue
    # The page is centred in the view, which lies inside the edge of the frame (none for a
    # title laid out in frames).
    for edge in 2 0; do
      x=$((edge + (W - 2 * edge - w > 0 ? (W - 2 * edge - w) / 2 : 0)))
      y=$((edge + (H - 2 * edge - h > 0 ? (H - 2 * edge - h) / 2 : 0)))
      convert "$work/live.png" -crop ${w}x${h}+$x+$y +repage "$work/live-page.png" 2>/dev/null || continue
      differing=$(compare -metric AE "$work/live-page.png" "$work/expected.png" null: 2>&1)
      if [ "$differing" = "0" ]; then result=0; break 2; fi
    done
  done
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  if [ $result -ne 0 ] && [ -z "$differing" ]; then
    echo "no page of the player was grabbed; see $work"
  elif [ $result -ne 0 ]; then
    compare "$work/live-page.png" "$work/expected.png" "$work/difference.png" 2>/dev/null
    echo "the live page differs from pageshot in $differing pixels; see $work"
  fi
  exit $result' sh "$player" "$title" "$work" "$boxes" "$packaged"
