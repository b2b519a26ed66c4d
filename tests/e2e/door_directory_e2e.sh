#!/usr/bin/env bash
# End to end: the three built programs in door directories as sysops have
# them. A directory copied from DOS in lower case, edited and converted; a
# second tlwcfg while one runs (the door still reads its export), and the
# item converter after the editor's pack and sort; a settings
# name that is one of the programs' own files; an item file of 4 GiB
# (sparse); and a 0660 TLWTRX.DAT of another group (and its backup) and a
# TLWITEMS.DAT reached through a link, after a pack, a sort and an exit.
# Usage: door_directory_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=$(cd "${1:?usage: door_directory_e2e.sh <bin dir> <helper dir>}" && pwd)
HELPERS=$(cd "${2:?usage: door_directory_e2e.sh <bin dir> <helper dir>}" && pwd)
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$BIN/tlwcfg" "$BIN/tlw10-11" "$BIN/tlwtrxcv" "$HELPERS/make_demo_files"
require_tools tmux

private_work door

t new-session -d -s main -x 80 -y 25 "sleep 600"

# demo NAME [--v10]: a demo door directory $WORK/NAME.
demo() {
  DIR=$WORK/$1
  mkdir -p "$DIR"
  "$HELPERS/make_demo_files" "$DIR" ${2:-} >/dev/null
}
# editor TAG ARGS...: tlwcfg in $DIR in a new window; its standard output
# goes to $DIR/TAG.out and its exit code to $DIR/TAG.rc.
editor() {
  local tag=$1
  shift
  PANE=$(t new-window -d -P -F '#{pane_id}' -t main: -c "$DIR" \
    "$BIN/tlwcfg $* >'$DIR/$tag.out.tmp' 2>&1; echo \$? >'$DIR/$tag.rc'; mv '$DIR/$tag.out.tmp' '$DIR/$tag.out'; exec sleep 600")
}
ended() { wait_for "[ -s '$DIR/$1.rc' ] && [ -e '$DIR/$1.out' ]" || fail "$1: tlwcfg did not end"; }
rc_is() { [ "$(cat "$DIR/$1.rc")" = "$2" ] || fail "$1: exit code $(cat "$DIR/$1.rc"), expected $2"; }
said() { tr -d '\r' <"$DIR/$1.out"; }
on_main() { wait_for "pane_shows \"Sysop's Name\"" || fail "the main settings screen did not come up"; }
# Into the item editor, a pack (Alt-D on the first item, and Y to its
# question), a sort, and back to the main settings screen.
pack_and_sort() {
  local i
  for i in 1 2 3 4 5; do t send-keys -t "$PANE" Tab; done
  wait_for "pane_shows 'Press ENTER to edit Transaction Item definitions'" || fail "not on Transaction Items"
  t send-keys -t "$PANE" Enter
  wait_for "pane_shows ' TRX 0001 of 0005 '" || fail "the item editor screen did not open"
  t send-keys -t "$PANE" M-d
  wait_for "pane_shows 'Delete this item? (Y/N)'" || fail "Alt-D did not ask"
  t send-keys -t "$PANE" y
  wait_for "pane_shows ' TRX 0001 of 0004 '" || fail "Alt-D did not pack"
  t send-keys -t "$PANE" M-s
  wait_for "pane_shows ' TRX 0004 of 0004 '" || fail "Alt-S did not sort"
  t send-keys -t "$PANE" Escape
  wait_for "pane_shows 'ESC=Exit'" || fail "Esc did not go back to the main settings screen"
}
# That, and leave the editor with exit code 0.
pack_sort_and_leave() {
  pack_and_sort
  t send-keys -t "$PANE" Escape
  ended "$1"
  rc_is "$1" 0
}
no_work_files() { ! ls -a "$@" | grep -q tlwnew- || fail "a work file is left behind in $*"; }
items_in() { echo $(($(stat -c %s "$1") / 145)); }
export_items() { sed -n 7p "$1" | tr -d '\r'; }

# --- Copied from DOS in lower case: edited and converted. -------------------
demo lower
(cd "$DIR" && mv TLWCFG.CFG tlwcfg.cfg && mv TLWTRX.DAT tlwtrx.dat)
printf 'old export\r\n' >"$DIR/tlwitems.dat"
cp "$DIR/tlwtrx.dat" "$WORK/lower-items"
editor lower TLWCFG.CFG
on_main
pack_sort_and_leave lower
# The items as they were before the pack are kept, under a lower-case name.
[ "$(cd "$DIR" && ls | grep -v '\.\(out\|rc\)$' | tr '\n' ' ')" = "tlwcfg.cfg tlwitems.dat tlwtrx.dat tlwtrx.dat.bak " ] ||
  fail "the lower-case directory now holds: $(ls "$DIR" | tr '\n' ' ')"
cmp -s "$DIR/tlwtrx.dat.bak" "$WORK/lower-items" || fail "tlwtrx.dat.bak is not the item file from before the pack"
[ "$(items_in "$DIR/tlwtrx.dat")" = 4 ] || fail "tlwtrx.dat holds $(items_in "$DIR/tlwtrx.dat") items"
[ "$(export_items "$DIR/tlwitems.dat")" = 4 ] || fail "tlwitems.dat lists $(export_items "$DIR/tlwitems.dat") items"

