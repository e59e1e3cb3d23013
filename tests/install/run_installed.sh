#!/usr/bin/env bash
# Runs the installed programs under PREFIX (an install tree or an extracted
# package) from a directory of their own, on a copy of the sample log under
# another name and on a copy of the installed examples; checks the man pages
# render without warnings and the desktop entries start the programs.
#   run_installed.sh PREFIX SOURCE_DIR
set -euo pipefail
prefix=$1
source_dir=$2
work=$(mktemp -d /tmp/rukosa-installed.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "run_installed: $*" >&2; exit 1; }

mkdir "$work/logs" "$work/elsewhere"
cp "$source_dir/examples/TELFEE.TEL" "$work/logs/calls of march.tel"
# March's telephone fee as the log has it: the fees (columns 30-33) of the
# March records, up to the first record without a fee.
want=$(awk '{ fee = substr($0, 31, 4) + 0; if (fee == 0) exit;
              if (substr($0, 6, 2) == "03") sum += fee } END { print sum }' \
  "$work/logs/calls of march.tel")
[ "$want" -gt 0 ] || fail "the sample log has no March"

for prog in rukosa98p rukosa98; do
  bin=$prefix/bin/$prog
  [ -x "$bin" ] || fail "$bin is not installed"
  if readelf -d "$bin" | grep -qE 'RPATH|RUNPATH'; then fail "$bin carries a library path"; fi
  (cd "$work/elsewhere" &&
    timeout 60 "$bin" --display=headless --date=1996-03-31 --log="$work/logs/calls of march.tel" \
      --keys="1 RET text:$work/$prog.txt SPACE ESC" 3 >"$work/$prog.out") ||
    fail "$prog ended with status $?"
  grep -q "3月の通信内容は" "$work/$prog.txt" || fail "$prog showed no March summary"
  grep -q "通話料金は${want}円" "$work/$prog.txt" || fail "$prog did not show March's fee $want"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "$prog wrote into its current directory"

  page=$prefix/share/man/man1/$prog.1.gz
  [ -f "$page" ] || fail "no man page $page"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $prog(1) warns: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" ||
    fail "man page $prog(1) has no exit statuses"
done
# The installed examples, copied to a directory of their own as the guide
# says: edition P sums the second member's March into rukosa.dat there
# (rukosa.cfg says ".\"), and edition S shows both members' March fees.
examples=$prefix/share/doc/rukosa98/examples
for f in TELFEE.TEL rukosa.cfg second-member/TELFEE.TEL; do
  [ -f "$examples/$f" ] || fail "the examples lack $f"
  cmp -s "$examples/$f" "$source_dir/examples/$f" || fail "the installed $f is not examples/$f"
done
cp -r "$examples" "$work/try"
march_fee() {  # the March fees of a log, up to its first record without a fee
  awk '{ fee = substr($0, 31, 4) + 0; if (fee == 0) exit;
         if (substr($0, 6, 2) == "03") sum += fee } END { print sum + 0 }' "$1"
}
own=$(march_fee "$work/try/TELFEE.TEL")
other=$(march_fee "$work/try/second-member/TELFEE.TEL")
[ "$other" -gt 0 ] || fail "the second member's example has no March"
(cd "$work/try" && timeout 60 "$prefix/bin/rukosa98p" --display=headless --date=1996-03-31 \
  --log=second-member/TELFEE.TEL --keys=ESC 3 >/dev/null) || fail "rukosa98p on the examples: status $?"
[ "$(head -n 2 "$work/try/rukosa.dat" | cut -f1 | tr -d '\r' | tr '\n' ' ')" = "3 $other " ] ||
  fail "rukosa98p did not write March of the second member into the examples' rukosa.dat"
(cd "$work/try" && timeout 60 "$prefix/bin/rukosa98" --display=headless --date=1996-03-31 \
  --keys="1 RET text:$work/both.txt SPACE ESC" 3 >/dev/null) || fail "rukosa98 on the examples: status $?"
grep -q "通話料金は$((own + other))円" "$work/both.txt" ||
  fail "rukosa98 on the examples did not show both members' March fee $((own + other))"

# The desktop entries: valid, and started as a launcher starts them (GLib's
# gio), with a file and without, on stand-ins for the programs that write
# down the words they were given.
for prog in rukosa98p rukosa98; do
  entry=$prefix/share/applications/$prog.desktop
  [ -f "$entry" ] || fail "$entry is not installed"
  grep -q '^Name\[ja\]=' "$entry" || fail "$prog.desktop has no Japanese name"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "$prog.desktop is not valid"
  fi
  command -v gio >/dev/null || continue
  mkdir -p "$work/stand-ins"
  printf '#!/bin/sh\nfor w in "$@"; do printf "[%%s]\\n" "$w"; done > "%s/words.tmp" && mv "%s/words.tmp" "%s/words"\n' \
    "$work" "$work" "$work" > "$work/stand-ins/$prog"
  chmod +x "$work/stand-ins/$prog"
  for log in "$work/logs/calls of march.tel" ""; do
    rm -f "$work/words"
    (cd "$work" && PATH=$work/stand-ins:$PATH gio launch "$entry" ${log:+"$log"}) ||
      fail "gio cannot launch $prog.desktop"
    for _ in $(seq 100); do [ -f "$work/words" ] && break; sleep 0.1; done
    words="[--display=window] [--hold] ${log:+[--log=$log] }"
    [ "$(tr '\n' ' ' < "$work/words" 2>/dev/null)" = "$words" ] ||
      fail "$prog.desktop started $prog with $(tr '\n' ' ' < "$work/words" 2>/dev/null), not $words"
  done
done

for f in share/applications/rukosa98.desktop share/icons/hicolor/256x256/apps/rukosa98.png \
    share/bash-completion/completions/rukosa98 share/bash-completion/completions/rukosa98p \
    share/zsh/vendor-completions/_rukosa98 share/doc/rukosa98/README.md \
    share/doc/rukosa98/GUIDE.md share/mime/packages/rukosa98.xml; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
echo "run_installed: $prefix runs from anywhere; March fee $want yen"
