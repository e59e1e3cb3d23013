#!/usr/bin/env zsh
# The zsh completion of the host options (made in the build tree from the
# option table), driven in an interactive zsh on a pseudo-terminal: the
# option names, their values after "=" and after a blank (as the parser
# takes them), files for FILE options, the months, and nothing after a
# bare "--". What zsh offers is caught at compadd.
#   zsh_completion.sh BUILD_DIR
emulate -L zsh
setopt no_unset pipe_fail
build=$1
completions=$build/packaging/completion
[[ -f $completions/_rukosa98 ]] || { print -u2 "zsh_completion: $completions/_rukosa98 is missing (build the tree first)"; exit 1 }
zmodload zsh/zpty
work=$(mktemp -d /tmp/rukosa-zsh.XXXXXX)
trap 'zpty -d z 2>/dev/null; rm -rf -- $work' EXIT
touch $work/calls.tel $work/cold.txt
cd $work
zpty z zsh -f -i
# A shell of its own: no prompt, the completion system with only the
# directory of ours added, every word offered written to $work/got, and
# DONE there when a completion is over.
zpty -w z "PS1=''; PS2=''; fpath=(${(q)completions} \$fpath)"
zpty -w z "autoload -Uz compinit; compinit -u -d $work/dump"
zpty -w z "compadd() { if (( \${@[(I)-[OAD]]} )); then builtin compadd \"\$@\"; return; fi; local -a hits; builtin compadd -O hits \"\$@\"; (( \$#hits )) && print -rl -- \$hits >> $work/got; builtin compadd \"\$@\"; }"
zpty -w z "rukosa_done() { print -r -- DONE >> $work/got; }"

# offered LINE: the words zsh offers at the end of LINE, sorted, one a line.
offered() {
  : > $work/got
  zpty -w z "comppostfuncs=(rukosa_done)"  # each completion empties it
  zpty -w -n z "$1"$'\t'
  local junk
  until grep -qx DONE $work/got; do zpty -r -t z junk || sleep 0.02; done
  zpty -w -n z $'\x15'  # Ctrl+U: the line emptied for the next
  grep -vx DONE $work/got | sort -u
}

failed=0
# expect LINE WANT...: exactly these words are offered for the end of LINE
expect() {
  local line=$1; shift
  local got=${(j: :)${(f)"$(offered $line)"}}
  local want=${(j: :)${(o)@}}
  if [[ $got != $want ]]; then
    print -u2 "completion of [$line]: got [$got], want [$want]"
    failed=1
  fi
}

expect "rukosa98p --dis" --display
expect "rukosa98p --sc" --scale --screen-text --screenshot-dir
expect "rukosa98p --vers" --version
expect "rukosa98p --no" --no-graphics
# A value after "=" and after a blank alike.
for sep in "=" " "; do
  expect "rukosa98p --display$sep" headless lines tty window
  expect "rukosa98p --display${sep}w" window
  expect "rukosa98p --rows$sep" 20 25
  expect "rukosa98p --graphics$sep" auto braille kitty none sixel
  expect "rukosa98p --graphics${sep}s" sixel
  expect "rukosa98p --ambiguous$sep" narrow wide
  expect "rukosa98p --scale$sep" 1 2 3 4 5 6 7 8
  expect "rukosa98p --log${sep}c" calls.tel cold.txt
  expect "rukosa98p --keys$sep"
  expect "rukosa98p --date$sep"
done
# A switch takes no value: after it comes the month.
expect "rukosa98p --hold " 1 2 3 4 5 6 7 8 9 10 11 12
expect "rukosa98p --rows 20 1" 1 10 11 12
expect "rukosa98p --display tty --ro" --rows
expect "rukosa98p --keys x --ke" --keys --keys-file  # a key script may be given again
expect "rukosa98p 1" 1 10 11 12
expect "rukosa98p -- --d"

# Every option --help lists is offered, and so are the values of a fixed
# list ("--name=a|b") after "=" and after a blank.
integer listed=0
local usage_line name value
for usage_line in ${(f)"$($build/rukosa98p --help)"}; do
  [[ $usage_line =~ '^  (-h, )?(--[a-z-]+)(=([^ ]+))?( |$)' ]] || continue
  (( ++listed ))
  name=$match[2] value=$match[4]
  if ! offered "rukosa98p $name" | grep -qx -- $name; then
    print -u2 "completion of [rukosa98p $name] lacks $name"
    failed=1
  fi
  if [[ $value == *"|"* ]]; then
    expect "rukosa98p $name=" ${(s:|:)value}
    expect "rukosa98p $name " ${(s:|:)value}
  fi
done
if (( listed < 20 )); then
  print -u2 "rukosa98p --help listed $listed options"
  failed=1
fi
exit $failed