demo lower10 --v10
(cd "$DIR" && mv TLWCFG.CFG tlwcfg.cfg && mv TLWTRX.DAT tlwtrx.dat)
(cd "$DIR" && "$BIN/tlw10-11" TLWCFG.CFG && "$BIN/tlwtrxcv" >/dev/null) || fail "converting the lower-case files failed"
[ "$(cd "$DIR" && ls | tr '\n' ' ')" = "TLWTRX11.DAT tlwcfg.cfg tlwcfg.cfg.bak tlwtrx.dat " ] ||
  fail "the converted lower-case directory holds: $(ls "$DIR" | tr '\n' ' ')"
[ "$(stat -c %s "$DIR/tlwcfg.cfg")" = 62 ] || fail "tlwcfg.cfg was not converted"
[ "$(stat -c %s "$DIR/tlwtrx.dat")" = 725 ] || fail "tlwtrx.dat was not converted"

# --- A second tlwcfg while one runs; the door still reads its export. -----
demo twice
editor first TLWCFG.CFG
FIRST=$PANE
on_main
cp "$DIR/TLWCFG.CFG" "$WORK/twice.cfg"
editor second TLWCFG.CFG
ended second
rc_is second 1
[ "$(said second)" = "tlwcfg: TLWCFG.CFG and TLWTRX.DAT are in use by another Tillwright program: try again when it has ended. Nothing was changed." ] ||
  fail "the second tlwcfg said: $(said second)"
cmp -s "$DIR/TLWCFG.CFG" "$WORK/twice.cfg" || fail "the second tlwcfg changed the settings"
# The new item files of a pack and a sort are locked before they take the
# name: the item converter, which locks the item file alone, stays out.
PANE=$FIRST
pack_and_sort
converted=$(cd "$DIR" && "$BIN/tlwtrxcv" 2>&1) && fail "tlwtrxcv ran beside the editor after a pack and a sort"
[ "$converted" = "tlwtrxcv: TLWTRX.DAT is in use by another Tillwright program: try again when it has ended. Nothing was changed." ] ||
  fail "tlwtrxcv beside the editor said: $converted"
t send-keys -t "$PANE" Escape
ended first
rc_is first 0
head -n 1 "$DIR/TLWITEMS.DAT" >/dev/null || fail "the door cannot read TLWITEMS.DAT"
# The lock went with the first editor: a third one starts.
editor third TLWCFG.CFG
on_main
t send-keys -t "$PANE" Escape
ended third
rc_is third 0

# --- A settings name that is one of the programs' own files. --------------
demo own
before=$(ls "$DIR" | tr '\n' ' ')
editor own TLWTRX.TMP
ended own
rc_is own 1
[ "$(said own)" = "tlwcfg: TLWTRX.TMP is TLWTRX.TMP, a file of the Tillwright programs themselves: name another settings file. Nothing was changed." ] ||
  fail "tlwcfg TLWTRX.TMP said: $(said own)"
[ "$(ls "$DIR" | grep -v '\.\(out\|rc\)$' | tr '\n' ' ')" = "$before" ] || fail "tlwcfg TLWTRX.TMP made files"

# --- A sparse item file of 4 GiB. ------------------------------------------
demo big
truncate -s 4G "$DIR/TLWTRX.DAT"
editor big TLWCFG.CFG
ended big
rc_is big 1
[ "$(said big)" = "tlwcfg: TLWTRX.DAT holds 4294967296 bytes, more than the 2 GiB a Tillwright file can hold. Nothing was changed." ] ||
  fail "tlwcfg on a 4 GiB TLWTRX.DAT said: $(said big)"
[ "$(stat -c %s "$DIR/TLWTRX.DAT")" = 4294967296 ] || fail "the 4 GiB file was changed"
[ ! -e "$DIR/TLWITEMS.DAT" ] || fail "an export was written"

# --- Rights and links kept through a pack, a sort and an exit. -------------
demo rights
mkdir "$WORK/door-export"
printf 'old export\r\n' >"$WORK/door-export/items.txt"
chmod 0600 "$WORK/door-export/items.txt"
ln -s "$WORK/door-export/items.txt" "$DIR/TLWITEMS.DAT"
chmod 0660 "$DIR/TLWTRX.DAT"
group=$(id -g)
[ "$(id -u)" = 0 ] && group=65534 && chgrp "$group" "$DIR/TLWTRX.DAT"
editor rights TLWCFG.CFG
on_main
pack_sort_and_leave rights
[ "$(stat -c '%a %g' "$DIR/TLWTRX.DAT")" = "660 $group" ] ||
  fail "TLWTRX.DAT is now $(stat -c '%a %g' "$DIR/TLWTRX.DAT"), expected 660 $group"
[ "$(stat -c '%a %g' "$DIR/TLWTRX.DAT.BAK")" = "660 $group" ] ||
  fail "TLWTRX.DAT.BAK is $(stat -c '%a %g' "$DIR/TLWTRX.DAT.BAK"), expected the rights of TLWTRX.DAT"
[ "$(items_in "$DIR/TLWTRX.DAT")" = 4 ] || fail "TLWTRX.DAT holds $(items_in "$DIR/TLWTRX.DAT") items"
[ -L "$DIR/TLWITEMS.DAT" ] || fail "TLWITEMS.DAT is no longer a link"
[ "$(stat -c %a "$WORK/door-export/items.txt")" = 600 ] ||
  fail "the export behind the link is now $(stat -c %a "$WORK/door-export/items.txt")"
[ "$(export_items "$WORK/door-export/items.txt")" = 4 ] || fail "the export behind the link was not written"
no_work_files "$DIR" "$WORK/door-export"

echo "PASS: door directory end-to-end"
