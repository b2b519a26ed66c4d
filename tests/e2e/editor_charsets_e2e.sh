#!/usr/bin/env bash
# End to end: tlwcfg in a private tmux server (80 x 25) in each character
# set form, read back: code page 437 through a code page 437 terminal
# (eight_bit_terminal), chosen by TLW_CHARSET and by TERM=ansi there; the
# 7-bit form with its DEC line graphics, by TLW_CHARSET and in a Latin-1
# terminal with LANG=C, whose screens read as the UTF-8 terminal's; typed
# accented letters in each; ESCDELAY with a function key that arrives in
# two parts 100 ms apart; an unknown TLW_CHARSET refused before anything is
# touched.
# Usage: editor_charsets_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: editor_charsets_e2e.sh <bin dir> <helper dir>}
HELPERS=${2:?usage: editor_charsets_e2e.sh <bin dir> <helper dir>}
TLWCFG=$BIN/tlwcfg
DEMO=$HELPERS/make_demo_files
EIGHT_BIT=$HELPERS/eight_bit_terminal

# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
private_work charsets
require_programs "$TLWCFG" "$DEMO" "$EIGHT_BIT"
require_tools tmux

t new-session -d -s main -x 80 -y 25 "sleep 600"
# run NAME COMMAND...: the command in a new window, in a fresh demo door
# directory $WORK/NAME; its exit code lands in $WORK/NAME/.rc.
run() {
  local name=$1
  shift
  DIR=$WORK/$name
  mkdir "$DIR"
  "$DEMO" "$DIR"
  PANE=$(t new-window -d -P -F '#{pane_id}' -t main: "cd $DIR && $*; echo \$? >.rc; exec sleep 600")
}
wait_ended() { wait_for "[ -s '$DIR/.rc' ]" || fail "the editor did not end"; }
name_bytes() { od -An -tx1 -j1 -N3 "$DIR/TLWCFG.CFG" | tr -d ' '; }  # the first three of Sysop Name

# form NAME COMMAND CORNER SIDE FRAME SHOWN: a session in one form. The box
# shows CORNER on row 1 and SIDE on row 2, the prompt line's double frame
# FRAME; "Zoë" typed into Sysop Name shows as SHOWN and is stored as the
# PC's bytes.
form() {
  local name=$1 command=$2 corner=$3 side=$4 frame=$5 shown=$6
  run "$name" "$command"
  wait_cells 2 18 " Tillwright Configuration v1.2 " "$name: the title"
  wait_cells 1 1 "$corner" "$name: the box's corner and line"
  wait_cells 2 1 "$side" "$name: the box's side"
  wait_cells 16 5 "$frame" "$name: the prompt line's frame"
  t send-keys -t "$PANE" -l "Zoë"
  t send-keys -t "$PANE" Tab
  wait_cells 5 15 "$shown" "$name: a typed accented letter"
  t send-keys -t "$PANE" Escape
  wait_ended
  [ "$(cat "$DIR/.rc")" = 0 ] || fail "$name: exit code $(cat "$DIR/.rc")"
  [ "$(name_bytes)" = 5a6f89 ] || fail "$name: the name is $(name_bytes), not Zo and 0x89"
}
# Code page 437: the PC's own bytes, shown by a code page 437 terminal.
form cp437 "TLW_CHARSET=cp437 $EIGHT_BIT --cp437 $TLWCFG TLWCFG.CFG" "┌─────" "│  ESC=Exit" "╒══" "Zoë "
# ... and where the terminal shows that it is not UTF-8 and TERM names a PC
# console.
form ansi "TERM=ansi $EIGHT_BIT --cp437 $TLWCFG TLWCFG.CFG" "┌─────" "│  ESC=Exit" "╒══" "Zoë "
# The 7-bit form: DEC line graphics, the double frame drawn single, the
# accent dropped on the screen only.
form ascii "TLW_CHARSET=ascii $TLWCFG TLWCFG.CFG" "┌─────" "│  ESC=Exit" "┌──" "Zoe "
# ... and in a Latin-1 terminal with no locale, which types ë as its byte.
LATIN1="env -u LC_ALL -u LC_CTYPE LANG=C $EIGHT_BIT --latin1"
form latin1 "$LATIN1 $TLWCFG TLWCFG.CFG" "┌─────" "│  ESC=Exit" "┌──" "Zoe "

