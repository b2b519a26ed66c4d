#!/usr/bin/env bash
# End to end: tlwcfg in a private tmux server (80 x 25) on a demo door
# directory, typed at as a sysop would. Changing a price from start to
# finish; browsing, adding, deleting and sorting items; the wheel and the key
# labels under the mouse; the card acceptance
# screen on settings fresh from the settings converter. After each key the
# screen is read back, and the files are checked while the editor runs and
# after it ends.
# The item commands without Alt (F5, F8 with its question, F6) through tmux
# with TERM=screen-256color, and a new item's price typed over its 0;
# Ctrl-C after a burst of mistyped keys; the line said after leaving.
# Usage: editor_items_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: editor_items_e2e.sh <bin dir> <helper dir>}
HELPERS=${2:?usage: editor_items_e2e.sh <bin dir> <helper dir>}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$BIN/tlwcfg" "$HELPERS/make_demo_files" "$BIN/tlw10-11"
require_tools tmux perl pgrep

private_work items

# The characters of ROW from column FROM to TO (1-based).
cells() { local r; r=$(row_text "$1"); echo "${r:$(($2 - 1)):$(($3 - $2 + 1))}"; }

# The item editor screen read back: the position header (row 14 from column
# 31) and the item name (row 3, columns 25 to 64, trailing blanks dropped).
header_is() { [ "$(cells 14 31 48)" = "$1" ]; }
name_shown() { local n; n=$(cells 3 25 64); echo "${n%"${n##*[! ]}"}"; }
# key KEY HEADER [NAME]: presses KEY on the item editor screen and waits
# until the header (and the name) are as expected; shows WHAT HEADER [NAME]
# only waits.
WANT=""
key() {
  t send-keys -t "$PANE" "$1"
  shows "$@"
}
shows() {
  WANT=$2
  wait_for 'header_is "$WANT"' || fail "after $1 the header is '$(cells 14 31 48)', expected '$2'"
  if [ $# -gt 2 ]; then
    WANT=$3
    wait_for '[ "$(name_shown)" = "$WANT" ]' || fail "after $1 the item shown is '$(name_shown)', expected '$3'"
  fi
}
# mouse CODE COLUMN ROW: an SGR mouse report as a terminal sends it (code 0
# the left button, 64 and 65 the wheel up and down), with its release.
mouse() {
  t send-keys -t "$PANE" -l $'\e[<'"$1;$2;$3M"
  [ "$1" -ge 64 ] || t send-keys -t "$PANE" -l $'\e[<'"$1;$2;$3m"
}
# The column of TEXT on screen row ROW.
column_of() { local r; r=$(row_text "$1"); r=${r%%"$2"*}; echo $((${#r} + 1)); }

# The item file: record count, the name of record I (from 0), bytes of a
# record.
records() { echo $(($(stat -c %s "$DIR/TLWTRX.DAT") / 145)); }
record_bytes() { od -An -v -tx1 -j $(($1 * 145 + ${2:-0})) -N "${3:-145}" "$DIR/TLWTRX.DAT" | tr -s ' \n' ' '; }
record_name() {
  local length
  length=$(od -An -tu1 -j $(($1 * 145)) -N1 "$DIR/TLWTRX.DAT" | tr -d ' ')
  [ "$length" -eq 0 ] && return 0
  dd if="$DIR/TLWTRX.DAT" bs=1 skip=$(($1 * 145 + 1)) count="$length" status=none
}
names() {
  local i n
  n=$(records)
  for ((i = 0; i < n; i++)); do record_name "$i"; echo; done
}
expect_names() {  # the names in the file, one per argument
  local want
  want=$(printf '%s\n' "$@")
  [ "$(names)" = "$want" ] || fail "TLWTRX.DAT holds:
$(names)
expected:
$want"
}
export_line() { sed -n "$1p" "$DIR/TLWITEMS.DAT" | tr -d '\r'; }

expect_style() {  # row, column, expected "fg bg", what
  local got
  got=$(colours_at "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: row $1, column $2 has the colours '$got' (fg bg), expected '$3'"
}

t new-session -d -s main -x 80 -y 25 "sleep 600"

# start NAME [--v10]: a demo directory and tlwcfg running on it in a new
# window; waits for the main settings screen.
start() {
  DIR=$WORK/$1
  mkdir -p "$DIR"
  "$HELPERS/make_demo_files" "$DIR" ${2:-} >/dev/null
  if [ -n "${ITEMS:-}" ]; then cp "$ITEMS" "$DIR/TLWTRX.DAT"; fi
  if [ -n "${NO_ITEMS:-}" ]; then rm "$DIR/TLWTRX.DAT"; fi
  if [ "${2:-}" = --v10 ]; then
    (cd "$DIR" && "$BIN/tlw10-11" TLWCFG.CFG >/dev/null) || fail "$1: tlw10-11 failed"
    rm "$DIR/TLWTRX.DAT"  # the editor makes a new one
  fi
  PANE=$(t new-window -d -P -F '#{pane_id}' -t main: -c "$DIR" \
    "env -u TLW_DOS_DRIVES ${DRIVES:+TLW_DOS_DRIVES='$DRIVES'} ${TERM_SET:+TERM=$TERM_SET} $BIN/tlwcfg TLWCFG.CFG; echo \$? >'$DIR/rc'; exec sleep 600")
  wait_for "pane_shows \"Sysop's Name\"" || fail "$1: the main settings screen did not come up"
}
# Tab to "Transaction Items" and ENTER.
open_items() {
  local i
  for i in 1 2 3 4 5; do t send-keys -t "$PANE" Tab; done
  wait_for "pane_shows 'Press ENTER to edit Transaction Item definitions'" || fail "not on Transaction Items"
  t send-keys -t "$PANE" Enter
  wait_for "pane_shows 'Description of transaction item'" || fail "the item editor screen did not open"
}
# Esc on the item editor screen: it shrinks away, and the main settings
# screen goes on in "Transaction Items".
back_to_main() {
  t send-keys -t "$PANE" Escape
  wait_for "pane_shows 'Press ENTER to edit Transaction Item definitions' && pane_shows 'ESC=Exit'" ||
    fail "Esc did not go back to Transaction Items on the main settings screen"
}
# delete KEY ANSWER HEADER NAME: KEY asks before deleting; ANSWER (y or n)
# and the header and name shown afterwards.
QUESTION='Delete this item? (Y/N)'
delete() {
  t send-keys -t "$PANE" "$1"
  wait_for "pane_shows '$QUESTION'" || fail "$1 did not ask '$QUESTION'"
  t send-keys -t "$PANE" "$2"
  wait_for "! pane_shows '$QUESTION'" || fail "the question stayed after $2"
  shows "$1 and $2" "$3" "$4"
}
leave_editor() {
  t send-keys -t "$PANE" Escape
  wait_for "[ -s '$DIR/rc' ]" || fail "the editor did not end"
  [ "$(cat "$DIR/rc")" = 0 ] || fail "exit code $(cat "$DIR/rc"), expected 0"
}

ONE_YEAR='@X0EOne year subscription@X07 (full access)'
ONE_YEAR_SHOWN=${ONE_YEAR:0:40}
THREE='Three month subscription'
ADULT='Adult conference access'
CDROM='Shareware CD-ROM (shipped)'
DONATION='Donation to the board'

# --- The typical event: a price changed from start to finish. --------------
start price
open_items
header_is ' TRX 0001 of 0005 ' || fail "the header is '$(cells 14 31 48)'"
[ "$(name_shown)" = "$ONE_YEAR_SHOWN" ] || fail "the first item shows as '$(name_shown)'"
expect_style 14 31 "97 44" "the position header"
expect_style 12 40 "34 46" "the item screen's interior"
expect_style 22 3 "97 41" "the key help"
t send-keys -t "$PANE" Tab
wait_for "pane_shows 'Price for this transaction item'" || fail "Tab did not go to Price"
t send-keys -t "$PANE" C-y
t send-keys -t "$PANE" -l 19.95
wait_for '[ "$(cells 4 25 33)" = "19.95    " ]' || fail "typed price shows as '$(cells 4 25 33)'"
key PageDown ' TRX 0002 of 0005 ' "$THREE"
# The Real48 of 19.95, and the name, shown cut to the field's 40
# characters, kept whole.
[ "$(record_bytes 0 121 6)" = " 85 9a 99 99 99 1f " ] || fail "record 0's price bytes are '$(record_bytes 0 121 6)'"
[ "$(record_name 0)" = "$ONE_YEAR" ] || fail "record 0's name is '$(record_name 0)'"
pane_shows 'Price for this transaction item' || fail "editing did not go on in Price"
back_to_main
leave_editor
[ "$(export_line 7)" = 5 ] || fail "TLWITEMS.DAT gives $(export_line 7) items"
[ "$(export_line 8)" = "$ONE_YEAR" ] || fail "TLWITEMS.DAT names '$(export_line 8)'"
[ "$(export_line 10)" = 19.95 ] || fail "TLWITEMS.DAT has the price '$(export_line 10)'"
[ "$(stat -c %s "$DIR/TLWCFG.CFG")" = 62 ] || fail "the settings file is not one record"

# --- Browsing, adding, deleting and sorting. --------------------------------
start items
open_items
key PageUp ' TRX 0005 of 0005 ' "$DONATION"
key PageDown ' TRX 0001 of 0005 ' "$ONE_YEAR_SHOWN"
key C-End ' TRX 0005 of 0005 ' "$DONATION"
key C-Home ' TRX 0001 of 0005 ' "$ONE_YEAR_SHOWN"
key PageDown ' TRX 0002 of 0005 ' "$THREE"
key M-a ' TRX 0006 of 0006 ' "$THREE"
[ "$(records)" = 6 ] || fail "after Alt-A the file holds $(records) records"
[ "$(record_bytes 5)" = "$(record_bytes 1)" ] || fail "the added record is not a copy of the second"
# A name typed as a sysop types it: the first letter of each word capitalised.
t send-keys -t "$PANE" C-y
t send-keys -t "$PANE" -l 'zebra stripes'
wait_for '[ "$(name_shown)" = "Zebra Stripes" ]' || fail "the typed name shows as '$(name_shown)'"
key PageDown ' TRX 0001 of 0006 ' "$ONE_YEAR_SHOWN"
[ "$(record_name 5)" = "Zebra Stripes" ] || fail "record 5 is named '$(record_name 5)'"
key C-End ' TRX 0006 of 0006 ' "Zebra Stripes"
delete M-d n ' TRX 0006 of 0006 ' "Zebra Stripes"
[ "$(records)" = 6 ] || fail "N to the question deleted an item"
delete M-d y ' TRX 0001 of 0005 ' "$ONE_YEAR_SHOWN"
expect_names "$ONE_YEAR" "$THREE" "$ADULT" "$CDROM" "$DONATION"
! ls "$DIR" | grep -q tlwnew- || fail "packing left its work file behind"
delete M-d y ' TRX 0001 of 0004 ' "$THREE"
expect_names "$THREE" "$ADULT" "$CDROM" "$DONATION"
key M-s ' TRX 0004 of 0004 ' "$THREE"
expect_names "$ADULT" "$DONATION" "$CDROM" "$THREE"
key PageDown ' TRX 0001 of 0004 ' "$ADULT"
back_to_main
leave_editor
[ "$(export_line 7)" = 4 ] || fail "TLWITEMS.DAT gives $(export_line 7) items"
[ "$(export_line 8)" = "$ADULT" ] || fail "TLWITEMS.DAT starts with '$(export_line 8)'"

# --- Without Alt, where tmux in an xterm passes Alt on as a character. -----
# A new TLWTRX.DAT holds one blank item, whose price shows 0: typed as 25 it
# is 25, not 250.
NO_ITEMS=1 TERM_SET=screen-256color start fkeys
open_items
shows "the first visit" ' TRX 0001 of 0001 ' ""
t send-keys -t "$PANE" -l 'gold'
t send-keys -t "$PANE" Tab
wait_for "pane_shows 'Price for this transaction item'" || fail "Tab did not go to Price"
[ "$(cells 4 25 33)" = "0        " ] || fail "a new item's price shows as '$(cells 4 25 33)'"
t send-keys -t "$PANE" -l 25
wait_for '[ "$(cells 4 25 33)" = "25       " ]' || fail "25 typed over the price 0 shows as '$(cells 4 25 33)'"
key F5 ' TRX 0002 of 0002 ' Gold
[ "$(records)" = 2 ] || fail "after F5 the file holds $(records) records"
delete F8 n ' TRX 0002 of 0002 ' Gold
[ "$(records)" = 2 ] || fail "N to the question deleted an item"
delete F8 y ' TRX 0001 of 0001 ' Gold
[ "$(records)" = 1 ] || fail "after F8 and Y the file holds $(records) records"
key F5 ' TRX 0002 of 0002 ' Gold
t send-keys -t "$PANE" BTab C-y
t send-keys -t "$PANE" -l 'apple'
wait_for '[ "$(name_shown)" = Apple ]' || fail "the typed name shows as '$(name_shown)'"
key F6 ' TRX 0002 of 0002 ' Gold
expect_names Apple Gold
# F1 on External Program: the help as the door's sysops know it, and the
# function keys on its top line.
t send-keys -t "$PANE" C-PageDown F1
wait_for "pane_shows 'Enter the complete path, filename and filename extension of the external'" ||
  fail "F1 on External Program did not show its help"
HELP20=("Enter the complete path, filename and filename extension of the external"
  "program to run when a user purchases this item. You may only execute"
  "programs that have EXE or COM extensions. The program will run upon"
  "successful completion of the transaction. Leave this field blank if you"
  "do not wish to use this function.")
for i in 0 1 2 3 4; do
  [ "$(cells $((10 + i)) 4 $((3 + ${#HELP20[$i]})))" = "${HELP20[$i]}" ] ||
    fail "help row $((i + 1)) reads '$(cells $((10 + i)) 3 78)'"
done
pane_shows 'F3=List  F7=Find  F5=Add copy (Alt-A)  F8=Delete (Alt-D)  F6=Sort (Alt-S)' ||
  fail "the help does not name F3, F7, F5, F8 and F6"
t send-keys -t "$PANE" Escape
wait_for "! pane_shows 'Enter the complete path'" || fail "the help window did not close"
back_to_main
leave_editor
[ "$(export_line 7)" = 2 ] || fail "TLWITEMS.DAT gives $(export_line 7) items"
[ "$(export_line 8),$(export_line 10)" = "Apple,25.00" ] || fail "TLWITEMS.DAT: '$(export_line 8)' at '$(export_line 10)'"
[ "$(export_line 19),$(export_line 21)" = "Gold,25.00" ] || fail "TLWITEMS.DAT: '$(export_line 19)' at '$(export_line 21)'"
wait_for "pane_shows 'TLWCFG.CFG saved, 2 items written to TLWITEMS.DAT.'" || fail "no line says what was saved"

# --- Ctrl-C never waits for an error line. --------------------------------
# Price "1-" is no number: each of ten Tabs typed at once would hold an
# error line for two seconds. The first does; the other nine are dropped
# (the field still holds "1-", nothing replayed into it), and Ctrl-C, typed
# with them, asks at once.
start burst
open_items
t send-keys -t "$PANE" Tab
wait_for "pane_shows 'Price for this transaction item'" || fail "Tab did not go to Price"
t send-keys -t "$PANE" C-y 1 -
wait_for '[ "$(cells 4 25 33)" = "1-       " ]' || fail "the price shows as '$(cells 4 25 33)'"
t send-keys -t "$PANE" Tab 5 Tab 5 Tab 5 Tab 5 Tab 5 C-c
wait_for "pane_shows 'Leave without saving? (Y/N)'" || fail "Ctrl-C after the burst did not ask"
[ "$(cells 4 25 33)" = "1-       " ] || fail "keys typed before the error were replayed: the price shows '$(cells 4 25 33)'"
t send-keys -t "$PANE" y
wait_for "[ -s '$DIR/rc' ]" || fail "the editor did not end"
[ "$(cat "$DIR/rc")" = 130 ] || fail "exit code $(cat "$DIR/rc"), expected 130"
wait_for "pane_shows 'Nothing saved: TLWCFG.CFG, TLWTRX.DAT and TLWITEMS.DAT are as they were.'" ||
  fail "no line says that nothing was saved"

# --- The mouse: the wheel steps through the items, the key labels act. ------
start mouse
[ "$(flag mouse_sgr_flag)" = 1 ] || fail "the editor does not ask for SGR mouse reports"
open_items
mouse 65 40 12 && shows "the wheel down" ' TRX 0002 of 0005 ' "$THREE"
mouse 65 40 12 && shows "the wheel down" ' TRX 0003 of 0005 ' "$ADULT"
mouse 64 40 12 && shows "the wheel up" ' TRX 0002 of 0005 ' "$THREE"
mouse 0 "$(($(column_of 23 'Ctrl-End=Last TRX') + 3))" 23 && shows "a click on Ctrl-End" ' TRX 0005 of 0005 ' "$DONATION"
mouse 0 "$(column_of 23 'PgDn=Next TRX')" 23 && shows "a click on PgDn" ' TRX 0001 of 0005 ' "$ONE_YEAR_SHOWN"
# A click on Price, and the price typed there.
mouse 0 26 4
wait_for "pane_shows 'Price for this transaction item'" || fail "a click on Price did not go there"
t send-keys -t "$PANE" C-y
t send-keys -t "$PANE" -l 24.5
mouse 65 40 12 && shows "the wheel down" ' TRX 0002 of 0005 ' "$THREE"
[ "$(record_bytes 0 121 6)" = "$(printf ' %s' 85 00 00 00 00 44) " ] || fail "record 0's price bytes are '$(record_bytes 0 121 6)'"
mouse 0 "$(column_of 24 'ESC=Return')" 24
wait_for "pane_shows 'Press ENTER to edit Transaction Item definitions' && pane_shows 'ESC=Exit'" ||
  fail "a click on ESC=Return did not go back to the main settings screen"
mouse 0 6 2  # ESC=Exit
wait_for "[ -s '$DIR/rc' ]" || fail "a click on ESC=Exit did not end the editor"
[ "$(cat "$DIR/rc")" = 0 ] || fail "exit code $(cat "$DIR/rc"), expected 0"
[ "$(export_line 10)" = 24.50 ] || fail "TLWITEMS.DAT has the price '$(export_line 10)'"
[ "$(flag mouse_any_flag),$(flag mouse_sgr_flag)" = "0,0" ] || fail "the mouse is still reported after the editor"

# --- Names longer than the field survive looking at them. -----------------
# An item record of NAME, its other bytes zero.
item_record() {
  printf "\\$(printf '%03o' ${#1})%s" "$1"
  head -c $((144 - ${#1})) /dev/zero
}
LONG43='A name of forty-three characters, from afar'
LONG60='sixty characters of item name, as another program writes it!'
LONG60B='Sixty Characters Again, Capitalised As The Field Would Do It'
[ ${#LONG43} = 43 ] && [ ${#LONG60} = 60 ] && [ ${#LONG60B} = 60 ] || fail "the long names are not of 43 and 60"
ITEMS=$WORK/long-names.dat
{ item_record "$LONG43"; item_record "$LONG60"; item_record "$LONG60B"; } >"$ITEMS"
start longnames
ITEMS=""
open_items
key PageDown ' TRX 0002 of 0003 ' "${LONG60:0:40}"
for i in 1 2 3 4 5 6 7 8; do t send-keys -t "$PANE" Tab; done  # every field, back to Item Name
key PageDown ' TRX 0003 of 0003 ' "${LONG60B:0:40}"
key PageDown ' TRX 0001 of 0003 ' "${LONG43:0:40}"
cmp -s "$WORK/long-names.dat" "$DIR/TLWTRX.DAT" || fail "PgDn changed TLWTRX.DAT:
$(cmp -l "$WORK/long-names.dat" "$DIR/TLWTRX.DAT" | head -5)"
back_to_main
leave_editor
cmp -s "$WORK/long-names.dat" "$DIR/TLWTRX.DAT" || fail "leaving changed TLWTRX.DAT"
[ "$(export_line 8)" = "$LONG43" ] && [ "$(export_line 19)" = "$LONG60" ] && [ "$(export_line 30)" = "$LONG60B" ] ||
  fail "TLWITEMS.DAT names '$(export_line 8)', '$(export_line 19)', '$(export_line 30)'"

# --- The external program must exist. ------------------------------------
start program
: >"$DIR/CDORDER.EXE"
open_items
t send-keys -t "$PANE" C-PageDown
wait_for "pane_shows 'Program (path, name and extension) to run for this item (Blank=none)'" ||
  fail "Ctrl-PgDn did not go to External Program"
t send-keys -t "$PANE" -l 'noprog.exe'
t send-keys -t "$PANE" PageDown
wait_for "pane_shows 'NOPROG.EXE not found! Include drive, path and filename with extension'" ||
  fail "no error window for a missing program"
t send-keys -t "$PANE" Enter
wait_for "! pane_shows 'not found!'" || fail "the error window did not close"
header_is ' TRX 0001 of 0005 ' || fail "PgDn left the item despite the missing program"
pane_shows 'Program (path, name and extension)' || fail "the cursor left External Program"
t send-keys -t "$PANE" C-y
t send-keys -t "$PANE" -l 'cdorder.exe'
key PageDown ' TRX 0002 of 0005 ' "$THREE"
[ "$(dd if="$DIR/TLWTRX.DAT" bs=1 skip=70 count=11 status=none)" = CDORDER.EXE ] ||
  fail "record 0's program is not CDORDER.EXE"
# A drive that is not mapped cannot be looked in: the name is taken, and the
# row below the field says so until the next key.
program_on_drive() {  # NAME HEADER-AFTER-PGDN
  t send-keys -t "$PANE" C-PageDown
  wait_for "pane_shows 'Program (path, name and extension) to run for this item (Blank=none)'" ||
    fail "Ctrl-PgDn did not go to External Program"
  t send-keys -t "$PANE" C-y
  t send-keys -t "$PANE" -l "$1"
  t send-keys -t "$PANE" PageDown
}
program_on_drive 'C:\PCB\DOORS\CDORDER.EXE'
shows "PgDn from an unmapped drive's program" ' TRX 0003 of 0005 ' "$ADULT"
NOTICE='Not checked: drive C: is not mapped (TLW_DOS_DRIVES=C=/dir maps a drive)'
[ "$(cells 12 2 79 | sed 's/^ *//; s/ *$//')" = "$NOTICE" ] || fail "row 12 shows '$(cells 12 2 79)'"
t send-keys -t "$PANE" Right
wait_for "! pane_shows 'not checked'" || fail "the notice stayed after the next key"
back_to_main
leave_editor

# The same directory as drive C: found in lower case, or refused.
mkdir -p "$WORK/c/pcb/doors"
: >"$WORK/c/pcb/doors/cdorder.exe"
DRIVES="C=$WORK/c"
start drives
DRIVES=""
open_items
program_on_drive 'C:\PCB\DOORS\CDORDER.EXE'
shows "PgDn from a mapped drive's program" ' TRX 0002 of 0005 ' "$THREE"
! pane_shows 'not checked' || fail "a program on a mapped drive was not checked"
program_on_drive 'C:\PCB\DOORS\NOPROG.EXE'
wait_for "pane_shows 'C:\\PCB\\DOORS\\NOPROG.EXE not found! Include drive, path and filename with'" ||
  fail "no error window for a program missing on a mapped drive"
pane_shows '  extension  ' || fail "the error's text is cut"
t send-keys -t "$PANE" Enter
wait_for "! pane_shows 'not found!'" || fail "the error window did not close"
header_is ' TRX 0002 of 0005 ' || fail "PgDn left the item despite the missing program"
t send-keys -t "$PANE" C-y
key PageDown ' TRX 0003 of 0005 ' "$ADULT"
back_to_main
leave_editor

# --- The card acceptance screen on converted settings. ---------------------
start cards --v10
for i in 1 2 3 4 5 6; do t send-keys -t "$PANE" Tab; done
wait_for "pane_shows 'Press ENTER to edit Card Acceptance List'" || fail "not on Acceptable Cards"
t send-keys -t "$PANE" Enter
wait_for "pane_shows 'Accept Discover?'" || fail "the card acceptance screen did not open"
flags() { local r f=""; for r in 8 9 10 11 12 13 14; do f+=$(cells "$r" 49 49); done; echo "$f"; }
[ "$(flags)" = NNNNNYY ] || fail "converted settings show the cards '$(flags)'"
[ "$(cells 8 31 38)" = Discover ] || fail "row 8 shows '$(cells 8 31 38)'"
t send-keys -t "$PANE" y
wait_for "pane_shows 'Accept Carte Blanche?'" || fail "y did not move on to Carte Blanche"
[ "$(flags)" = YNNNNYY ] || fail "after y the cards are '$(flags)'"
t send-keys -t "$PANE" M-s
wait_idle || fail "the editor did not take Alt-S"
pane_shows 'Accept Carte Blanche?' || fail "Alt-S left Carte Blanche"
t send-keys -t "$PANE" Escape
wait_for "pane_shows 'Press ENTER to edit Card Acceptance List'" || fail "Esc did not leave the card screen"
[ "$(od -An -tu1 -j 55 -N1 "$DIR/TLWCFG.CFG" | tr -d ' ')" = 0 ] || fail "the settings file changed before the end"
leave_editor
[ "$(od -An -tu1 -j 55 -N7 "$DIR/TLWCFG.CFG" | tr -s ' ')" = " 1 0 0 0 0 1 1" ] ||
  fail "the settings file holds the flags '$(od -An -tu1 -j 55 -N7 "$DIR/TLWCFG.CFG")'"
[ "$(tail -n 7 "$DIR/TLWITEMS.DAT" | tr -d '\r' | tr '\n' ' ')" = "Y N N N N Y Y " ] ||
  fail "TLWITEMS.DAT ends with the cards '$(tail -n 7 "$DIR/TLWITEMS.DAT" | tr -d '\r' | tr '\n' ' ')'"

echo "PASS: editor items end-to-end"
