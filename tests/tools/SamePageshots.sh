#!/bin/sh
# Shows that two builds draw every page of every fixture title alike: PageshotEveryPage.sh runs
# on each build and the two folders of pictures and answered messages must be equal byte for
# byte. Build the code before a change into one folder and after it into another, then
#
#   SamePageshots.sh BUILD_BEFORE BUILD_AFTER [WORK_DIR]
#
# Exit code 0 when every page is the same, 1 when one differs or could not be drawn; the
# pictures stay in WORK_DIR (a folder of its own by default) for a look at what differs.
set -u
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: $0 BUILD_BEFORE BUILD_AFTER [WORK_DIR]" >&2; exit 2; }
work=${3:-$(mktemp -d)}
here=$(dirname "$0")
"$here/PageshotEveryPage.sh" "$1" "$work/before" || exit 1
"$here/PageshotEveryPage.sh" "$2" "$work/after" || exit 1
if diff -r "$work/before" "$work/after"; then
  echo "every page is the same: $(find "$work/after" -name '*.png' | wc -l) pictures"
else
  echo "pages differ; see $work/before and $work/after"
  exit 1
fi
