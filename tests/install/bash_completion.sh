#!/usr/bin/env bash
# The bash completion of the host options, driven as bash drives it: the
# option names read from the program's --help, their values, files for FILE
# options, the months, and nothing after a bare "--".
#   bash_completion.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source_dir=$2
lib=/usr/share/bash-completion/bash_completion
[ -f "$lib" ] || { echo "bash_completion: $lib is missing (apt-get install bash-completion)" >&2; exit 1; }
work=$(mktemp -d /tmp/rukosa-completion.XXXXXX)
trap 'rm -rf "$work"' EXIT
touch "$work/calls.tel" "$work/cold.txt"
cd "$work"
# The paths go in through the environment: the tree's may hold blanks.
PATH=$build:$PATH RUKOSA_LIB=$lib RUKOSA_COMPLETION=$source_dir/packaging/completion/rukosa98.bash \
  bash --norc --noprofile -c '
source "$RUKOSA_LIB"
source "$RUKOSA_COMPLETION"
failed=0
# expect LINE WANT...: the words the completion offers for the end of LINE
expect() {
  local line=$1; shift
  COMP_LINE=$line
  COMP_POINT=${#line}
  # bash splits the line at blanks and at "=" (COMP_WORDBREAKS).
  local split=${line//=/ = }
  read -r -a COMP_WORDS <<<"$split"
  [[ $line == *" " || $line == *"=" ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _rukosa98 rukosa98p "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  local got
  got=$(printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " ")
  local want
  want=$(printf "%s\n" "$@" | sort | tr "\n" " ")
  if [ "$got" != "$want" ]; then
    echo "completion of [$line]: got [$got], want [$want]" >&2
    failed=1
  fi
}
expect "rukosa98p --dis" --display=
expect "rukosa98p --sc" --scale= --screen-text= --screenshot-dir=
expect "rukosa98p --vers" --version
expect "rukosa98p --display=" headless tty window
expect "rukosa98p --display=w" window
expect "rukosa98p --rows=" 25 20
expect "rukosa98p --log=c" calls.tel cold.txt
expect "rukosa98p --log=ca" calls.tel
expect "rukosa98p 1" 1 10 11 12
expect "rukosa98p -- --d"
exit $failed
'
