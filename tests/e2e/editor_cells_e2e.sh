#!/usr/bin/env bash
# End to end: what tmux shows of tlwcfg is the editor's own screen, cell for
# cell (glyph, colours, blink) and the cursor, after each step of a session:
# the start with its growing window, the help window opened and closed, a
# repaint after a resize, the item editor and its next item, back; and the
# same through GNU screen inside tmux. The expected screens come from the
# editor on the headless console (editor_cells). Inside tmux the renderer
# relies on REP for ASCII and for the DEC line graphics, on IL and DL, on
# REP running into the last column; inside screen on IL and DL: a sequence
# either took otherwise would leave a wrong cell here.
# Usage: editor_cells_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: editor_cells_e2e.sh <bin dir> <helper dir>}
HELPERS=${2:?usage: editor_cells_e2e.sh <bin dir> <helper dir>}
TLWCFG=$BIN/tlwcfg
DEMO=$HELPERS/make_demo_files
CELLS=$HELPERS/editor_cells

# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
private_work cells
require_programs "$TLWCFG" "$DEMO" "$CELLS"
require_tools tmux perl

# settled: the pane's cells once they stay the same for 0.3 s (up to 10 s).
settled() {
  local before now i
  before=$(pane_cells)
  for i in $(seq 1 40); do
    sleep 0.3
    now=$(pane_cells)
    [ "$now" = "$before" ] && { echo "$now"; return 0; }
    before=$now
  done
  echo "$now"
}
# expect_screen WHAT KEY...: the pane shows what the headless editor shows
# after the keys typed so far (KEY...).
expect_screen() {
  local what=$1
  shift
  "$CELLS" "$@" >"$WORK/expected"
  settled >"$WORK/shown"
  if ! diff "$WORK/expected" "$WORK/shown" >"$WORK/diff"; then
    echo "--- expected / shown, the first differing cells:"
    grep -m 20 '^[<>]' "$WORK/diff" || true
    fail "$what: the pane does not show the editor's screen"
  fi
}

t new-session -d -s main -x 80 -y 25 "sleep 600"
# step WHAT KEY...: the keys typed (tmux's names), then the screens
# compared; KEYS holds the session's keys so far.
step() {
  local what=$1 key
  shift
  for key in "$@"; do
    t send-keys -t "$PANE" "$key"
    case $key in Escape) KEYS+=(Esc) ;; *) KEYS+=("$key") ;; esac
  done
  expect_screen "$SESSION: $what" ${KEYS[@]+"${KEYS[@]}"}
}
# session COMMAND WHAT CLOSE: tlwcfg on the demo door directory through
# COMMAND, screen after screen; CLOSE is the key that closes the help
# window (any key does) and, when it is Esc, leaves the item editor too.
session() {
  local dir
  SESSION=$2
  KEYS=()
  dir=$(mktemp -d "$WORK/demo.XXXX")
  "$DEMO" "$dir"
  PANE=$(t new-window -d -P -F '#{pane_id}' -t main: "cd $dir && $1 $TLWCFG TLWCFG.CFG; exec sleep 600")
  step "the start"
  step "the help window" F1
  step "the help window closed" "$3"
  # A resize repaints everything.
  t resize-window -t "$PANE" -x 81 -y 25
  t resize-window -t "$PANE" -x 80 -y 25
  step "the repaint after a resize"
  step "the item editor" Tab Tab Tab Tab Tab Enter
  step "the next item" PgDn
  [ "$3" = Escape ] && step "back on the main screen" Escape
  t kill-window -t "$PANE"
}
session "" "tmux" Escape
# GNU screen inside tmux, TMUX inherited as it is when a sysop starts
# screen in a pane: no REP, no erase in the background colour and no DEC
# line graphics in the UTF-8 form there, but IL and DL; no mouse reports,
# under which screen would hold the Esc that closes the help window until
# the next key. Without autodetach screen ends with its terminal instead of
# living on; a short maptimeout passes a lone Esc on before the screen is
# judged settled (screen's own 300 ms outlast the 0.3 s of calm).
if command -v screen >/dev/null; then
  printf 'autodetach off\nmaptimeout 5\n' >"$WORK/screenrc"
  session "screen -q -c $WORK/screenrc" "GNU screen" Escape
else
  echo "GNU screen is not installed: its session is left out"
fi

echo "PASS: tmux and GNU screen show the editor's screens cell for cell"
