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
# private_work NAME [PIDFILE...]: a private tmux server (SOCKET) and a work
# folder (WORK), both gone when the script ends. Each PIDFILE pattern (below
# WORK, such as '*/pid') names files holding the pids of processes that may
# outlive their terminal; they are killed then too.
private_work() {
  SOCKET=tlw-$1-e2e-$$
  WORK=$(mktemp -d)
  shift
  PID_FILES=("$@")
  trap end_private_work EXIT
}
end_private_work() {
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  local pattern f
  for pattern in ${PID_FILES[@]+"${PID_FILES[@]}"}; do
    for f in "$WORK"/$pattern; do
      [ -s "$f" ] && kill -KILL "$(cat "$f")" 2>/dev/null || true
    done
  done
  rm -rf "$WORK"
}
t() { tmux -L "$SOCKET" "$@"; }
fail() {
  echo "FAIL: $*"
  if [ -n "$PANE" ]; then
    echo "--- pane $PANE:"
    screen_text 2>/dev/null || true
  fi
  exit 1
}
# wait_for CONDITION: true once the shell condition holds, looked at every
# 0.1 s; false when it still does not after E2E_DEADLINE seconds (30 by
# default). The deadline is generous on purpose: on a loaded machine (ctest -j
# with every processor busy) a program may take many times its usual time to
# draw or end, and a test must not fail for that. How long things take is for
# the benchmarks and the unit tests on virtual time.
wait_for() {
  local deadline=$((SECONDS + ${E2E_DEADLINE:-30}))
  while :; do
    if eval "$1"; then return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# wait_idle [NAME]: the sign that the program in the pane (tlwcfg unless
# NAME says otherwise) has taken every key sent to it and is done with them:
# nothing is left in its terminal's input queue, nothing it wrote waits for
# tmux, and it sleeps waiting for the next key (in poll), twice in a row. A
# check that a key changes nothing waits for this, then looks.
wait_idle() {
  local name=${1:-tlwcfg} session pid="" tty
  session=$(t display -p -t "$PANE" '#{pane_pid}')
  tty=$(t display -p -t "$PANE" '#{pane_tty}')
  wait_for 'pid=$(pgrep -x "$name" -s "$session" | head -n 1); [ -n "$pid" ]' || return 1
  wait_for "program_idle $pid $tty && program_idle $pid $tty"
}
# program_idle PID TTY: PID sleeps in poll (or the system does not say
# where) and the terminal TTY holds no byte in either direction.
program_idle() {
  local state wchan
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [ "$state" = S ] || return 1
  wchan=$(cat "/proc/$1/wchan" 2>/dev/null || true)
  case $wchan in *poll* | *select* | 0 | "") ;; *) return 1 ;; esac
  perl -e 'require "sys/ioctl.ph";
    open(my $tty, "<", $ARGV[0]) or exit 1;
    for my $request (FIONREAD(), TIOCOUTQ()) {
      my $bytes = pack("L", 0);
      ioctl($tty, $request, $bytes) or exit 1;
      exit 1 if unpack("L", $bytes) != 0;
    }' "$2"
}
# capture [capture-pane options]: the pane's rows with their renditions
# (capture-pane -p -e), where tmux marks cells drawn from the DEC line
# graphics set by SO before and SI after them (a mark holds across rows, as
# the renditions do) and gives their letters: those are shown as the glyphs
# tmux draws for them on the outer terminal, and the marks are left out.
capture() {
  t capture-pane -p -e -t "$PANE" "$@" | perl -CSD -pe '
    BEGIN { %dec = ("`" => "\x{25C6}", a => "\x{2592}", f => "\x{B0}", g => "\x{B1}", j => "\x{2518}",
                    k => "\x{2510}", l => "\x{250C}", m => "\x{2514}", n => "\x{253C}", q => "\x{2500}",
                    t => "\x{251C}", u => "\x{2524}", v => "\x{2534}", w => "\x{252C}", x => "\x{2502}",
                    y => "\x{2264}", z => "\x{2265}", "{" => "\x{3C0}", "}" => "\x{A3}", "~" => "\x{B7}");
            $graphics = 0 }
    s{(\e\[[0-9;:]*[A-Za-z])|(\x0e)|(\x0f)|(.)}{
      defined $1 ? $1 : defined $2 ? do { $graphics = 1; "" } : defined $3 ? do { $graphics = 0; "" }
      : $graphics && exists $dec{$4} ? $dec{$4} : $4
    }ge'
}
# pane_cells: the pane's 25 rows of 80 cells as editor_cells prints them,
# one line per cell ("row,column glyph foreground background flags", the
# colours as SGR numbers, 39 and 49 for the defaults, flags b u k r or "-"),
# then the cursor's cell or "cursor hidden".
pane_cells() {
  capture -N -S 0 -E 24 | perl -CSD -ne '
    BEGIN { ($fg, $bg, $flags, $row) = (39, 49, "", 0) }
    chomp;
    $row++;
    my $column = 0;
    while (length) {
      if (s/^\e\[([0-9;:]*)m//) {
        for my $p (split /;/, length $1 ? $1 : "0") {
          if ($p eq "" || $p == 0) { ($fg, $bg, $flags) = (39, 49, "") }
          elsif ($p == 1) { $flags .= "b" } elsif ($p == 4) { $flags .= "u" }
          elsif ($p == 5) { $flags .= "k" } elsif ($p == 7) { $flags .= "r" }
          elsif ($p == 22) { $flags =~ s/b//g } elsif ($p == 24) { $flags =~ s/u//g }
          elsif ($p == 25) { $flags =~ s/k//g } elsif ($p == 27) { $flags =~ s/r//g }
          elsif (($p >= 30 && $p <= 37) || ($p >= 90 && $p <= 97) || $p == 39) { $fg = $p }
          elsif (($p >= 40 && $p <= 47) || ($p >= 100 && $p <= 107) || $p == 49) { $bg = $p }
        }
      } elsif (s/^\e\[[0-9;:]*[A-Za-z]//) {
      } else {
        s/^(.)//;
        $column++;
        my $f = join "", grep { index($flags, $_) >= 0 } qw(b u k r);
        print "$row,$column $1 $fg $bg ", (length $f ? $f : "-"), "\n";
      }
    }'
  local cursor
  cursor=$(t display -p -t "$PANE" '#{cursor_flag} #{cursor_x} #{cursor_y}')
  set -- $cursor
  if [ "$1" = 1 ]; then echo "cursor $(($2 + 1)),$(($3 + 1))"; else echo "cursor hidden"; fi
}

# The text alone, as capture-pane -p gives it (trailing blanks dropped).
plain() { perl -CSD -pe 's/\e\[[0-9;:]*[A-Za-z]//g; s/ +$//'; }
screen_text() { capture | plain; }
row_text() { capture -S $(($1 - 1)) -E $(($1 - 1)) | plain; }
pane_shows() { screen_text | grep -qF -- "$1"; }
# cells ROW COLUMN LENGTH: the characters of the pane's cells there.
cells() {
  local line
  line=$(row_text "$1")
  while [ ${#line} -lt 80 ]; do line+=" "; done  # capture-pane drops trailing blanks
  echo "${line:$(($2 - 1)):$3}"
}
# wait_cells ROW COLUMN TEXT WHAT: until the cells show TEXT, or the test fails.
wait_cells() {
  wait_for "[ \"\$(cells $1 $2 ${#3})\" = \"$3\" ]" ||
    fail "$4: row $1, column $2 shows '$(cells "$1" "$2" "${#3}")', expected '$3'"
}
# keys KEY...: tmux key names sent to the pane; typed TEXT: the text as typed.
keys() { t send-keys -t "$PANE" "$@"; }
typed() { t send-keys -t "$PANE" -l "$1"; }
flag() { t display -p -t "$PANE" "#{$1}"; }
# style_at ROW COLUMN: the rendition of one cell as "fg bg flags", from
# capture-pane -e (SGR colours: 30-37/90-97 foreground, 40-47 background,
# "d" the default; flags: b bold, u underline, k blink, r reverse).
style_at() {
  local line fg=d bg=d bold="" ul="" blink="" rev="" column=0 i=0 c params p
  line=$(capture -S $(($1 - 1)) -E $(($1 - 1)))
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
