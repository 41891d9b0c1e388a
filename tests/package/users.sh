#!/usr/bin/env bash
# A player's and an author's first steps with an unpacked archive: the files
# laid into a fresh game folder, the game's modes run there as the game runs
# them, and the authors' command used on a layout brought from elsewhere.
#   users.sh linux|win32 UNPACKED WORK SAMPLES SHARED [WINE]
# Under wine everything runs in a fresh prefix made in WORK.
set -euo pipefail
target=$1 unpacked=$2 work=$3 samples=$4 shared=$5 wine=${6:-}

fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
game="$work/Hra Rid Oruvu"
mkdir -p "$game"
cp -R "$unpacked/." "$game/"
mkdir "$game/potisky" "$game/odmeny"
: >"$game/potisky/modre.swf"
: >"$game/odmeny/a.swf"
cp "$samples/pyramida.mjo" "$game/"
cp "$shared/layouts/turtle.txt" "$shared/import-samples/default.layout" "$work/"

if [ "$target" = win32 ]; then
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY
  "$wine" wineboot -i >/dev/null 2>&1
  tool() { "$wine" "$game/ridtool.exe" "$@"; }
  authors() { "$wine" "$game/ridlayout.exe" "$@"; }
  # The game names a layout by its full Windows path.
  winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
else
  unset DISPLAY
  tool() { "$game/ridtool" "$@"; }
  authors() { "$game/ridlayout" "$@"; }
  winpath() { printf '%s' "$1"; }
fi

# From another folder: the game folder is the tool's own.
cd "$work"

tool init || fail "init ended with $?"
expected='vysl=1&styl=1&jzk=cz&hlasky=1&graf=0&zvuk=1&potisk=modre.swf&upo=1&mah=pyramida,&ptsk=modre,&odm=a,'
[ "$(cat "$game/nastav.txt")" = "$expected" ] || fail "init wrote: $(cat "$game/nastav.txt")"

tool zmena zvuk 0 || fail "zmena ended with $?"
[ "$(cat "$game/nastav.txt")" = "${expected/zvuk=1/zvuk=0}" ] || fail "zmena wrote: $(cat "$game/nastav.txt")"

# The .bat starts the tool of its own folder, from whatever folder: a copy that
# gives a setting in place of the access word shows it without a window.
if [ "$target" = win32 ]; then
  sed "s/ $RIDTOOL_ACCESS_CODE\r\$/ zmena zvuk 1\r/" "$game/ridtool-editor.bat" >"$game/zkouska.bat"
  grep -q 'zmena zvuk 1' "$game/zkouska.bat" || fail "ridtool-editor.bat does not end in the access word"
  "$wine" cmd /c "$(winpath "$game/zkouska.bat")" >/dev/null 2>&1 || fail "the .bat ended with $?"
  # start does not wait for the tool.
  for _ in $(seq 100); do
    [ "$(cat "$game/nastav.txt")" = "$expected" ] && break
    sleep 0.2
  done
  [ "$(cat "$game/nastav.txt")" = "$expected" ] || fail "the .bat's tool wrote: $(cat "$game/nastav.txt")"
  rm "$game/zkouska.bat"
fi

before=$(cat "$game/pyramida.mjo")
tool generator "$(winpath "$game/pyramida.mjo")" || fail "generator ended with $?"
[ "$(cat "$game/pyramida.mjo")" != "$before" ] || fail "generator left pyramida.mjo as it was"

out=$(authors --version | tr -d '\r')
[ "$out" = "ridlayout $RIDTOOL_VERSION" ] || fail "ridlayout --version printed: $out"

out=$(authors import turtle.txt default.layout -o "$(winpath "$game")" --deal --seed 7 2>&1 | tr -d '\r') ||
  fail "import ended with $?: $out"
for name in turtle default; do [ -f "$game/$name.mjo" ] || fail "import wrote no $name.mjo: $out"; done

cd "$game"
out=$(authors check default.mjo pyramida.mjo turtle.mjo | tr -d '\r') || fail "check ended with $?: $out"
[ "$out" = "$(printf 'default.mjo: OK\npyramida.mjo: OK\nturtle.mjo: OK')" ] || fail "check printed: $out"

# A layout the game cannot clear is named as such.
printf '1 1 1\n2 1 1\n' >"$work/tower.txt"
if out=$(authors import "$(winpath "$work/tower.txt")" -o "$(winpath "$work")" 2>&1); then fail "a tower of two was imported"; fi
case "$out" in *"cannot be cleared"*) ;; *) fail "the tower was refused with: $out" ;; esac
[ ! -e "$work/tower.mjo" ] || fail "the refused tower was written"

tool init || fail "the second init ended with $?"
case "$(cat "$game/nastav.txt")" in
  *"&mah=default,pyramida,turtle,&"*) ;;
  *) fail "the second init wrote: $(cat "$game/nastav.txt")" ;;
esac

# The guide's example, imported from its folder into the game folder as the guide prints it
# (in the zip with the CR LF line ends that Notepad writes).
if [ "$target" = win32 ]; then sep='\'; else sep=/; fi
out=$(authors import "priklady${sep}brana.txt" --deal --seed 1 2>&1 | tr -d '\r') || fail "import of the example ended with $?: $out"
[ "$out" = "priklady${sep}brana.txt: wrote .${sep}brana.mjo, 16 tiles, dealt" ] || fail "import of the example printed: $out"
out=$(authors check brana.mjo | tr -d '\r') || fail "check of the example ended with $?: $out"
[ "$out" = "brana.mjo: OK" ] || fail "check of the example printed: $out"

# The window module lies beside the Linux tool and is found there: without a
# display the editor stops at the display, not at a missing module.
if [ "$target" = linux ]; then
  code=$RIDTOOL_ACCESS_CODE
  if err=$("$game/ridtool" "$code" 2>&1); then fail "the editor opened without a display"; fi
  case "$err" in
    *"window module"* | *"cannot open shared object"*) fail "the window module was not found: $err" ;;
  esac
fi
echo "the $target archive works in $game"
