#!/usr/bin/env bash
# End to end: the built tlwcfg in a private tmux server (80 x 25), in
# temporary door directories, typed at as a sysop would. Reads the screen
# back (characters and colours) and checks the files afterwards: the main
# settings screen, its prompt line, F1 help, the error line, PgDn, a paste and
# a click, the ways
# out (Esc, Ctrl-J, Ctrl-K D), a mistyped settings name, Ctrl-C and Y after
# changes, a new settings file, the refused version 1.0
# settings, the missing argument, the run-time error report on the shell's
# screen, and the monochrome display.
# Usage: editor_main_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: editor_main_e2e.sh <bin dir> <helper dir>}
TLWCFG=$BIN/tlwcfg
DEMO=${2:?usage: editor_main_e2e.sh <bin dir> <helper dir>}/make_demo_files
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$TLWCFG" "$DEMO"
require_tools tmux perl pgrep

private_work editor '*/.pid'

expect_cells() {  # row, column, text, what
  local got
  got=$(cells "$1" "$2" "${#3}")
  [ "$got" = "$3" ] || fail "$4: row $1, column $2: the screen shows '$got', expected '$3'"
}

# The runner: records the editor's exit code and keeps the pane open, with
# the shell's main screen showing what the editor left there.
cat >"$WORK/run.sh" <<'RUN'
#!/bin/sh
# run.sh <dir> <tlwcfg> [args...]
dir=$1
shift
cd "$dir" || exit 1
echo $$ >.pid
echo "MARKER before the editor"
"$@"
echo $? >.rc
echo "DONE rc=$(cat .rc)"
exec sleep 600
RUN
chmod +x "$WORK/run.sh"

t new-session -d -s main -x 80 -y 25 "sleep 600"

# start NAME [env assignments] -- [tlwcfg arguments]: a new window running
# the editor in $WORK/NAME (which must exist).
start() {
  local name=$1
  shift
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  DIR=$WORK/$name
  PANE=$(t new-window -d -P -F '#{pane_id}' -t main: \
    "env ${envs[*]:-} sh $WORK/run.sh $DIR $TLWCFG $*")
}
wait_screen() { wait_for "pane_shows 'Tillwright Configuration v1.2'" || fail "$1: the main settings screen did not appear"; }
wait_ended() {
  wait_for "[ -s '$DIR/.rc' ]" || fail "the editor did not end"
  wait_for "pane_shows DONE" || fail "the runner did not finish"
}
expect_rc() { [ "$(cat "$DIR/.rc")" = "$1" ] || fail "exit code $(cat "$DIR/.rc"), expected $1"; }
expect_restored() {
  [ "$(flag alternate_on)" = 0 ] || fail "$1: still on the alternate screen"
  [ "$(flag cursor_flag)" = 1 ] || fail "$1: cursor still hidden"
  pane_shows "MARKER before the editor" || fail "$1: the shell's screen is gone"
}
line_of() { sed -n "$2p" "$1" | tr -d '\r'; }
expect_line() {  # file, line number, text
  local got
  got=$(line_of "$1" "$2")
  [ "$got" = "$3" ] || fail "line $2 of $1 is '$got', expected '$3'"
}

