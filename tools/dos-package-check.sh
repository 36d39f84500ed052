#!/bin/sh
# The DOS ZIP, made by CPack in a DOS build directory (build/dos unless
# named): one folder KOLVEX and only FILE_ID.DIZ outside it, every name an
# 8.3 name in upper case, the texts DOS text (CR LF lines, ASCII, at most
# 80 columns) made from their sources, the DOS text of the manual, a
# FILE_ID.DIZ fit for an upload processor that names this version, and
# KVAREAS.BAT as unpacked run in DOSBox, and in FreeDOS where
# KOLVEX_FREEDOS_IMAGE names its boot floppy, with the KOLVEX.EXE beside it.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/dos}

# The ZIP takes what the whole build makes, the texts too.
cmake --build "$build" >/dev/null
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/KVX*.zip)
failures=0
fail() {
  printf '%s: %s\n' "$zip" "$*" >&2
  failures=$((failures + 1))
}

listing=$(cmake -E tar tf "$zip" | sed 's:/$::')
expected='FILE_ID.DIZ
KOLVEX
KOLVEX/CHANGES.TXT
KOLVEX/EXAMPLE
KOLVEX/EXAMPLE/FILES.BBS
KOLVEX/KOLVEX.EXE
KOLVEX/KOLVEX.TXT
KOLVEX/KVAREAS.BAT
KOLVEX/LICENSE.TXT'
[ "$(printf '%s\n' "$listing" | sort)" = "$expected" ] ||
  fail "holds $(printf '%s\n' "$listing" | sort | paste -sd' ' -), not $(printf '%s\n' "$expected" | paste -sd' ' -)"
name=$(basename "$zip" .zip)
printf '%s\n' "$name" | grep -Eqx '[A-Z0-9]{1,8}' || fail "the ZIP's name is not an 8.3 name"

unpacked="$build/zip-check"
rm -rf "$unpacked" && mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$root/$zip")
folder="$unpacked/KOLVEX"

# Each text: its source with CR LF line ends, and DOS text throughout.
for pair in LICENSE:LICENSE.TXT CHANGELOG.md:CHANGES.TXT scripts/kvareas.bat:KVAREAS.BAT \
  examples/FILES.BBS:EXAMPLE/FILES.BBS; do
  source=${pair%%:*}
  member=${pair#*:}
  tr -d '\r' <"$source" | awk '{ printf "%s\r\n", $0 }' | cmp -s - "$folder/$member" ||
    fail "$member is not $source with CR LF line ends"
done
for member in CHANGES.TXT KOLVEX.TXT KVAREAS.BAT LICENSE.TXT; do
  file="$folder/$member"
  [ -z "$(awk '!/\r$/' "$file")" ] || fail "$member: lines without CR LF"
  [ -z "$(tr -d '\r' <"$file" | LC_ALL=C grep -n '[^ -~]' | head -n 1)" ] ||
    fail "$member: bytes other than printable ASCII"
  [ -z "$(tr -d '\r' <"$file" | awk 'length > 80')" ] || fail "$member: lines past 80 columns"
done
for phrase in 'ERRORLEVEL 130' 'KVAREAS.BAT' 'DOS itself finds them'; do
  tr -d '\r' <"$folder/KOLVEX.TXT" | tr '\n' ' ' | tr -s ' ' | grep -qF "$phrase" ||
    fail "KOLVEX.TXT is not the DOS manual (no \"$phrase\")"
done
cmp -s "$build/driver/KOLVEX.EXE" "$folder/KOLVEX.EXE" || fail "KOLVEX.EXE is not the one built"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
sh tools/file-id-check.sh "$unpacked/FILE_ID.DIZ" "$version" || fail "FILE_ID.DIZ is not fit for an upload processor"

[ "$failures" -eq 0 ] || exit 1
# The batch file as unpacked, beside the KOLVEX.EXE it runs, in DOSBox and,
# where KOLVEX_FREEDOS_IMAGE names a boot floppy, in FreeDOS.
for engine in dosbox freedos; do
  status=0
  sh tests/dos/kvareas_test.sh --engine "$engine" "$folder/KVAREAS.BAT" "$folder/KOLVEX.EXE" || status=$?
  # 77: FreeDOS left out, which the script has said.
  [ "$status" -eq 0 ] || { [ "$engine" = freedos ] && [ "$status" -eq 77 ]; } || exit 1
done
echo "dos: $zip holds FILE_ID.DIZ and KOLVEX\\ with KOLVEX.EXE, KVAREAS.BAT and their texts"
