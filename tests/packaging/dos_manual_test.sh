#!/bin/sh
# The DOS ZIP's KOLVEX.TXT, set from docs/kolvex.1 as the DOS build sets
# it: DOS text a DOS editor or TYPE shows whole (CR LF lines, ASCII only,
# no line past 80 columns), the DOS text where the builds differ, and none
# of it in the Linux and Windows texts of the same page.
# usage: dos_manual_test.sh SOURCE_DIR GROFF WORK_DIR
set -eu
source_dir=$1
groff=$2
work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

text=$work/KOLVEX.TXT
cmake -DGROFF="$groff" -DPAGE="$source_dir/docs/kolvex.1" -DREGISTER=Do -DTEXT="$text" \
  -P "$source_dir/cmake/manual_as_text.cmake"
[ -s "$text" ] || fail "no text set"
[ -z "$(awk '!/\r$/' "$text")" ] || fail "lines without CR LF: $(awk '!/\r$/' "$text" | head -n 3)"
other=$(tr -d '\r' <"$text" | LC_ALL=C grep -n '[^ -~]' | head -n 3)
[ -z "$other" ] || fail "bytes other than printable ASCII: $other"
long=$(tr -d '\r' <"$text" | awk 'length > 80 { print NR": "$0 }')
[ -z "$long" ] || fail "lines past 80 columns: $long"

# Phrases each build's text has and the others must not.
dos_only='ERRORLEVEL 130|KVAREAS.BAT|Ctrl+Num Lock|Disk not ready|KOLVEX needs an 80386 or later|DOS itself finds them'
windows_only='0xC000013A|found on the Windows drives|cmd.exe'
linux_only='found on the Linux file system|SIGHUP|/dev/null|TERM'
groff -man -Tascii -P-c -P-b -P-u -rLL=78n -rWi=0 "$source_dir/docs/kolvex.1" >"$work/linux.txt"
groff -man -Tascii -P-c -P-b -P-u -rLL=78n -rWi=1 "$source_dir/docs/kolvex.1" >"$work/windows.txt"
tr -d '\r' <"$text" >"$work/dos.txt"
has() { tr '\n' ' ' <"$work/$1.txt" | tr -s ' ' | grep -qF "$2"; }
check() {
  build=$1 phrases=$2 want=$3
  old_ifs=$IFS
  IFS='|'
  for phrase in $phrases; do
    if has "$build" "$phrase"; then
      [ "$want" = yes ] || fail "the $build text says \"$phrase\""
    else
      [ "$want" = no ] || fail "the $build text lacks \"$phrase\""
    fi
  done
  IFS=$old_ifs
}
check dos "$dos_only" yes
check dos "$windows_only|$linux_only" no
check linux "$dos_only" no
check windows "$dos_only" no
check linux "$linux_only" yes
check windows "$windows_only" yes

[ "$failures" -eq 0 ] || exit 1
echo "KOLVEX.TXT: DOS text, $(wc -l <"$text") lines of at most 80 columns"