# --- A session on the demo door directory ------------------------------------
mkdir "$WORK/demo"
"$DEMO" "$WORK/demo"
start demo -- TLWCFG.CFG
wait_screen "demo"
wait_cells 17 6 "$(printf '%29s%s%29s' '' "Sysop's Name" '')" "the prompt line of Sysop Name"
# The whole line: inside tmux it goes out as DEC graphics and REP.
expect_cells 1 1 "┌$(printf '─%.0s' $(seq 78))┐" "the box"
expect_cells 2 3 " ESC=Exit " "the Esc text"
expect_cells 2 18 " Tillwright Configuration v1.2 " "the title"
expect_cells 2 70 " F1=Help " "the F1 text"
expect_cells 5 3 "Sysop Name  Marta Kowalczyk" "Sysop Name"
expect_cells 7 3 "Varnek Code VK4821" "Varnek Code"
expect_cells 7 49 "Varnek Check/Savings # 104233" "Varnek Check/Savings #"
expect_cells 9 3 "Your State  OH" "Your State"
expect_cells 9 49 "Tax Rate           5.75 " "Tax Rate"
expect_cells 11 3 "Transaction Items" "Transaction Items"
expect_cells 11 49 "Acceptable Cards" "Acceptable Cards"
# Colours: grey window, red prompt and white-on-black input area of the
# current field, blue on grey for the other fields, white on red texts.
expect_style 4 40 "30 47 " "the window"
expect_style 1 1 "90 47 " "the box"
expect_style 2 3 "97 41 " "ESC=Exit"
expect_style 2 19 "34 47 " "the title"
expect_style 5 3 "31 47 " "the current prompt"
expect_style 5 15 "97 40 " "the current field"
expect_style 7 3 "30 47 " "a prompt"
expect_style 7 15 "34 47 " "a field"
expect_style 17 40 "93 41 " "the prompt line"
expect_style 25 1 "97 41 " "the notice line"
[ "$(flag cursor_x),$(flag cursor_y)" = "14,4" ] || fail "the cursor is at $(flag cursor_x),$(flag cursor_y), not in Sysop Name"

# The first character typed replaces the name.
typed "john q sysop"
keys Tab
wait_cells 5 15 "John Q Sysop                  " "the new name"
wait_cells 17 6 "$(printf '%29s%s%29s' '' "Varnek Code" '')" "the prompt line of Varnek Code"
keys Tab Tab Tab
wait_cells 17 6 "$(printf '%22s%s%22s' '' "Sales Tax Rate (if needed)" '')" "the prompt line of Tax Rate"

# F1: the help window, centred as stored, "Press Any Key" on its frame.
keys F1
wait_cells 15 34 "Press Any Key" "the help window's header"
expect_cells 9 2 "╒═══" "the help window's frame"
expect_cells 10 3 " If you intend to charge state sales tax" "the first help line"
expect_cells 16 5 "┌───" "the prompt line's second frame under the help window"
expect_style 10 10 "97 41 " "the help text"
expect_style 15 40 "92 41 " "the header"
keys Down
wait_cells 15 34 "               " "the help window closed"
expect_cells 16 5 "╒═══" "the prompt line's own frame again"
expect_cells 9 68 "5.75 " "Tax Rate after help"

# A rate out of range: the error line on the top row for two seconds.
keys C-y
typed "100"
keys Tab
wait_cells 1 1 "ERROR: 627002  Value not in valid range" "the error line"
expect_style 1 1 "30 47 " "the error line"
sleep 2.2
keys C-y
typed "8.5"
keys Tab
wait_cells 9 68 "8.5  " "the corrected rate"
wait_cells 17 6 "$(printf '%11s%s%11s' '' "Press ENTER to edit Transaction Item definitions" '')" "the prompt line of Transaction Items"

# PgDn only redraws the screen; the cursor stays in the field.
keys PgDn
wait_idle || fail "the editor did not take PgDn"
wait_for '[ "$(flag cursor_x),$(flag cursor_y)" = "23,10" ]' ||
  fail "after PgDn the cursor is at $(flag cursor_x),$(flag cursor_y)"
expect_cells 11 3 "Transaction Items" "after PgDn"

