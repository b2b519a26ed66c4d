#!/usr/bin/env bash
# The installed bash completion, loaded as Debian's bash-completion loads it
# on first use of each program (from share/bash-completion/completions of
# the install prefix), completes the options, the settings files in any
# letter case and --load's JSON, in a door directory of a few files.
# Usage: completion_test.sh <build dir>
set -uo pipefail
BUILD=${1:?usage: completion_test.sh <build dir>}
LOADER=/usr/share/bash-completion/bash_completion
[ -r "$LOADER" ] || { echo "SKIPPED: bash-completion is not installed"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
mkdir "$WORK/door" "$WORK/door/BBS"
cd "$WORK/door" || exit 1
touch BBS.CFG shop.cfg Other.Cfg CFG notes.txt TLWTRX.DAT data.json UP.JSON BBS/S.CFG

# Each case: the words typed so far (the last one being completed, "" for
# a new word), then what the completion offers, sorted.
cases=(
  "tlwcfg --d|--dump"
  "tlwcfg --|--check --dump --export --help --load --version"
  "tlwcfg -h|-h"
  "tlwcfg |BBS BBS.CFG Other.Cfg shop.cfg"
  "tlwcfg s|shop.cfg"
  "tlwcfg o|Other.Cfg"
  "tlwcfg BBS/|BBS/S.CFG"
  "tlwcfg --dump |BBS BBS.CFG Other.Cfg shop.cfg"
  "tlwcfg --export S|shop.cfg"
  "tlwcfg --check B|BBS BBS.CFG"
  "tlwcfg --load BBS.CFG |- BBS UP.JSON data.json"
  "tlwcfg --load BBS.CFG d|data.json"
  "tlwcfg --load BBS.CFG -|-"
  "tlwcfg BBS.CFG |"
  "tlwcfg --dump BBS.CFG |"
  "tlwcfg --load BBS.CFG data.json |"
  "tlw10-11 |BBS BBS.CFG Other.Cfg shop.cfg"
  "tlw10-11 --v|--version"
  "tlw10-11 --dump |"
  "tlwtrxcv |--help --version -h"
  "tlwtrxcv --h|--help"
)
results=$(XDG_DATA_DIRS="$WORK/prefix/share" BASH_COMPLETION_USER_DIR="$WORK/none" bash --norc --noprofile -c '
  source "$0" || exit 1
  for c in "$@"; do
    line=${c%%|*}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    registered=$(complete -p "${COMP_WORDS[0]}" 2>/dev/null) ||
      { _completion_loader "${COMP_WORDS[0]}"; registered=$(complete -p "${COMP_WORDS[0]}" 2>/dev/null); } ||
      { echo "no completion for ${COMP_WORDS[0]}"; continue; }
    function=${registered#*-F }
    function=${function%% *}
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "$(printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " " | sed "s/ $//")"
  done' "$LOADER" "${cases[@]}")
status=0
i=0
while IFS= read -r got; do
  c=${cases[i]}
  want=${c#*|}
  if [ "$got" = "$want" ]; then
    echo "ok: '${c%%|*}' -> $want"
  else
    echo "FAIL: '${c%%|*}' completes to '$got', not '$want'"
    status=1
  fi
  i=$((i + 1))
done <<<"$results"
[ "$i" -eq ${#cases[@]} ] || { echo "FAIL: $i answers for ${#cases[@]} cases: $results"; status=1; }
exit $status
