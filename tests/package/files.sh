#!/usr/bin/env bash
# The archives as they are downloaded: unpacked, each file as the user reads
# it, and nothing in them that names a folder of the machine that built them.
#   files.sh ZIP TARBALL UNPACKED SOURCE BUILD...
set -euo pipefail
zip=$1 tarball=$2 unpacked=$3 source=$4
shift 4
builds=("$@")

fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$unpacked"
mkdir -p "$unpacked/win32" "$unpacked/linux"
unzip -q "$zip" -d "$unpacked/win32"
tar -xzf "$tarball" -C "$unpacked/linux"

texts="ridtool-CTIMNE.txt ridtool-LICENSE.txt ridtool-README.txt ridtool-THIRD-PARTY.txt"
# The guide's pages with their pictures, and the examples it works with, each in a folder of its own.
guide="navod/authoring-brana.png navod/authoring-moje-order.png navod/authoring-moje.png
  navod/authoring-vez-opravena.png navod/authoring-vez-stuck.png navod/editor-layer1.png navod/editor-layers.png
  navod/editor-remove.png navod/editor-start.png navod/editor-symmetry.png navod/guide.html navod/navod.html"
examples="priklady/brana.txt priklady/moje.txt priklady/vez-opravena.txt priklady/vez.mjo priklady/vez.txt"
listing() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' '); }
words() { echo $* | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' '; }
[ "$(listing "$unpacked/win32")" = "$(words $guide $examples ridlayout.exe $texts ridtool-editor.bat ridtool.exe)" ] ||
  fail "the zip holds: $(listing "$unpacked/win32")"
[ "$(listing "$unpacked/linux")" = "$(words $guide $examples ridlayout ridtool $texts ridtool-window.so)" ] ||
  fail "the tarball holds: $(listing "$unpacked/linux")"

