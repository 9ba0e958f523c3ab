#!/bin/sh
# Finds a message box of the player on the X server that DISPLAY names, without a window
# manager: a shown top-level window of the program other than its frame, whose caption is
# CAPTION. Prints the box's id, or nothing when none shows. With --click it also clicks where a
# box's one button lies, at its bottom right, as a learner answers it.
#   PlayerBox.sh [--click] PROGRAM CAPTION
click=0
[ "$1" = --click ] && { click=1; shift; }
program=$1 caption=$2
box=$(xwininfo -root -tree | grep -F "(\"$program\" " | grep -vF "\"$caption\":" |
      sed -n "s/^ *\(0x[0-9a-f]*\) .*/\1/p" | while read -r id; do
        xwininfo -id $id | grep -q IsViewable && { echo $id; break; }
      done)
[ -n "$box" ] || exit 0
echo $box
[ $click -eq 1 ] || exit 0
set -- $(xwininfo -id $box | sed -n "s/^ *-geometry \([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\).*/\1 \2 \3 \4/p")
[ $# -eq 4 ] && xdotool mousemove $(($3 + $1 - 50)) $(($4 + $2 - 25)) click 1
exit 0
