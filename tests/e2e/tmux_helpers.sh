# Helpers for the end-to-end tests. SOCKET names the private tmux server
# (set before the first tmux call); PANE names the pane the helpers look at.
PANE=${PANE:-}
# What ctest reports as skipped rather than failed (SKIP_RETURN_CODE).
SKIP_CODE=77
# require_programs PATH...: each built, or the test fails.
require_programs() {
  local p
  for p in "$@"; do [ -x "$p" ] || { echo "FAIL: $p not built"; exit 1; }; done
}
# require_tools NAME...: each on PATH, or the test is skipped.
require_tools() {
  local p
  for p in "$@"; do
    command -v "$p" >/dev/null || { echo "SKIPPED: $p is not installed"; exit "$SKIP_CODE"; }
  done
}
t() { tmux -L "$SOCKET" "$@"; }
fail() {
  echo "FAIL: $*"
  if [ -n "$PANE" ]; then
    echo "--- pane $PANE:"
    t capture-pane -p -t "$PANE" 2>/dev/null || true
  fi
  exit 1
}
wait_for() {  # a shell condition, up to 5 s
  local i
  for i in $(seq 1 50); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
screen_text() { t capture-pane -p -t "$PANE"; }
row_text() { t capture-pane -p -t "$PANE" -S $(($1 - 1)) -E $(($1 - 1)); }
pane_shows() { screen_text | grep -qF -- "$1"; }
flag() { t display -p -t "$PANE" "#{$1}"; }
# style_at ROW COLUMN: the rendition of one cell as "fg bg flags", from
# capture-pane -e (SGR colours: 30-37/90-97 foreground, 40-47 background,
# "d" the default; flags: b bold, u underline, k blink, r reverse).
style_at() {
  local line fg=d bg=d bold="" ul="" blink="" rev="" column=0 i=0 c params p
  line=$(t capture-pane -p -e -t "$PANE" -S $(($1 - 1)) -E $(($1 - 1)))
  while [ $i -lt ${#line} ]; do
    c=${line:$i:1}
    if [ "$c" = $'\e' ] && [ "${line:$((i + 1)):1}" = "[" ]; then
      params=""
      i=$((i + 2))
      while [ $i -lt ${#line} ] && [[ "${line:$i:1}" =~ [0-9\;:] ]]; do
        params+=${line:$i:1}
        i=$((i + 1))
      done
      if [ "${line:$i:1}" = "m" ]; then
        IFS=';' read -ra ps <<<"${params:-0}"
        for p in "${ps[@]}"; do
          case "$p" in
            "" | 0) fg=d bg=d bold="" ul="" blink="" rev="" ;;
            1) bold=b ;; 4) ul=u ;; 5) blink=k ;; 7) rev=r ;;
            22) bold="" ;; 24) ul="" ;; 25) blink="" ;; 27) rev="" ;;
            3[0-7] | 9[0-7]) fg=$p ;; 39) fg=d ;;
            4[0-7]) bg=$p ;; 49) bg=d ;;
          esac
        done
      fi
      i=$((i + 1))
      continue
    fi
    column=$((column + 1))
    if [ $column -eq "$2" ]; then
      echo "$fg $bg $bold$ul$blink$rev"
      return 0
    fi
    i=$((i + 1))
  done
  echo "$fg $bg $bold$ul$blink$rev"
}
expect_style() {  # row, column, expected style, what
  local got
  got=$(style_at "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: row $1, column $2 is styled '$got' (fg bg flags), expected '$3'"
}
# colours_at ROW COLUMN: just "fg bg" of one cell.
colours_at() { local s; s=$(style_at "$1" "$2"); echo "${s% *}"; }