# Ctrl-J (Ctrl-Enter): done. Settings saved, the export written.
keys C-j
wait_ended
expect_rc 0
expect_restored "Ctrl-J"
E=$DIR/TLWITEMS.DAT
[ "$(wc -l <"$E")" -eq $((7 + 11 * 5 + 7)) ] || fail "the export has $(wc -l <"$E") lines"
[ "$(grep -c $'\r$' "$E")" -eq $((7 + 11 * 5 + 7)) ] || fail "the export's lines are not ended by CR LF"
expect_line "$E" 1 "JOHN Q SYSOP"
expect_line "$E" 3 "VK4821"
expect_line "$E" 4 "104233"
expect_line "$E" 5 "OH"
expect_line "$E" 6 "8.50"
expect_line "$E" 7 "5"
expect_line "$E" 8 "@X0EOne year subscription@X07 (full access)"
expect_line "$E" 10 "30.00"
expect_line "$E" 63 "Y"
expect_line "$E" 68 "Y"
expect_line "$E" 69 "Y"
[ "$(stat -c %s "$DIR/TLWCFG.CFG")" = 62 ] || fail "the settings file is not one record"
[ "$(head -c 13 "$DIR/TLWCFG.CFG" | tail -c 12)" = "John Q Sysop" ] || fail "the new name is not in the settings file"
! ls "$DIR" | grep -q tlwnew- || fail "the export's work file is left behind"
first_export=$(md5sum <"$E")

# Run again and leave with Ctrl-K D at once: nothing changes.
rm -f "$DIR/.rc"
start demo -- TLWCFG.CFG
wait_screen "second run"
wait_cells 5 15 "John Q Sysop" "the saved name"
keys C-k d
wait_ended
expect_rc 0
[ "$(md5sum <"$E")" = "$first_export" ] || fail "a run that changed nothing changed the export"

# --- A mistyped settings name: asked, and N leaves every file as it was ------
mkdir "$WORK/typo"
"$DEMO" "$WORK/typo"
before=$(cd "$WORK/typo" && ls -l --time-style=full-iso && md5sum *)
start typo -- TLWCFG.CGF
wait_cells 11 3 "$(printf '%7s%s%7s' '' "TLWCFG.CGF does not exist. Create a new settings file? (Y/N)" '')" "the question"
expect_style 11 10 "97 41 " "the question"
keys x Enter
wait_idle || fail "the editor did not take x and Enter"
pane_shows "Create a new settings file" || fail "a key other than Y or N answered the question"
keys n
wait_ended
expect_rc 1
expect_restored "N to the question"
pane_shows "tlwcfg: TLWCFG.CGF was not created; nothing was changed." || fail "N did not say that nothing was made"
after=$(cd "$WORK/typo" && rm -f .rc .pid && ls -l --time-style=full-iso && md5sum *)
[ "$before" = "$after" ] || fail "N to the question changed the directory"

# --- Ctrl-C, Y: the settings, the items and the export as they were ---------
mkdir "$WORK/undo"
"$DEMO" "$WORK/undo"
printf 'old export\r\n' >"$WORK/undo/TLWITEMS.DAT"
before=$(cd "$WORK/undo" && md5sum TLWCFG.CFG TLWTRX.DAT TLWITEMS.DAT)
start undo -- TLWCFG.CFG
wait_screen "undo"
typed "wrong name"
keys Tab
wait_cells 5 15 "Wrong Name" "the wrong name"
keys Tab Tab Tab Tab Enter
wait_for "pane_shows ' TRX 0001 of 0005 '" || fail "the item editor did not open"
keys Tab C-y
typed "1.23"
keys PgDn
wait_for "pane_shows ' TRX 0002 of 0005 '" || fail "PgDn did not save and move on"
keys C-c
wait_cells 11 3 "$(printf '%23s%s%24s' '' "Leave without saving? (Y/N)" '')" "the question"
keys y
wait_ended
expect_rc 130
expect_restored "Ctrl-C and Y"
after=$(cd "$WORK/undo" && md5sum TLWCFG.CFG TLWTRX.DAT TLWITEMS.DAT)
[ "$before" = "$after" ] || fail "Ctrl-C and Y did not leave the files as they were"
cmp -s "$WORK/undo/TLWTRX.DAT.BAK" "$WORK/undo/TLWTRX.DAT" || fail "TLWTRX.DAT.BAK is not the item file from before"
! ls "$WORK/undo" | grep -q tlwnew- || fail "a work file is left behind"

