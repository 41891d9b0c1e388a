#!/bin/sh
# What a person sees of ridlayout.exe under wine, with console_probe.exe:
#   console.sh shared WINE PROBE RIDLAYOUT WORK   in a console of code page 852 (a terminal of its own,
#                                                  as cmd's): the characters it holds, Czech names and all
#   console.sh own WINE PROBE RIDLAYOUT WORK      run on a display: in a console of its own, as Explorer
#                                                  starts it, it waits for a key; started by cmd it does not
set -eu
mode=$1 wine=$2 probe=$3 exe=$4 work=$5
rm -rf "$work"
mkdir -p "$work/hra"
cp "$exe" "$work/hra/ridlayout.exe"
printf '1 11 7\n1 13 7\n' >"$work/hra/drak_žluťoučký.txt"
win() { printf 'Z:%s' "$1" | tr / '\\'; }
layout=$(win "$work/hra/drak_žluťoučký.txt")
tool=$(win "$work/hra/ridlayout.exe")
fail() { printf 'console.sh: %s\n' "$*" >&2; exit 1; }

case $mode in
shared)
  # A terminal gives wine's console its screen; 852 is the Czech console's code page.
  script -qec "\"$wine\" \"$probe\" shared '$(win "$work/screen.txt")' 852 '$tool $layout'" /dev/null >/dev/null 2>&1 </dev/null ||
    fail "the probe did not run"
  expected=$(printf 'ended by itself\ncode page 852\n%s: zapsáno %s, 2 kameny' "$layout" "$(win "$work/hra/drak_žluťoučký.mjo")")
  got=$(cat "$work/screen.txt")
  [ "$got" = "$expected" ] || fail "the console holds:
$got
expected:
$expected"
  [ -f "$work/hra/drak_žluťoučký.mjo" ] || fail "no drak_žluťoučký.mjo in the game folder"
  ;;
own)
  "$wine" "$probe" own "$(win "$work/own.txt")" "$tool $layout" >/dev/null 2>&1 </dev/null || fail "the probe did not run"
  [ "$(cat "$work/own.txt")" = waited ] || fail "in a console of its own it did not wait: $(cat "$work/own.txt")"
  rm -f "$work/hra/drak_žluťoučký.mjo"
  "$wine" "$probe" own "$(win "$work/cmd.txt")" "cmd /c $tool $layout" >/dev/null 2>&1 </dev/null || fail "the probe did not run"
  [ "$(cat "$work/cmd.txt")" = "ended by itself" ] || fail "started by cmd it waited: $(cat "$work/cmd.txt")"
  ;;
*) fail "no mode $mode" ;;
esac
