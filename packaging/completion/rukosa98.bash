# bash completion for rukosa98 and rukosa98p: the host options (their names
# read from --help), their values, and the month.
_rukosa98() {
  local cur prev words cword split
  _init_completion -s || return
  local i
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == -- ]] && return  # after a bare "--" every word is the program's
  done
  case $prev in
    --display) COMPREPLY=($(compgen -W 'headless tty window' -- "$cur")); return ;;
    --rows) COMPREPLY=($(compgen -W '25 20' -- "$cur")); return ;;
    --scale) COMPREPLY=($(compgen -W '1 2 3 4 5 6 7 8' -- "$cur")); return ;;
    --log | --keys-file | --transcript | --screen-text | --snapshot) _filedir; return ;;
    --screenshot-dir) _filedir -d; return ;;
    --date | --keys | --drive) return ;;
  esac
  $split && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  COMPREPLY=($(compgen -W '1 2 3 4 5 6 7 8 9 10 11 12' -- "$cur"))
}
complete -F _rukosa98 rukosa98 rukosa98p
