#!/bin/sh
# The real player under Xvfb, without a window manager, on a title whose pages go on by
# themselves while message boxes are open (tests/tools/modal_wait_title.cpp). Each box is
# answered by a click on its button, as a learner does, and nothing else is sent: the page
# the title then goes on to must be shown (screen_grab finds its colour) within the limit,
# which counts from the player's start: on two busy cores each look takes seconds.
#   box-timer   two boxes of page 1's show actions over its due timer, one of page 2's; page 3
#   timed-test  the time of a test that must be answered in full runs out (a minute); message
#               32041, then the submission goes on to the page after the test
# Arguments: the player, the title writer, the title to write, the kind, the screen grabber.
# Exit 77 (skipped) without Xvfb, xwininfo or xdotool.
for tool in Xvfb xwininfo xdotool; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
player=$1 writer=$2 title=$3 kind=$4 grab=$5
case $kind in
  box-timer) caption="Boxes over timers" final=4080C0 limit=120 ;;
  timed-test) caption="Time runs out" final=40C0C0 limit=240 ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
"$writer" "$title" "$kind" || { echo "could not write the title"; exit 1; }
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 caption=$3 final=$4 limit=$5 grab=$6
  program=$(basename "$player")
  "$player" "$title" & pid=$!
  # One grabber watches the screen for the final page all the while (a grabber started for
  # each look costs a program start on cores the player needs).
  "$grab" $final 700 450 $limit >/dev/null 2>&1 & grabber=$!
  answered=0 result=1 last="" clicked=0
  while :; do
    if ! kill -0 $grabber 2>/dev/null; then
      wait $grabber && result=0
      break
    fi
    kill -0 $pid 2>/dev/null || { echo "the player ended"; break; }
    # A shown window of the player other than its frame is a message box: its one button lies
    # at its bottom right.
    box=$(xwininfo -root -tree | grep -F "(\"$program\" " | grep -vF "\"$caption\":" |
          sed -n "s/^ *\(0x[0-9a-f]*\) .*/\1/p" | while read -r id; do
            xwininfo -id $id | grep -q IsViewable && { echo $id; break; }
          done)
    # Each box is clicked once; a click that came before the box took input is repeated
    # only once the box has had time to take it.
    if [ -n "$box" ] && { [ "$box" != "$last" ] || [ $(date +%s) -ge $((clicked + 5)) ]; }; then
      geometry=$(xwininfo -id $box | sed -n "s/^ *-geometry \([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\).*/\1 \2 \3 \4/p")
      set -- $geometry
      if [ $# -eq 4 ]; then
        xdotool mousemove $(($3 + $1 - 50)) $(($4 + $2 - 25)) click 1
        answered=$((answered + 1)) last=$box clicked=$(date +%s)
      fi
    fi
    sleep 0.3
  done
  [ $result -eq 0 ] || echo "the page after the boxes (RGB $final) was not shown within $limit s; $answered clicks on boxes"
  kill $grabber $pid 2>/dev/null; wait $grabber $pid 2>/dev/null
  exit $result' sh "$player" "$title" "$caption" "$final" "$limit" "$grab"
