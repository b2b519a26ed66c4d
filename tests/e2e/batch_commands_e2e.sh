#!/usr/bin/env bash
# End to end: the built tlwcfg's commands without a screen, run the way a
# script runs them: with no terminal at all (a new session, standard input
# from a pipe or /dev/null), output redirected. --dump of the demo door,
# an edit with a text tool, --load from a file and from standard input (and
# the backups of the files it replaced), --export, refused input on
# standard error, --check of the door, and --help naming the commands.
# Usage: batch_commands_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: batch_commands_e2e.sh <bin dir> <helper dir>}
TLWCFG=$BIN/tlwcfg
DEMO=${2:?usage: batch_commands_e2e.sh <bin dir> <helper dir>}/make_demo_files
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$TLWCFG" "$DEMO"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Runs tlwcfg detached from any terminal.
run() { setsid "$TLWCFG" "$@"; }

cd "$WORK"
"$DEMO" . >/dev/null
cp TLWCFG.CFG old.cfg
cp TLWTRX.DAT old.dat

run --dump TLWCFG.CFG </dev/null >dump.json 2>err.txt || fail "--dump exited $?: $(cat err.txt)"
[ ! -s err.txt ] || fail "--dump wrote to standard error: $(cat err.txt)"
grep -q '"sysop_name": "Marta Kowalczyk"' dump.json || fail "the dump lacks the sysop's name"

run --load TLWCFG.CFG dump.json </dev/null 2>err.txt || fail "--load of the dump exited $?: $(cat err.txt)"
cmp -s old.cfg TLWCFG.CFG || fail "--load of the dump changed the settings file"
cmp -s old.dat TLWTRX.DAT || fail "--load of the dump changed TLWTRX.DAT"
[ ! -e TLWCFG.CFG.BAK ] && [ ! -e TLWTRX.DAT.BAK ] || fail "--load that changed nothing made a backup"
[ -f TLWITEMS.DAT ] || fail "--load wrote no TLWITEMS.DAT"
cp TLWITEMS.DAT loaded.exp
run --export TLWCFG.CFG </dev/null 2>err.txt || fail "--export exited $?: $(cat err.txt)"
cmp -s loaded.exp TLWITEMS.DAT || fail "--export differs from the export --load wrote"

# An edit as a script would make it, through standard input.
sed 's/"price": "30"/"price": "35.5"/' dump.json | run --load TLWCFG.CFG - 2>err.txt ||
  fail "--load from standard input exited $?: $(cat err.txt)"
sed -n 10p TLWITEMS.DAT | grep -q '^35.50' || fail "the export does not show the new price: $(sed -n 10p TLWITEMS.DAT)"
# The item file it replaced is kept as it was; the settings, unchanged,
# have no backup, nor has the export.
cmp -s old.dat TLWTRX.DAT.BAK || fail "TLWTRX.DAT.BAK is not the item file from before --load"
[ ! -e TLWCFG.CFG.BAK ] && [ ! -e TLWITEMS.DAT.BAK ] || fail "--load backed up a file it did not replace"
sed 's/"sysop_name": "Marta Kowalczyk"/"sysop_name": "Marta K"/' dump.json | run --load TLWCFG.CFG - 2>err.txt ||
  fail "--load of a new name exited $?: $(cat err.txt)"
cmp -s old.cfg TLWCFG.CFG.BAK || fail "TLWCFG.CFG.BAK is not the settings file from before --load"
[ "$(stat -c %a TLWCFG.CFG.BAK)" = "$(stat -c %a TLWCFG.CFG)" ] || fail "TLWCFG.CFG.BAK has not the rights of TLWCFG.CFG"

cp TLWTRX.DAT before.dat
set +e
echo '{"items": [{"price": "abc"}]}' | run --load TLWCFG.CFG - >out.txt 2>err.txt
code=$?
set -e
[ "$code" -eq 1 ] || fail "refused input exited $code"
grep -q '^tlwcfg: standard input: item 1, price: Illegal character entered' err.txt ||
  fail "refused input said: $(cat err.txt)"
[ ! -s out.txt ] || fail "refused input wrote to standard output"
cmp -s before.dat TLWTRX.DAT || fail "refused input changed TLWTRX.DAT"

# --check of the demo door, whose export is now current: its long first name
# and its program on drive C, which is not mapped; nothing changes.
door() { for f in $(ls | grep -v '\.txt$'); do stat -c '%n %s %y %i' "$f"; md5sum <"$f"; done; }
before=$(door)
set +e
TLW_DOS_DRIVES= run --check TLWCFG.CFG </dev/null >check.txt 2>err.txt
code=$?
set -e
[ "$(door)" = "$before" ] || fail "--check changed a file"
[ "$code" -eq 1 ] || fail "--check of the demo door exited $code: $(cat err.txt)"
[ ! -s err.txt ] || fail "--check wrote to standard error: $(cat err.txt)"
[ "$(wc -l <check.txt)" -eq 2 ] || fail "--check found: $(cat check.txt)"
grep -q '^TLWTRX.DAT: item 1 ".*": item_name: ".*" (longer than the field.s 40 characters' check.txt ||
  fail "--check missed the long name: $(cat check.txt)"
grep -q '^TLWTRX.DAT: item 4 .*external_program: "C:\\PCB\\DOORS\\CDORDER.EXE" (not checked: drive C: is not mapped' check.txt ||
  fail "--check missed the program on drive C: $(cat check.txt)"

"$TLWCFG" --help >help.txt
for c in --export --dump --load --check; do grep -q -- "$c" help.txt || fail "--help does not name $c"; done
echo "PASS"
