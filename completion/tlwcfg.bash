# bash completion for tlwcfg, tlw10-11 and tlwtrxcv.             -*- shell-script -*-
# Installed as .../bash-completion/completions/tlwcfg, with tlw10-11 and
# tlwtrxcv as links to it, so that bash-completion loads it on first use of
# any of the three.
#
# A settings file is completed from the *.CFG files of the directory, in any
# letter case as on DOS, and from directories on the way to one; the JSON of
# tlwcfg --load from *.json files and - (standard input).

# Puts into COMPREPLY the files whose names begin with $1 and end in $2 (both
# in any letter case: the programs find DOS names so), the directories and,
# when $3 is given, the word $3 itself.
_tlw_complete_files() {
  local word=$1 suffix=$2 extra=${3:-} name
  local restore
  restore=$(shopt -p nocaseglob nullglob dotglob)
  shopt -s nocaseglob nullglob
  shopt -u dotglob
  COMPREPLY=()
  compopt -o filenames 2>/dev/null
  for name in "$word"*; do
    if [[ -d $name || ${name,,} == *"$suffix" ]]; then
      COMPREPLY+=("$name")
    fi
  done
  eval "$restore"
  if [[ -n $extra && $extra == "$word"* ]]; then
    COMPREPLY+=("$extra")
  fi
}

_tlw_complete() {
  local program=${1##*/} word=${COMP_WORDS[COMP_CWORD]}
  local options first=${COMP_WORDS[1]:-}
  case $program in
    tlwcfg) options="--export --dump --load --check --help -h --version" ;;
    tlw10-11) options="--help -h --version" ;;
    *) options="--help -h --version" ;;
  esac
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    if [[ $word == -* || $program == tlwtrxcv ]]; then
      COMPREPLY=($(compgen -W "$options" -- "$word"))
    else
      _tlw_complete_files "$word" .cfg
    fi
  elif [[ $program == tlwcfg ]]; then
    case $first in
      --export | --dump | --load | --check)
        if ((COMP_CWORD == 2)); then
          _tlw_complete_files "$word" .cfg
        elif ((COMP_CWORD == 3)) && [[ $first == --load ]]; then
          _tlw_complete_files "$word" .json -
        fi
        ;;
    esac
  fi
  return 0
}
complete -F _tlw_complete tlwcfg tlw10-11 tlwtrxcv
