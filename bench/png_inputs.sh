#!/bin/bash
# Writes the PNG benchmark's inputs as ImageMagick encodes them: a photograph-like picture
# (a plasma fractal, softened as a camera would) and a screenshot of text in two fonts.
# Usage: png_inputs.sh <convert> <folder>
set -euo pipefail
convert=$1
out=$2
mkdir -p "$out"

"$convert" -seed 27 -size 2000x1500 plasma:fractal -blur 0x1 png24:"$out/photo-imagemagick.png"

lines=()
if [ -r /usr/share/common-licenses/GPL-3 ]; then
  mapfile -t lines < <(grep -v '^\s*$' /usr/share/common-licenses/GPL-3 | head -48 | tr -d '%@\\')
else
  for i in $(seq 48); do lines+=("Line $i of a page of text, as a learner would see it in a window."); done
fi
labels=()
for line in "${lines[@]}"; do labels+=("label:$line"); done
"$convert" -background '#fdfdfd' -fill '#202020' -font Liberation-Sans -pointsize 13 "${labels[@]:0:24}" -append \
  \( -background '#eef3fa' -fill '#1a3c6e' -font Liberation-Serif -pointsize 14 "${labels[@]:24}" -append \) \
  +append -gravity northwest -extent 1240x760 -bordercolor '#d6d6d6' -border 20 \
  -gravity north -background '#3c6eb4' -splice 0x32 png24:"$out/screenshot-imagemagick.png"
