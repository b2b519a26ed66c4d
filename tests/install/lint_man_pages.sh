#!/usr/bin/env bash
# Formats each manual page with every groff warning on; any warning fails.
# Usage: lint_man_pages.sh PAGE...
set -uo pipefail
command -v groff >/dev/null || { echo "SKIPPED: groff is not installed"; exit 77; }
[ $# -gt 0 ] || { echo "FAIL: no manual page given"; exit 1; }
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 groff -ww -b -man -z -Tutf8 "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page:"
    echo "$warnings"
    status=1
  else
    echo "ok: $page"
  fi
done
exit $status
