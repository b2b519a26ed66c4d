#!/usr/bin/env bash
# End to end: the item list (F3) and find (F7) of tlwcfg in a private tmux
# server of 80 x 24, on a door of 200 items made with --load: typing "gold"
# highlights the first Gold item and Enter shows it with its header, "#137"
# Enter shows TRX 0137 of 0200, F7 "membership" finds each match in turn,
# a text no item holds is said on the top line, and the item file is as it
# was when the editor ends.
# Usage: editor_item_list_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: editor_item_list_e2e.sh <bin dir> <helper dir>}
HELPERS=${2:?usage: editor_item_list_e2e.sh <bin dir> <helper dir>}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$BIN/tlwcfg" "$HELPERS/make_demo_files"
require_tools tmux

private_work item-list

# Item i is "Silver Access i", "Bronze Pack i", "Lifetime Membership i" or
# "Gold Membership i" as i mod 4 is 1, 2, 3 or 0 (--load capitalises as the
# Item Name field does).
name_of() {
  case $(($1 % 4)) in
    1) echo "Silver Access $1" ;; 2) echo "Bronze Pack $1" ;;
    3) echo "Lifetime Membership $1" ;; 0) echo "Gold Membership $1" ;;
  esac
}
DIR=$WORK/door
mkdir -p "$DIR"
"$HELPERS/make_demo_files" "$DIR" >/dev/null
{
  printf '{"items":['
  for i in $(seq 1 200); do
    [ "$i" -gt 1 ] && printf ','
    printf '{"item_name":"%s","price":"%d"}' "$(name_of "$i")" $((i % 50 + 1))
  done
  printf ']}'
} >"$WORK/items.json"
(cd "$DIR" && "$BIN/tlwcfg" --load TLWCFG.CFG "$WORK/items.json") || fail "--load of 200 items failed"
BEFORE=$(cksum <"$DIR/TLWTRX.DAT")

t new-session -d -s main -x 80 -y 24 "sleep 600"
PANE=$(t new-window -d -P -F '#{pane_id}' -t main: -c "$DIR" \
  "$BIN/tlwcfg TLWCFG.CFG; echo \$? >'$DIR/rc'; exec sleep 600")
wait_for "pane_shows \"Sysop's Name\"" || fail "the main settings screen did not come up"
for i in 1 2 3 4 5; do keys Tab; done
wait_for "pane_shows 'Press ENTER to edit Transaction Item definitions'" || fail "not on Transaction Items"
keys Enter
wait_for "pane_shows 'Description of transaction item'" || fail "the item editor screen did not open"

# The item editor screen: the position header and the item name.
name_shown() { local n; n=$(cells 3 25 40); echo "${n%"${n##*[! ]}"}"; }
# shows HEADER NAME WHAT: the item editor shows that item, or the test fails.
WANT=""
shows() {
  WANT=$1
  wait_for '[ "$(cells 14 31 18)" = "$WANT" ]' || fail "$3: the header is '$(cells 14 31 18)', expected '$1'"
  WANT=$2
  wait_for '[ "$(name_shown)" = "$WANT" ]' || fail "$3: the item shown is '$(name_shown)', expected '$2'"
}
# The list's highlighted row: its number, from the row drawn black on
# white (attribute 0x70).
highlighted() {
  local row
  for row in $(seq 5 20); do
    [ "$(colours_at "$row" 40)" = "30 47" ] && { cells "$row" 4 5; return; }
  done
}

keys F3
wait_for "pane_shows ' TRX 0001 of 0200 ' && pane_shows 'Enter=Open'" || fail "F3 did not open the list"
pane_shows '0001 Silver Access 1' || fail "the list's first row is '$(cells 5 3 76)'"
typed gold
wait_for "pane_shows ' Find: gold '" || fail "the typed text is not on the frame"
wait_for "pane_shows ' TRX 0004 of 0200 '" || fail "gold did not highlight item 4"
[ "$(highlighted)" = " 0004" ] || fail "the highlighted row is '$(highlighted)'"
keys Enter
shows ' TRX 0004 of 0200 ' 'Gold Membership 4' "Enter on the first Gold item"

keys F3
wait_for "pane_shows ' TRX 0004 of 0200 ' && pane_shows 'Enter=Open'" || fail "F3 did not open the list again"
typed '#137'
wait_for "pane_shows ' Item #137 '" || fail "#137 is not on the frame"
keys Enter
shows ' TRX 0137 of 0200 ' 'Silver Access 137' "#137 Enter"

keys F7
wait_for "pane_shows 'Find:'" || fail "F7 did not ask for a text"
typed membership
keys Enter
shows ' TRX 0139 of 0200 ' 'Lifetime Membership 139' "F7 membership"
keys F7
wait_for "pane_shows 'Find: membership'" || fail "F7 did not offer the last text"
keys F7
shows ' TRX 0140 of 0200 ' 'Gold Membership 140' "F7 F7"
keys F7 Enter
shows ' TRX 0143 of 0200 ' 'Lifetime Membership 143' "F7 Enter"

keys F7
wait_for "pane_shows 'Find: membership'" || fail "F7 did not ask again"
typed platinum
keys Enter
wait_for "pane_shows 'No item'\"'\"'s name or external program holds \"platinum\"'" ||
  fail "no match was not said: $(row_text 1)"
shows ' TRX 0143 of 0200 ' 'Lifetime Membership 143' "a text no item holds"

keys Escape
wait_for "pane_shows 'Press ENTER to edit Transaction Item definitions'" || fail "Esc did not leave the item editor"
keys Escape
wait_for "[ -s '$DIR/rc' ]" || fail "the editor did not end"
[ "$(cat "$DIR/rc")" = 0 ] || fail "exit code $(cat "$DIR/rc")"
[ "$(cksum <"$DIR/TLWTRX.DAT")" = "$BEFORE" ] || fail "TLWTRX.DAT changed"

echo "PASS: the item list and find end-to-end"