# The pages open from the unpacked folder with nothing fetched: no script, no
# style sheet or frame from elsewhere, and every picture and link a file of the
# archive. Their words are UTF-8, as each page says.
for tree in win32 linux; do
  for page in "$unpacked/$tree"/navod/*.html; do
    name="$tree: navod/$(basename "$page")"
    iconv -f UTF-8 -t UTF-8 "$page" >/dev/null || fail "$name is not UTF-8"
    grep -q -i -F '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">' "$page" ||
      fail "$name does not say its encoding"
    if hits=$(grep -n -i -E '<(script|link|iframe|frame|object|embed|base)[ >]|url\(|@import|[[:space:]]on[a-z]+=' "$page"); then
      fail "$name would run or fetch something: $hits"
    fi
    targets=$(grep -o -i -E '(src|href)="[^"]*"' "$page" | sed -E 's/^[^"]*"//; s/"$//')
    [ -n "$targets" ] || fail "$name shows no picture and has no link"
    while read -r target; do
      case $target in
        '' | *:* | /* | *'\'*) fail "$name links outside the archive: $target" ;;
      esac
      file=$(cd "$(dirname "$page")" && realpath -m -- "${target%%#*}")
      case $file in "$unpacked/$tree"/*) ;; *) fail "$name links outside the archive: $target" ;; esac
      [ -f "$file" ] || fail "$name links to $target, which the archive does not hold"
    done <<<"$targets"
  done
  # Every picture is shown by both pages.
  for picture in "$unpacked/$tree"/navod/*.png; do
    for page in navod guide; do
      grep -q -F "src=\"$(basename "$picture")\"" "$unpacked/$tree/navod/$page.html" ||
        fail "$tree: navod/$page.html does not show $(basename "$picture")"
    done
  done
  # The pages name this build's access word.
  for page in navod guide; do
    grep -q -F "ridtool.exe $RIDTOOL_ACCESS_CODE" "$unpacked/$tree/navod/$page.html" ||
      fail "$tree: navod/$page.html does not name the access word $RIDTOOL_ACCESS_CODE"
  done
done

# The examples are the guide's own; in the zip, text files have CR LF line ends for Notepad.
for example in $examples; do
  source_file="$source/docs/examples/${example#priklady/}"
  [ "$(cat "$unpacked/linux/$example")" = "$(cat "$source_file")" ] || fail "$example in the tarball is not docs/examples'"
  case $example in
    *.txt) [ "$(tr -d '\r' <"$unpacked/win32/$example")" = "$(cat "$source_file")" ] &&
             [ "$(tr -cd '\r' <"$unpacked/win32/$example" | wc -c)" = "$(tr -cd '\n' <"$unpacked/win32/$example" | wc -c)" ] ||
             fail "$example in the zip is not docs/examples' with CR LF line ends" ;;
    *) cmp -s "$unpacked/win32/$example" "$source_file" || fail "$example in the zip is not docs/examples'" ;;
  esac
done

# The .bat opens the editor of its own folder with this build's access word, and nothing else.
bat="$unpacked/win32/ridtool-editor.bat"
LC_ALL=C grep -q -P '[^\x00-\x7f]' "$bat" && fail "ridtool-editor.bat is not plain ASCII"
[ "$(tr -cd '\r' <"$bat" | wc -c)" = "$(tr -cd '\n' <"$bat" | wc -c)" ] || fail "ridtool-editor.bat has lines not ended by CR LF"
[ "$(tr -d '\r' <"$bat" | grep -v -E '^(@echo off|rem .*)$')" = "start \"\" \"%~dp0ridtool.exe\" $RIDTOOL_ACCESS_CODE" ] ||
  fail "ridtool-editor.bat runs: $(tr -d '\r' <"$bat")"

# Windows: every line ends in CR LF, the Czech text is in code page 1250;
# Linux: the same texts in UTF-8 with LF. Both say what the sources say.
for pair in "LICENSE ridtool-LICENSE.txt" "NOTICE ridtool-THIRD-PARTY.txt" \
            "packaging/README.txt ridtool-README.txt" "packaging/CTIMNE.txt ridtool-CTIMNE.txt"; do
  set -- $pair
  win="$unpacked/win32/$2"
  [ -s "$win" ] || fail "$2 is empty"
  lf=$(tr -cd '\n' <"$win" | wc -c) cr=$(tr -cd '\r' <"$win" | wc -c) crlf=$(LC_ALL=C grep -c $'\r$' "$win" || true)
  [ "$lf" -gt 0 ] && [ "$cr" = "$lf" ] && [ "$crlf" = "$lf" ] && [ "$(tail -c 1 "$win" | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "$2 in the zip has lines not ended by CR LF ($lf LF, $cr CR, $crlf CR LF)"
  if [ "$2" = ridtool-CTIMNE.txt ]; then
    decoded=$(iconv -f CP1250 -t UTF-8 "$win" | tr -d '\r')
    LC_ALL=C grep -q -P '[\x80-\xff]' "$win" || fail "$2 in the zip carries no Czech letters"
  else
    LC_ALL=C grep -q -P '[\x80-\xff]' "$win" && fail "$2 in the zip is not plain ASCII"
    decoded=$(tr -d '\r' <"$win")
  fi
  said=$(sed -e "s/@RIDTOOL_VERSION@/$RIDTOOL_VERSION/g" -e "s/@RIDTOOL_ACCESS_CODE@/$RIDTOOL_ACCESS_CODE/g" "$source/$1")
  [ "$decoded" = "$said" ] || fail "$2 in the zip does not say what $1 says"
  [ "$(cat "$unpacked/linux/$2")" = "$said" ] || fail "$2 in the tarball does not say what $1 says"
  LC_ALL=C grep -q $'\r' "$unpacked/linux/$2" && fail "$2 in the tarball has CR line ends"
done

# A title's underline is as long as the title, once the version is in it.
underlines() (
  export LC_ALL=C.UTF-8
  prev=
  while IFS= read -r line; do
    if [ -n "$prev" ] && [[ $line =~ ^(-+|=+)$ ]] && [ ${#line} -ne ${#prev} ]; then
      echo "  $prev (${#prev} characters, underlined by ${#line})"
    fi
    prev=$line
  done <"$1"
)
for text in "$unpacked/linux/"*.txt; do
  bad=$(underlines "$text")
  [ -z "$bad" ] || fail "$(basename "$text"): underlines not as long as their titles:
$bad"
done

# Linux: the programs load from the system only the C library (and the editor's
# window FLTK and X11), and no newer a C library than the texts ask for.
needed() { objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }' | LC_ALL=C sort | tr '\n' ' '; }
for exe in ridtool ridlayout; do
  [ "$(needed "$unpacked/linux/$exe")" = "ld-linux-x86-64.so.2 libc.so.6 libm.so.6 " ] ||
    fail "$exe loads from the system: $(needed "$unpacked/linux/$exe")"
done
[ "$(needed "$unpacked/linux/ridtool-window.so")" = "ld-linux-x86-64.so.2 libX11.so.6 libc.so.6 libfltk.so.1.3 " ] ||
  fail "ridtool-window.so loads from the system: $(needed "$unpacked/linux/ridtool-window.so")"
newest=$(for exe in ridtool ridlayout ridtool-window.so; do objdump -T "$unpacked/linux/$exe"; done |
  grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -1)
for text in README CTIMNE; do
  said=$(grep -o -E 'glibc [0-9]+\.[0-9]+' "$unpacked/linux/ridtool-$text.txt" | sort -u)
  [ "$said" = "glibc $newest" ] || fail "ridtool-$text.txt says ${said:-nothing} of glibc; the programs need glibc $newest"
done

# The version and the access word of this build stand in the texts.
grep -q "ridtool $RIDTOOL_VERSION" "$unpacked/linux/ridtool-README.txt" || fail "the README names no version"

for dir in "$source" "${builds[@]}"; do
  if hits=$(grep -r -l -a -F -- "$dir" "$unpacked"); then fail "these files name $dir: $hits"; fi
done
echo "both archives hold what users need, and no folder of the build machine"
