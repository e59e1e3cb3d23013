#!/usr/bin/env bash
# The bash completion of the host options (made in the build tree from the
# option table), driven as bash drives it: the option names, their values
# after "=" and after a blank (as the parser takes them), files for FILE
# options, the months, and nothing after a bare "--".
#   bash_completion.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source_dir=$2
lib=/usr/share/bash-completion/bash_completion
completion=$build/packaging/completion/rukosa98.bash
[ -f "$completion" ] || { echo "bash_completion: $completion is missing (build the tree first)" >&2; exit 1; }
[ -f "$lib" ] || { echo "bash_completion: $lib is missing (apt-get install bash-completion)" >&2; exit 1; }
work=$(mktemp -d /tmp/rukosa-completion.XXXXXX)
trap 'rm -rf "$work"' EXIT
touch "$work/calls.tel" "$work/cold.txt"
cd "$work"
# The paths go in through the environment: the tree's may hold blanks.
PATH=$build:$PATH RUKOSA_LIB=$lib RUKOSA_COMPLETION=$completion \
  bash --norc --noprofile -c '
source "$RUKOSA_LIB"
source "$RUKOSA_COMPLETION"
failed=0
# complete LINE: COMPREPLY as the completion leaves it for the end of LINE
complete_line() {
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
}
# expect LINE WANT...: the words the completion offers for the end of LINE
expect() {
  local line=$1; shift
  complete_line "$line"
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
expect "rukosa98p --no" --no-graphics
expect "rukosa98p -h" -h
# A value after "=" and after a blank alike.
for sep in "=" " "; do
  expect "rukosa98p --display$sep" headless lines tty window
  expect "rukosa98p --display${sep}w" window
  expect "rukosa98p --rows$sep" 25 20
  expect "rukosa98p --graphics$sep" auto kitty sixel braille none
  expect "rukosa98p --graphics${sep}s" sixel
  expect "rukosa98p --ambiguous$sep" narrow wide
  expect "rukosa98p --scale$sep" 1 2 3 4 5 6 7 8
  expect "rukosa98p --log${sep}c" calls.tel cold.txt
  expect "rukosa98p --log${sep}ca" calls.tel
  expect "rukosa98p --keys${sep}"
  expect "rukosa98p --date${sep}"
done
# A switch takes no value: after it comes the month.
expect "rukosa98p --hold=" 
expect "rukosa98p --hold 1" 1 10 11 12
# A value given after a blank is a word of its own: the next is the month,
# or an option; a value is never completed as an option.
expect "rukosa98p --rows 20 1" 1 10 11 12
expect "rukosa98p --display tty --ro" --rows=
expect "rukosa98p --keys --dis"
expect "rukosa98p --log calls.tel --graphics=" auto kitty sixel braille none
expect "rukosa98p 1" 1 10 11 12
expect "rukosa98p -- --d"
expect "rukosa98p -- 1"
expect "rukosa98p --display -- 1"
# Every option --help lists is offered, and so are the values of a fixed
# list ("--name=a|b") after "=" and after a blank, as the parser takes them.
listed=0
while IFS= read -r usage_line; do
  [[ $usage_line =~ ^\ \ (-h,\ )?(--[a-z-]+)(=([^\ ]+))?(\ |$) ]] || continue
  listed=$((listed + 1))
  name=${BASH_REMATCH[2]} value=${BASH_REMATCH[4]}
  complete_line "rukosa98p $name"
  offered=" ${COMPREPLY[*]} "
  [[ -n $value ]] && want=$name= || want=$name
  if [[ $offered != *" $want "* ]]; then
    echo "completion of [rukosa98p $name]: got [$offered], which lacks $want" >&2
    failed=1
  fi
  if [[ $value == *"|"* ]]; then
    IFS="|" read -r -a words <<<"$value"
    expect "rukosa98p $name=" "${words[@]}"
    expect "rukosa98p $name " "${words[@]}"
  fi
done < <(rukosa98p --help)
if [ "$listed" -lt 20 ]; then
  echo "rukosa98p --help listed $listed options" >&2
  failed=1
fi
exit $failed
'
