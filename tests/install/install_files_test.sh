#!/usr/bin/env bash
# cmake --install of the build tree into a fresh prefix puts exactly the
# files of the list there: the three programs, their manual pages and the
# documents. The pages are compressed as Debian wants them, every link in
# the installed documents leads to an installed file, and the copyright
# file is in Debian's machine-readable format around the project's licence.
# The pages over 4 kB are compressed as Debian's packaging helpers would,
# and the README is the sysop's, without the developers' quick start.
# Usage: install_files_test.sh <build dir> <list of expected files> <LICENSE>
set -euo pipefail
BUILD=${1:?usage: install_files_test.sh <build dir> <expected list>}
EXPECTED=${2:?usage: install_files_test.sh <build dir> <expected list> <LICENSE>}
LICENSE=${3:?usage: install_files_test.sh <build dir> <expected list> <LICENSE>}
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
(cd "$PREFIX" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$PREFIX.list"
trap 'rm -rf "$PREFIX" "$PREFIX.list"' EXIT
if ! diff -u <(grep -v '^#' "$EXPECTED" | sort) "$PREFIX.list"; then
  echo "FAIL: the installed files (+) differ from $EXPECTED (-)"
  exit 1
fi
for p in tlwcfg tlw10-11 tlwtrxcv; do
  [ -x "$PREFIX/bin/$p" ] || { echo "FAIL: bin/$p is not executable"; exit 1; }
  "$PREFIX/bin/$p" --version | sed -n 1p | grep "^$p (Tillwright configuration tools) " >/dev/null ||
    { echo "FAIL: the installed $p does not run"; exit 1; }
done
DOC=$PREFIX/share/doc/tillwright-config
# gzip -9n: no file name and no time stamp in the header (flags 0 or FTEXT,
# mtime 0), the best compression (XFL 2).
for gz in "$PREFIX"/share/man/man1/*.gz "$DOC"/*.gz; do
  header=$(od -An -tx1 -N10 "$gz" | tr -d ' \n')
  [[ "$header" =~ ^1f8b080[01]0000000002 ]] || { echo "FAIL: ${gz#"$PREFIX"/} is not compressed with gzip -9n: $header"; exit 1; }
  gzip -t "$gz" || { echo "FAIL: ${gz#"$PREFIX"/} is no gzip file"; exit 1; }
done
# Each reader reads to the end: under pipefail, one that stops early (head,
# grep -q) lets zcat die of SIGPIPE and fails the test now and then.
zcat "$PREFIX/share/man/man1/tlwcfg.1.gz" | sed -n 1,5p | grep '^\.TH TLWCFG 1' >/dev/null || { echo "FAIL: tlwcfg.1.gz holds no manual page"; exit 1; }
# As Debian's packaging helpers leave them: no page over 4 kB uncompressed
# (the copyright file and the pictures stay as they are).
for f in "$DOC"/*; do
  case "$f" in *.gz | */copyright | *.svg) continue ;; esac
  [ "$(stat -c %s "$f")" -le 4096 ] || { echo "FAIL: ${f#"$DOC"/} is over 4 kB and not compressed"; exit 1; }
done
# The sysop's README: the developers' quick start runs scripts of the source
# tree, which is not installed.
if zgrep -n 'tools/demo\.sh\|tools/test\.sh\|^## Quick start' "$DOC/README.md.gz"; then
  echo "FAIL: the installed README keeps the developers' quick start"
  exit 1
fi
# Every link of the installed Markdown pages to a file beside them,
# ](target) or ](target#anchor), names an installed file.
for page in "$DOC"/*.md "$DOC"/*.md.gz; do
  while IFS= read -r target; do
    target=${target#](}
    target=${target%)}
    target=${target%%#*}
    case "$target" in "" | *://*) continue ;; esac
    [ -f "$DOC/$target" ] || { echo "FAIL: ${page#"$DOC"/} links to $target, which is not installed"; exit 1; }
  done < <(zcat -f "$page" | grep -o '](\([^)]*\))')
done
first=$(head -1 "$DOC/copyright")
[ "$first" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  { echo "FAIL: the copyright file begins '$first'"; exit 1; }
grep -qx 'License: Expat' "$DOC/copyright" || { echo "FAIL: the copyright file names no Expat (MIT) licence"; exit 1; }
# The licence's words, as the copyright file indents them.
diff <(sed -n '/^Permission is hereby/,$p' "$LICENSE" | tr -s ' \n' ' ') \
     <(sed -n '/^ Permission is hereby/,$p' "$DOC/copyright" | sed 's/^ \.\?//' | tr -s ' \n' ' ') >/dev/null ||
  { echo "FAIL: the copyright file does not hold the licence in LICENSE"; exit 1; }
echo "PASS: $(wc -l <"$PREFIX.list") files installed"
cat "$PREFIX.list"
