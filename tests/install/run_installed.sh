#!/usr/bin/env bash
# Runs the installed programs under PREFIX (an install tree or an extracted
# package) from a directory of their own, on a copy of the sample log under
# another name, and checks the man pages render without warnings.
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
for f in share/applications/rukosa98.desktop share/icons/hicolor/256x256/apps/rukosa98.png \
    share/bash-completion/completions/rukosa98 share/bash-completion/completions/rukosa98p \
    share/zsh/vendor-completions/_rukosa98 share/doc/rukosa98/README.md \
    share/doc/rukosa98/GUIDE.md; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
echo "run_installed: $prefix runs from anywhere; March fee $want yen"
