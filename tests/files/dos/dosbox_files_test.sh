#!/bin/sh
# The line files of KOLVEX.EXE on DOS, run in DOSBox (headless) through
# FPROBE.EXE: a missing file, a missing directory, a read-only drive, a full
# disk, a missing drive, DOS's devices and the critical-error answer.
#
#   sh tests/files/dos/dosbox_files_test.sh [DOS build directory]
#
# The DOS build directory (build/dos by default) is configured with the DOS
# toolchain when it is not yet. Ends with status 0 when every case gives
# what it should, 1 otherwise, each failing case named.
set -eu
cd "$(dirname "$0")/../../.."
build=${1:-build/dos}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/dos.cmake \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DKOLVEX_TESTS=OFF -DKOLVEX_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target kolvex_files_probe >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/c/data" "$scratch/readonly"
cp "$build/tests/files/dos/FPROBE.EXE" "$scratch/c/"
printf 'one\r\ntwo\r\nthree\r\n' >"$scratch/c/data/LIST.TXT"
printf 'kept\r\n' >"$scratch/readonly/IN.TXT"

# A 360 KB FAT12 floppy whose clusters are all marked bad but the last four:
# 4,096 bytes free. Boot sector: 512 bytes a sector, 2 a cluster, 1
# reserved, 2 FATs of 2 sectors, 112 root entries, 720 sectors, media FDh.
floppy="$scratch/full.img"
dd if=/dev/zero of="$floppy" bs=512 count=720 2>/dev/null
boot='\353\074\220KOLVEXT \000\002\002\001\000\002\160\000\320\002\375\002\000\011\000\002\000'
printf "$boot" | dd of="$floppy" conv=notrunc 2>/dev/null
printf '\125\252' | dd of="$floppy" bs=1 seek=510 conv=notrunc 2>/dev/null
fat="$scratch/fat"
{
  printf '\375\377\377'
  # Clusters 2 to 351 bad, two to each three bytes; 352 to 355 free.
  i=0
  while [ $i -lt 175 ]; do
    printf '\367\177\377'
    i=$((i + 1))
  done
} >"$fat"
dd if="$fat" of="$floppy" bs=512 seek=1 conv=notrunc 2>/dev/null
dd if="$fat" of="$floppy" bs=512 seek=3 conv=notrunc 2>/dev/null

# The lines FPROBE writes: the number, dots to 60 characters, CR LF.
expected="$scratch/expected"
i=1
while [ $i -le 200 ]; do
  printf '%-60s\r\n' $i | sed 's/ /./g'
  i=$((i + 1))
done >"$expected"

# case NAME EXPECTED COMMAND: each case writes its answer to its own file.
cases="$scratch/cases"
: >"$cases"
number=0
case_() {
  number=$((number + 1))
  printf '%s\n' "$3 > R$number.TXT" >>"$scratch/autoexec"
  printf '%s|%s|%s\n' "$number" "$1" "$2" >>"$cases"
}
printf 'mount c %s\nmount d %s -t cdrom\nimgmount a %s -t floppy\nc:\n' \
  "$scratch/c" "$scratch/readonly" "$floppy" >"$scratch/autoexec"

case_ "a missing file" "ERROR 53" 'FPROBE R C:\NOFILE.TXT'
case_ "a missing directory" "ERROR 76" 'FPROBE R C:\NODIR\X.TXT'
case_ "a lower-case name" "LINES 3" 'FPROBE R c:\data\list.txt'
case_ "a relative name" "LINES 3" 'FPROBE R data\list.txt'
case_ "a ten-letter directory sought as ACCOUNTI.NG" "ERROR 76" 'FPROBE R ACCOUNTING\LIST.TXT'
case_ "a wildcard" "ERROR 64" 'FPROBE R DATA\*.TXT'
case_ "a missing drive" "ERROR 68" 'FPROBE R Q:\X.TXT'
case_ "a file read from a read-only drive" "LINES 1" 'FPROBE R D:\IN.TXT'
# DOSBox refuses the opening for writing as access denied, and reports the
# refused create of a new file as file not found.
case_ "a file written on a read-only drive" "ERROR 75" 'FPROBE W D:\IN.TXT 1'
case_ "a new file on a read-only drive" "ERROR 53" 'FPROBE W D:\NEW.TXT 1'
case_ "a full disk" "ERROR 61" 'FPROBE W A:\OUT.TXT 200'
case_ "what reached the full disk" "LINES 67" 'FPROBE R A:\OUT.TXT'
case_ "a directory opened as a file" "ERROR 75" 'FPROBE R C:\DATA'
case_ "NUL written" "WROTE" 'FPROBE W NUL 5'
case_ "NUL in a directory" "WROTE" 'FPROBE W C:\DATA\NUL 5'
case_ "NUL as a device" "DEVICE" 'FPROBE K NUL'
case_ "CON as a device" "DEVICE" 'FPROBE K CON'
case_ "a file as a file" "FILE" 'FPROBE K C:\DATA\LIST.TXT'
case_ "CON written" "WROTE" 'FPROBE W CON 1'
case_ "KYBD: as standard input" "LINES 3" 'FPROBE R KYBD: < C:\DATA\LIST.TXT'
case_ "PIPE:" "ERROR 80" 'FPROBE R PIPE:'
case_ "SCRN: read" "ERROR 54" 'FPROBE R SCRN:'
# INT 24h raised as DOS raises it (AH, DI and the device attributes in
# decimal): Fail answered, the run error of a write-out.
case_ "a write-protected disk" "ANSWER 3 ERROR 70" 'FPROBE C 57 0 0'
case_ "a disk not ready" "ANSWER 3 ERROR 71" 'FPROBE C 56 2 0'
case_ "an unknown medium" "ANSWER 3 ERROR 72" 'FPROBE C 56 7 0'
case_ "a printer out of paper" "ANSWER 3 ERROR 27" 'FPROBE C 185 9 32768'
case_ "a printer not ready" "ANSWER 3 ERROR 24" 'FPROBE C 185 2 32768'
case_ "a write fault" "ANSWER 3 ERROR 25" 'FPROBE C 185 10 32768'
case_ "Ignore where Fail is not allowed" "ANSWER 0 ERROR 71" 'FPROBE C 32 2 0'
printf 'COPY A:\\OUT.TXT C:\\STORED.TXT > NUL\nexit\n' >>"$scratch/autoexec"

. tests/dos/headless_dosbox.sh
headless_dosbox "$scratch" "$scratch/autoexec" || exit 1

failed=0
while IFS='|' read -r number name want; do
  got=$(tr -d '\r' <"$scratch/c/R$number.TXT" 2>/dev/null || true)
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name: wanted \"$want\", got \"$got\"" >&2
    failed=1
  fi
done <"$cases"
# The lines written before the disk filled are on it, byte for byte: its
# four clusters hold the first 4,096 bytes.
if ! cmp -s -n 4096 "$scratch/c/STORED.TXT" "$expected"; then
  echo "FAIL: the full disk does not hold the first 4,096 bytes written" >&2
  failed=1
fi
[ $failed -eq 0 ] && echo "dosbox files: every case as expected"
exit $failed