# --- A Latin-1 terminal shows the UTF-8 terminal's text ---------------------
# Every row alike but for the lines, which the DEC set draws single: the
# main screen, a help window, the item editor.
words() { screen_text | perl -CSD -pe 's/[\x{2500}-\x{259F}]/#/g'; }
for setup in utf8 latin1; do
  if [ "$setup" = utf8 ]; then run "same-$setup" "$TLWCFG TLWCFG.CFG"; else run "same-$setup" "$LATIN1 $TLWCFG TLWCFG.CFG"; fi
  wait_cells 17 35 "Sysop's Name" "$setup: the prompt line"
  words >"$WORK/$setup.main"
  keys F1
  wait_cells 15 34 "Press Any Key" "$setup: the help window"
  words >"$WORK/$setup.help"
  keys x Tab Tab Tab Tab Tab Enter
  wait_cells 14 32 "TRX 0001 of 0005" "$setup: the item editor"
  words >"$WORK/$setup.items"
  keys Escape Escape
  wait_ended
done
for shown in main help items; do
  cmp -s "$WORK/utf8.$shown" "$WORK/latin1.$shown" ||
    fail "the $shown screen differs in a Latin-1 terminal: $(diff "$WORK/utf8.$shown" "$WORK/latin1.$shown")"
done

# --- ESCDELAY: F1 sent as ESC, then O P 100 ms later ---------------------------
# However loaded the machine, the two parts come more than 100 ms apart, and
# well within the 5 s allowed.
split_f1() {
  t send-keys -t "$PANE" Escape
  sleep 0.1
  t send-keys -t "$PANE" -l "OP"
}
run slow "ESCDELAY=5000 $TLWCFG TLWCFG.CFG"
wait_cells 2 18 " Tillwright Configuration v1.2 " "ESCDELAY=5000: the main screen"
sleep 0.3
split_f1
wait_cells 15 34 "Press Any Key" "ESCDELAY=5000: the split F1 opened help"
# Esc closes the help window, told from a sequence by the ESC after it (a
# lone one would wait out the 5 s); that one, held in turn, is told by the
# next, and ends the editor.
t send-keys -t "$PANE" Escape Escape
wait_for "! cells 15 34 13 | grep -q 'Press Any Key'" || fail "ESCDELAY=5000: Esc did not close help"
t send-keys -t "$PANE" Escape
wait_ended
# With the default 50 ms the same bytes are Esc (the editor ends) and letters.
run quick "$TLWCFG TLWCFG.CFG"
wait_cells 2 18 " Tillwright Configuration v1.2 " "default ESCDELAY: the main screen"
sleep 0.3
split_f1
wait_ended
[ "$(cat "$DIR/.rc")" = 0 ] || fail "default ESCDELAY: exit code $(cat "$DIR/.rc")"

# --- An unknown TLW_CHARSET: exit code 2, a message, nothing touched ----------
mkdir "$WORK/unknown"
rc=0
(cd "$WORK/unknown" && TLW_CHARSET=latin1 "$TLWCFG" NEW.CFG 2>err.txt) || rc=$?
[ "$rc" = 2 ] || fail "an unknown TLW_CHARSET gave exit code $rc"
grep -q 'TLW_CHARSET must be utf8, cp437, ascii or plain, not "latin1"' "$WORK/unknown/err.txt" ||
  fail "no message for an unknown TLW_CHARSET: $(cat "$WORK/unknown/err.txt")"
[ "$(ls "$WORK/unknown")" = err.txt ] || fail "an unknown TLW_CHARSET made files: $(ls "$WORK/unknown")"

echo "PASS: character sets and ESCDELAY end-to-end"
