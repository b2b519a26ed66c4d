#!/usr/bin/env bash
# Lints each manual page with groff, every warning on, and with mandoc's
# -Tlint (which also reports what groff lets pass, such as input lines over
# 80 bytes); any report of either fails. A missing linter skips the test,
# naming it; with --require (the package check) it fails instead.
# Usage: lint_man_pages.sh [--require] PAGE...
set -uo pipefail
require=0
if [ "${1:-}" = --require ]; then require=1; shift; fi
[ $# -gt 0 ] || { echo "FAIL: no manual page given"; exit 1; }
for linter in groff mandoc; do
  command -v "$linter" >/dev/null && continue
  [ "$require" -eq 1 ] && { echo "FAIL: $linter is not installed (tools/install-deps.sh test)"; exit 1; }
  echo "SKIPPED: $linter is not installed"
  exit 77
done
status=0
for page in "$@"; do
  reports=$(LC_ALL=C.UTF-8 groff -ww -b -man -z -Tutf8 "$page" 2>&1 >/dev/null)
  reports+=$(mandoc -Tlint -W style "$page" 2>&1)
  if [ -n "$reports" ]; then
    echo "FAIL: $page:"
    echo "$reports"
    status=1
  else
    echo "ok: $page (groff, mandoc)"
  fi
done
exit $status
