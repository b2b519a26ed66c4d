#!/usr/bin/env bash
# End to end: the built tlwcfg on terminals whose keyboard is not xterm's,
# the SCO console entries "scoansi" and FreeBSD's "cons25" (from Debian's
# ncurses-term): their F1 is CSI M (xterm's mouse reports begin so), their
# Delete DEL and their Backspace ^H. tmux types in its own way whatever TERM
# says, so the keys are sent as the console's bytes.
# Usage: editor_terminal_keys_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

TLWCFG=${1:?usage: editor_terminal_keys_e2e.sh <bin dir> <helper dir>}/tlwcfg
DEMO=${2:?usage: editor_terminal_keys_e2e.sh <bin dir> <helper dir>}/make_demo_files
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$TLWCFG" "$DEMO"
require_tools tmux infocmp
for term in scoansi cons25; do
  infocmp "$term" >/dev/null 2>&1 || { echo "SKIPPED: no terminfo entry $term (ncurses-term)"; exit "$SKIP_CODE"; }
done

private_work terminal-keys '*/.pid'
t new-session -d -s main -x 80 -y 25 "sleep 600"
bytes() { t send-keys -t "$PANE" -H "$@"; }
sysop_name() { dd if="$DIR/TLWCFG.CFG" bs=1 skip=1 count="$(od -An -tu1 -N1 "$DIR/TLWCFG.CFG" | tr -d ' ')" status=none; }

for term in scoansi cons25; do
  DIR=$WORK/$term
  mkdir -p "$DIR"
  "$DEMO" "$DIR" >/dev/null
  before=$(sysop_name)
  PANE=$(t new-window -d -P -F '#{pane_id}' -t main: -c "$DIR" \
    "echo \$\$ >.pid; TERM=$term $TLWCFG TLWCFG.CFG; echo \$? >.rc; exec sleep 600")
  wait_for "pane_shows \"Sysop's Name\"" || fail "$term: the main settings screen did not come up"
  bytes 1b 5b 4d  # F1: CSI M
  wait_for "pane_shows 'Press Any Key'" || fail "$term: CSI M did not open help"
  bytes 1b 5b 4d  # any key closes it
  wait_for "! pane_shows 'Press Any Key'" || fail "$term: help did not close"
  bytes 1b 5b 48  # Home: CSI H
  bytes 7f        # Delete: DEL
  wait_for "[ \"\$(row_text 5)\" = '  Sysop Name  ${before:1}' ]" || fail "$term: DEL did not delete the first letter"
  bytes 1b 5b 46  # End: CSI F
  bytes 08        # Backspace: ^H
  bytes 09        # Tab: the field is left, its value kept
  wait_for "[ \"\$(row_text 5)\" = '  Sysop Name  ${before:1:-1}' ]" || fail "$term: ^H did not delete the last letter"
  bytes 1b        # Esc: leave, saving
  wait_for "[ -s '$DIR/.rc' ]" || fail "$term: the editor did not end"
  [ "$(cat "$DIR/.rc")" = 0 ] || fail "$term: exit code $(cat "$DIR/.rc")"
  expected=${before:1}
  [ "$(sysop_name)" = "${expected%?}" ] || fail "$term: the settings hold the name '$(sysop_name)', not '${expected%?}'"
  echo "$term: F1 opened help, DEL deleted, ^H went back: '$before' is now '$(sysop_name)'"
done
echo "PASS: keys of terminals whose keyboard is not xterm's"
