#!/usr/bin/env bash
# cmake --install of the build tree into a fresh prefix puts exactly the
# files of the list there: the three programs, their manual pages and the
# documents.
# Usage: install_files_test.sh <build dir> <list of expected files>
set -euo pipefail
BUILD=${1:?usage: install_files_test.sh <build dir> <expected list>}
EXPECTED=${2:?usage: install_files_test.sh <build dir> <expected list>}
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
(cd "$PREFIX" && find . -type f | sed 's|^\./||' | sort) >"$PREFIX.list"
trap 'rm -rf "$PREFIX" "$PREFIX.list"' EXIT
if ! diff -u <(grep -v '^#' "$EXPECTED" | sort) "$PREFIX.list"; then
  echo "FAIL: the installed files (+) differ from $EXPECTED (-)"
  exit 1
fi
for p in tlwcfg tlw10-11 tlwtrxcv; do
  [ -x "$PREFIX/bin/$p" ] || { echo "FAIL: bin/$p is not executable"; exit 1; }
  "$PREFIX/bin/$p" --version | head -1 | grep -q "^$p (Tillwright configuration tools) " ||
    { echo "FAIL: the installed $p does not run"; exit 1; }
done
echo "PASS: $(wc -l <"$PREFIX.list") files installed"
cat "$PREFIX.list"
