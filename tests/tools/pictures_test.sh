#!/usr/bin/env bash
# Draws the README's pictures afresh and compares them with the committed
# ones in doc/: a screen that changed needs its picture drawn again.
# Usage: pictures_test.sh <screen_pictures> <doc dir>
set -euo pipefail
DRAW=${1:?usage: pictures_test.sh <screen_pictures> <doc dir>}
DOC=${2:?usage: pictures_test.sh <screen_pictures> <doc dir>}
FRESH=$(mktemp -d)
trap 'rm -rf "$FRESH"' EXIT
"$DRAW" "$FRESH"
status=0
for picture in "$FRESH"/*.svg; do
  name=$(basename "$picture")
  if [ ! -f "$DOC/$name" ]; then
    echo "FAIL: doc/$name is missing"
    status=1
  elif ! diff -u "$DOC/$name" "$picture" >"$FRESH/$name.diff"; then
    echo "FAIL: doc/$name is not what the program draws today:"
    head -n 40 "$FRESH/$name.diff"
    status=1
  else
    echo "ok: doc/$name"
  fi
done
[ $status -eq 0 ] || echo "Draw them again with tools/draw-pictures.sh and look at them before committing."
exit $status
