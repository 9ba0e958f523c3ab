#!/bin/sh
# Draws every page of every fixture title with pageshot: the title's first page as the player
# opens it (for a title laid out in frames, the whole layout), then each page object by its id,
# in and out of the page order. Each picture is written as OUT/TITLE/ID.png beside ID.err, the
# messages pageshot answered on the way.
#
#   PageshotEveryPage.sh BUILD_DIR OUT_DIR [GROUP]
#
# GROUP draws only some of the titles: "assessment" (the tests and every record kind),
# "layouts" (the demo and the titles laid out in frames) or "tools" (the other fixture titles);
# without it, all of them.
#
# BUILD_DIR is a build folder of this project; its fixture-title tools write the titles and its
# pageshot draws them. Run it on two builds and compare the folders byte for byte to show that a
# change leaves every page as it was:
#
#   PageshotEveryPage.sh build/before pages-before && PageshotEveryPage.sh build/after pages-after
#   diff -r pages-before pages-after
#
# Exit code 0 when every picture was written, 1 when a title could not be written or a page
# could not be drawn (each said on stderr).
set -u
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR OUT_DIR [GROUP]" >&2; exit 2; }
group=${3:-all}
case $group in
  all | assessment | layouts | tools) ;;
  *) echo "$0: no group $group (assessment, layouts, tools)" >&2; exit 2 ;;
esac
build=$(cd "$1" && pwd) || exit 1
out=$2
tools=$build/tests/tools
rm -rf "$out" && mkdir -p "$out" || exit 1
out=$(cd "$out" && pwd)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# pageshot's settings and saved state stay in the scratch folder, so no run sees another's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
failed=0

# shoot NAME TITLE: every page of TITLE into OUT/NAME.
shoot() {
  name=$1 title=$2
  mkdir -p "$out/$name"
  rm -rf "$HOME" && mkdir -p "$HOME"
  "$tools/pageshot" "$title" "$out/$name/first.png" 2>"$out/$name/first.err" ||
    { echo "$name: pageshot could not draw its first page" >&2; failed=1; }
  # titledump lists each object's id before its tag: PAGE for a page, TRST for a results page.
  ids=$("$tools/titledump" "$title" | awk '/"id":/ { id = $2; sub(/,$/, "", id) } /"tag": "(PAGE|TRST)"/ { print id }')
  [ -n "$ids" ] || { echo "$name: titledump found no page" >&2; failed=1; }
  for id in $ids; do
    rm -rf "$HOME" && mkdir -p "$HOME"
    "$tools/pageshot" "$title" "$out/$name/$id.png" --node "$id" 2>"$out/$name/$id.err" ||
      { echo "$name: pageshot could not draw page $id" >&2; failed=1; }
  done
}

# write NAME COMMAND...: runs the command that writes a fixture title; its last line of output,
# when the command prints one, or else its argument that ends in .qzt is the title.
write() {
  name=$1
  shift
  printed=$("$@" 2>"$work/$name.err") || { echo "$name: could not write the title: $*" >&2; failed=1; return 1; }
  title=$(printf '%s\n' "$printed" | tail -n 1)
  if [ ! -f "$title" ]; then
    for arg in "$@"; do
      case $arg in *.qzt) title=$arg ;; esac
    done
  fi
  shoot "$name" "$title"
}

draw_assessment() {
  for signature in QZT QZU; do
    for version in 7 8 10; do
      write assessment-$signature-$version "$tools/assessment_title" $signature $version "$work/assessment-$signature-$version.qzt"
    done
    write every_record-$signature "$tools/every_record_title" $signature "$work/every_record-$signature.qzt"
  done
}
draw_layouts() {
  shoot demo "$build/demo/demo.qzt"
  for layout in 2 3 4 8; do
    write framed-$layout "$tools/framed_title" $layout "$work/framed-$layout.qzt" --borders
  done
  write framed-3-plain "$tools/framed_title" 3 "$work/framed-3-plain.qzt"
}
draw_tools() {
  for tool in actions group_loop name_prompt results show_loop; do
    write $tool "$tools/${tool}_title" "$work/$tool.qzt"
  done
  write submit "$tools/submit_title" http://127.0.0.1:9/results "$work/submit.qzt"
  for tool in media object_windows page_engine quiz_gadgets text_forms; do
    write $tool "$tools/${tool}_title" "$work/$tool"
  done
  write nav_blocks "$tools/nav_blocks_title" "$work/nav_blocks.qzt" chapter --transitions
  for kind in box-timer timed-test; do
    write modal_wait-$kind "$tools/modal_wait_title" "$work/modal_wait-$kind.qzt" $kind
  done
}

case $group in
  all) draw_assessment; draw_layouts; draw_tools ;;
  *) draw_$group ;;
esac
exit $failed
