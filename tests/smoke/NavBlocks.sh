#!/bin/sh
# The real player under Xvfb, driven by the mouse (xdotool) through a title of five pages by
# Next, Prev and Back text blocks that the pages inherit from the title node or a chapter, or
# that each page carries (tests/tools/nav_blocks_title.cpp), with or without page
# transitions. After each click the page it leads to must be shown: its marker (shown by the
# page's show action once the page is built and takes input) and its background colour, found
# together by screen_grab within a time limit. Back goes to the page seen before, most recent
# first, and adds nothing to that history; Prev and Next add the page they leave.
# Arguments: the player, the title writer, the title to write, where the blocks lie (title,
# chapter or pages), --transitions or "", the screen grabber. Exit 77 (skipped) without Xvfb
# or xdotool.
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
player=$1 writer=$2 title=$3 place=$4 transitions=$5 grab=$6
layout=$("$writer" "$title" "$place" $transitions) || { echo "could not write the title"; exit 1; }
exec "$(dirname "$0")/OwnXServer.sh" sh -c '
  player=$1 title=$2 grab=$3 layout=$4
  # From the writer: "page RRGGBB marker RRGGBB", one page a line; "NAME X Y", the centre of
  # each block on the page.
  page_colour() { printf "%s\n" "$layout" | sed -n "$1{s/^page \([0-9A-F]*\) marker.*/\1/p}"; }
  marker_colour() { printf "%s\n" "$layout" | sed -n "$1{s/.* marker \([0-9A-F]*\)$/\1/p}"; }
  block() { printf "%s\n" "$layout" | sed -n "s/^$1 \([0-9]*\) \([0-9]*\)$/\1 \2/p"; }
  # Waits for page $1: its marker (which gives where the page lies) and its colour on the
  # screen together. A generous limit: a busy machine may be slow, and nothing waits longer
  # than it must.
  reach() {
    found=$("$grab" "$(marker_colour $1)" 40 40 60 "$(page_colour $1)" 700 450 2>&1)
    code=$?
    missing=$(printf "%s\n" "$found" | sed -n "s/^screen_grab: //p")
    [ $code -eq 0 ] || return 1
    at=$(printf "%s\n" "$found" | sed -n "s/^screen_grab: found .* at \([0-9]*,[0-9]*\)$/\1/p")
    page_x=$((${at%,*} - 10)) page_y=$((${at#*,} - 10))
  }
  shown() {
    for page in 1 2 3 4 5; do
      "$grab" "$(marker_colour $page)" 40 40 0 >/dev/null 2>&1 && echo "P$page"
    done
  }
  "$player" "$title" & pid=$!
  result=0
  if ! reach 1; then
    echo "the first page was not shown: $missing"
    result=1
  fi
  step=0
  # Each step: the block clicked and the page it leads to.
  for move in Next:2 Next:3 Prev:2 Back:3 Back:2 Back:1 Next:2 Next:3 Next:4 Next:5 Back:4 Prev:3; do
    [ $result -eq 0 ] || break
    name=${move%:*} to=${move#*:}
    step=$((step + 1))
    set -- $(block $name)
    # Clicks in a row fall 50 pixels apart, so that two quick ones are never a double click;
    # every other one comes from outside the block, the others from where the last one was.
    x=$((page_x + $1 + (step % 2 ? -25 : 25))) y=$((page_y + $2))
    if [ $((step % 2)) -eq 0 ]; then xdotool mousemove $((page_x + 300)) $((page_y + 300)); fi
    xdotool mousemove $x $y click 1
    if ! reach $to; then
      echo "step $step: $name did not lead to P$to: $missing; markers shown: $(shown)"
      result=1
    fi
  done
  kill $pid; wait $pid 2>/dev/null
  exit $result' sh "$player" "$title" "$grab" "$layout"