# --- A new door directory, left with Esc ------------------------------------
mkdir "$WORK/fresh"
start fresh -- NEW.CFG EXTRA
wait_cells 11 3 "$(printf '%8s%s%9s' '' "NEW.CFG does not exist. Create a new settings file? (Y/N)" '')" "the question"
[ -z "$(ls "$WORK/fresh")" ] || fail "files were made before the answer: $(ls "$WORK/fresh")"
keys y
wait_screen "fresh"
expect_cells 5 15 "                              " "an empty Sysop Name"
expect_cells 7 72 "0     " "Varnek Check/Savings # of an empty record"
expect_cells 9 68 "0    " "Tax Rate of an empty record"
[ "$(stat -c %s "$WORK/fresh/NEW.CFG")" = 0 ] || fail "the new settings file is not created empty"
[ "$(od -An -v -tu1 "$WORK/fresh/TLWTRX.DAT" | tr -s ' \n' '\n' | grep -c '^0$')" = 145 ] ||
  fail "the new TLWTRX.DAT is not one blank item"
typed "abc"
keys Escape
wait_ended
expect_rc 0
expect_restored "Esc"
[ "$(ls "$WORK/fresh" | sort | tr '\n' ' ')" = "NEW.CFG TLWITEMS.DAT TLWTRX.DAT " ] ||
  fail "the fresh directory holds $(ls "$WORK/fresh")"
cmp -s "$WORK/fresh/NEW.CFG" <(head -c 62 /dev/zero) || fail "Esc did not leave the empty record (the name typed was kept?)"
[ "$(wc -l <"$WORK/fresh/TLWITEMS.DAT")" = 25 ] || fail "the fresh export is not 25 lines"

# --- A paste and the mouse ---------------------------------------------------
# Twenty pasted lines are typed into Sysop Name without their line ends, as
# far as the field goes, at once: no move to other fields, no error lines.
mkdir "$WORK/paste"
"$DEMO" "$WORK/paste"
start paste -- TLWCFG.CFG
wait_screen "paste"
[ "$(flag mouse_standard_flag),$(flag mouse_sgr_flag)" = "1,1" ] || fail "the editor does not ask for SGR mouse reports"
lines=""
for i in $(seq 1 20); do lines+="line $i"$'\n'; done
t set-buffer -b twenty "$lines"
t paste-buffer -p -b twenty -t "$PANE"
wait_cells 5 15 "Line 1line 2line 3line 4line 5" "the pasted name"
[ "$(flag cursor_x),$(flag cursor_y)" = "43,4" ] || fail "after the paste the cursor is at $(flag cursor_x),$(flag cursor_y)"
keys Tab
wait_cells 17 6 "$(printf '%29s%s%29s' '' "Varnek Code" '')" "Tab after the paste"
row_text 1 | grep -q ERROR && fail "the paste raised an error line"
# A click on Tax Rate (an SGR report and its release), then typing there.
t send-keys -t "$PANE" -l $'\e[<0;69;9M\e[<0;69;9m'
wait_cells 17 6 "$(printf '%22s%s%22s' '' "Sales Tax Rate (if needed)" '')" "the prompt line of Tax Rate after a click"
typed "6.5"
keys C-j
wait_ended
expect_rc 0
expect_restored "Ctrl-J after the mouse"
[ "$(flag mouse_any_flag),$(flag mouse_sgr_flag)" = "0,0" ] || fail "the mouse is still reported after the editor"
expect_line "$DIR/TLWITEMS.DAT" 1 "LINE 1LINE 2LINE 3LINE 4LINE 5"
expect_line "$DIR/TLWITEMS.DAT" 6 "6.50"

# --- Monochrome: the monochrome attributes -----------------------------------
mkdir "$WORK/mono"
"$DEMO" "$WORK/mono"
start mono NO_COLOR=1 -- TLWCFG.CFG
wait_screen "mono"
wait_cells 17 6 "$(printf '%29s%s%29s' '' "Sysop's Name" '')" "the prompt line (monochrome)"
expect_style 5 15 "d d r" "the current field in monochrome (0x70)"
expect_style 7 15 "d d " "a field in monochrome (0x07)"
expect_style 4 40 "d d b" "the window in monochrome (0x0F)"
keys Escape
wait_ended
expect_rc 0

