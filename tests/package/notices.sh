#!/usr/bin/env bash
# The notices against what the linker really put into each executable: its
# map (-Wl,-Map, written beside each executable of the release build) lists
# every archive member and object file it took and the sections of template
# code from the headers. Each piece of other people's code must have a section
# of NOTICE whose "In:" line names that executable, and no "In:" line may name
# an executable that does not carry that code. A library, a member or a
# shared library that this table does not know fails the test: someone must
# read its licence and say where its notice goes.
#   notices.sh NOTICE PACKAGE_BUILD   (PACKAGE_BUILD: ./dev package's folder, with linux/ and win32/)
set -euo pipefail
notice=$1 build=$2

fail() { echo "FAILED: $*" >&2; exit 1; }

gcc="GCC run-time libraries: libstdc++ and libgcc"
stl="The C++ library's containers and algorithms (HP, SGI)"
glibc="The C library's start-up files (glibc)"
mingw="mingw-w64 run-time"
lucent="mingw-w64's number conversion (gdtoa): Lucent Technologies"
gay="mingw-w64's number conversion (gdtoa): David M. Gay"
marshall="mingw-w64's printf family: Keith Marshall"
sun="mingw-w64's math functions: Sun Microsystems"
bsd="mingw-w64's BSD-licensed functions"
cli11="CLI11"
stb='stb_image_write (the PNG writer of "ridlayout show")'
pugixml='pugixml (the XML parser of "ridlayout import")'
fltk="FLTK 1.3 (the editor window on Linux)"

# The sections an input of the link needs, one a line; "own" for the project's
# code, "system" for what the executable loads from the system at run time
# (checked against the archives' needs by files.sh), nothing for an unknown one.
# Members of mingw-w64's libmingwex are named after their sources; where those
# sources' licences are is Debian's copyright file of mingw-w64.
classify() {
  case $1 in
    'libridpugixml.a('*) echo "$pugixml" ;;
    'librid'*'.a('* | main.cpp.o | main.cpp.obj | fltk.cpp.o | *-version.obj) echo own ;;
    'libstdc++.a('*) printf '%s\n' "$gcc" "$stl" ;;
    'libgcc.a('* | 'libgcc_eh.a('* | crtbegin*.o | crtend*.o) echo "$gcc" ;;
    crt1.o | Scrt1.o | crti.o | crtn.o | 'libc_nonshared.a('*) echo "$glibc" ;;
    libc.so* | libm.so* | libmvec.so* | ld-linux*.so* | libX11.so*) echo system ;;
    libfltk.so*) echo "$fltk" ;;
    # Import libraries: the DLLs that come with Windows (msvcrt.dll among them).
    'libmsvcrt.a(libmsvcrt_def'*')') echo system ;;
    'lib'*'.a(lib'*[ht]'.o)' | 'lib'*'.a(lib'*s[0-9][0-9][0-9][0-9][0-9].o')') echo system ;;
    crt2.o | 'libmingw32.a('* | 'libmsvcrt.a(lib32_libmsvcrt_'*) echo "$mingw" ;;
    'libmingwex.a(lib32_libmingwex_a-'*'.o)')
      local m=${1#libmingwex.a(lib32_libmingwex_a-}
      m=${m%.o)}
      echo "$mingw"
      case $m in
        gdtoa | dmisc | dtoa | gmisc | misc | smisc | sum | ulp | gethex | hexnan | hd_init | g__fmt | g_dfmt | g_ffmt | \
          g_xfmt | strtodg | strtopx | strtof | strtodnrp | qnan | mingw_pformat | mingw_pformatw) echo "$lucent" ;;&
        strtodnrp | qnan) echo "$gay" ;;
        mingw_pformat* | mingw_*printf* | basename | dirname) echo "$marshall" ;;
        s_erf | sf_erf | e_fmod* | e_pow* | e_remainder*) echo "$sun" ;;
        getopt | strtok_r) echo "$bsd" ;;
      esac
      ;;
  esac
}

# What a map shows: the archive members taken, the other files loaded, and
# the code of header-only libraries by the names of its sections and symbols.
inputs() {
  awk '
    /^Archive member included/ { members = 1; next }
    members && /^[^ \t]/ && !/\.a\(/ { members = 0 }
    members && /^[^ \t]/ { print $1 }
    /^LOAD \// { print $2 }
  ' "$1" | sed -E 's|^.*/([^/]*)$|\1|' | grep -v -E '\.a$' | LC_ALL=C sort -u
}
header_code() {
  grep -q -E '^ \.text[.$]_ZN3CLI' "$1" && echo "$cli11"
  grep -q -E '^ +0x[0-9a-f]+ +stbi_write_png_to_func$' "$1" && echo "$stb"
  grep -q -E '^ \.text[.$]_ZN?K?St' "$1" && printf '%s\n' "$gcc" "$stl"
  return 0
}

# The executables NOTICE names on a section's "In:" (carried) or "Used by:"
# (loaded from the system) line, as "section<TAB>executable" lines.
claimed() {
  awk -v want="$1" '
    /^-+$/ && length($0) == length(prev) { title = prev }
    index($0, want ": ") == 1 {
      list = substr($0, length(want) + 3); sub(/\.$/, "", list)
      n = split(list, names, ", ")
      for (i = 1; i <= n; i++) print title "\t" names[i]
    }
    { prev = $0 }
  ' "$notice"
}

carried=$(mktemp) used=$(mktemp)
trap 'rm -f "$carried" "$used"' EXIT
for exe in linux/ridtool linux/ridlayout linux/ridtool-window.so win32/ridtool.exe win32/ridlayout.exe; do
  map="$build/$exe.map"
  [ -s "$map" ] || fail "no link map $map (./dev package writes one beside each executable)"
  name=${exe#*/}
  # Every member the table cannot place is named, not only the first.
  unknown=
  while read -r input; do
    sections=$(classify "$input")
    [ -n "$sections" ] || { unknown+=" $input"; continue; }
    while read -r s; do
      case $s in
        own | system) ;;
        "$fltk") printf '%s\t%s\n' "$s" "$name" >>"$used" ;;
        *) printf '%s\t%s\n' "$s" "$name" >>"$carried" ;;
      esac
    done <<<"$sections"
  done < <(inputs "$map")
  [ -z "$unknown" ] || fail "$name links what no notice covers yet:$unknown"
  header_code "$map" | sed "s/\$/\t$name/" >>"$carried"
done

compare() {
  local what=$1 map=$2 said
  said=$(claimed "$what" | LC_ALL=C sort -u)
  map=$(LC_ALL=C sort -u "$map")
  [ "$said" = "$map" ] || fail "NOTICE's \"$what:\" lines do not match the link maps
$(diff <(echo "$said") <(echo "$map") | sed -n 's/^</  NOTICE only:/p; s/^>/  the maps only:/p')"
}
compare In "$carried"
compare "Used by" "$used"

# Each section the maps need is there, titled as the table says.
cut -f1 "$carried" "$used" | LC_ALL=C sort -u | while read -r s; do
  grep -q -x -F -- "$s" "$notice" || fail "NOTICE has no section \"$s\""
done
echo "NOTICE names, for each executable, the code its link map shows, and no other"