# --- Version 1.0 settings are refused; nothing is touched --------------------
mkdir "$WORK/v10"
"$DEMO" "$WORK/v10" --v10
before=$(cd "$WORK/v10" && ls -l --time-style=full-iso && md5sum *)
start v10 -- TLWCFG.CFG
wait_ended
expect_rc 1
pane_shows "convert it with tlw10-11 TLWCFG.CFG" || fail "the refusal does not name tlw10-11"
after=$(cd "$WORK/v10" && rm -f .rc .pid && ls -l --time-style=full-iso && md5sum *)
[ "$before" = "$after" ] || fail "the version 1.0 directory was changed"

# --- No argument: the message, the pause, exit code 1 ------------------------
mkdir "$WORK/noarg"
started=$(date +%s%N)
start noarg --
wait_ended
ended=$(date +%s%N)
expect_rc 1
pane_shows "ERROR: You must pass the CFG file name to create/edit" || fail "no usage message"
pane_shows "       on the TLWCFG command line!" || fail "no second line of the usage message"
[ $(((ended - started) / 1000000)) -ge 1800 ] || fail "no pause after the usage message"
[ -z "$(ls "$WORK/noarg")" ] || fail "without an argument files were made: $(ls "$WORK/noarg")"

# --- Without a terminal: the message, and no file made ------------------------
mkdir "$WORK/notty"
rc=0
(cd "$WORK/notty" && setsid -w "$TLWCFG" X.CFG </dev/null >out.txt 2>err.txt) || rc=$?
[ "$rc" = 1 ] || fail "without a terminal the exit code is $rc"
grep -q "needs a terminal" "$WORK/notty/err.txt" || fail "without a terminal no message: $(cat "$WORK/notty/err.txt")"
[ "$(ls "$WORK/notty" | tr '\n' ' ')" = "err.txt out.txt " ] || fail "without a terminal files were made: $(ls "$WORK/notty")"

# --- A failed file operation at start-up: the report on the shell's screen --
mkdir "$WORK/itemdir"
"$DEMO" "$WORK/itemdir"
rm "$WORK/itemdir/TLWTRX.DAT"
mkdir "$WORK/itemdir/TLWTRX.DAT"
start itemdir -- TLWCFG.CFG
wait_ended
expect_rc 5
expect_restored "the run-time error report"
screen_text | grep -qE '^Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.$' || fail "the report is not on the shell's screen"

# --- A save that fails keeps the edits: put the cause right, Esc again -------
mkdir "$WORK/readonly"
"$DEMO" "$WORK/readonly"
printf 'old\r\n' >"$WORK/readonly/TLWITEMS.DAT"
chmod 444 "$WORK/readonly/TLWITEMS.DAT"
start readonly -- TLWCFG.CFG
wait_screen "read-only export"
typed "new sysop"
keys Tab
keys Escape
wait_for "pane_shows 'Nothing was saved: TLWITEMS.DAT: Access denied: it is read-only'" ||
  fail "no window naming the read-only export"
pane_shows "Esc tries again, Ctrl-C leaves without" || fail "the window does not say what to do"
[ "$(cat "$WORK/readonly/TLWITEMS.DAT")" = $'old\r' ] || fail "the read-only export was changed"
chmod 644 "$WORK/readonly/TLWITEMS.DAT"
keys Space
wait_for "! pane_shows 'Press Any Key'" || fail "the error window stayed"
keys Escape
wait_ended
expect_rc 0
expect_restored "leaving after the second Esc"
[ "$(line_of "$WORK/readonly/TLWITEMS.DAT" 1)" = "NEW SYSOP" ] || fail "the export does not hold the edit"
grep -q "New Sysop" "$WORK/readonly/TLWCFG.CFG" || fail "the settings do not hold the edit"

echo "PASS: editor end-to-end"
