#!/bin/sh
# KVAREAS.BAT started from a nightly event batch file as a BBS starts it,
# in DOSBox's own shell or in FreeDOS's FreeCOM booted in qemu: over a tree
# of areas where some fail, one where all are trimmed, with no KOLVEX to
# run, and with no area named.
# usage: kvareas_test.sh [--engine dosbox|freedos] KVAREAS.BAT [KOLVEX.EXE]
# Without KOLVEX.EXE a stand-in (kolvex_stand_in.s) plays its part, so the
# batch file's own steps are checked whether or not KOLVEX.EXE is built.
# FreeDOS boots the floppy KOLVEX_FREEDOS_IMAGE names; without one the run
# says so and ends with 77, skipped.
set -eu
engine=dosbox
if [ "${1-}" = --engine ]; then
  engine=${2-}
  shift 2
fi
batch=$1
program=${2-}
here=$(cd "$(dirname "$0")" && pwd)
case $engine in
  dosbox) engine_name=DOSBox ;;
  freedos)
    engine_name=FreeDOS
    . "$here/headless_freedos.sh"
    missing=$(freedos_missing)
    if [ -n "$missing" ]; then
      echo "KVAREAS.BAT in FreeDOS: $missing"
      exit 77
    fi
    ;;
  *)
    echo "kvareas_test.sh: no engine $engine (dosbox or freedos)" >&2
    exit 2
    ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/kvareas-test.XXXXXX")
[ -n "${KVAREAS_TEST_KEEP-}" ] || trap 'rm -rf "$work"' EXIT
c=$work/c
d=$work/d
mkdir -p "$c/BIN" "$d/ELSE"

failures=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}
crlf() { printf '%s\r\n' "$@"; }

# COMMAND.COM finds its labels only in a batch file of CR LF lines.
sed 's/\r*$/\r/' "$batch" >"$c/BIN/KVAREAS.BAT"
if [ -n "$program" ]; then
  cp "$program" "$c/BIN/KOLVEX.EXE"
else
  as --32 -o "$work/stand_in.o" "$here/kolvex_stand_in.s"
  ld -m elf_i386 -Ttext=0x100 -e _start --oformat binary -o "$c/BIN/KOLVEX.COM" "$work/stand_in.o"
fi

list=$work/list
crlf 'NEWS0194.TXT    12345 01-15-94 January newsletter of the club' \
  '                               with the meeting dates for spring' \
  'A.ZIP             980 02-02-94 Small archive' >"$list"
trimmed=$work/trimmed
if [ -n "$program" ]; then
  crlf 'NEWS0194.TXT  January newsletter of the club' \
    '                               with the meeting dates for spring' \
    'A.ZIP         Small archive' >"$trimmed"
else
  { crlf 'KOLVEX FILES.BBS 32' && cat "$list"; } >"$trimmed"
fi
# KOLVEX refuses a line past 32,766 characters; the stand-in a FAIL.ME.
too_long=$work/too_long
{ cat "$list" && head -c 32767 /dev/zero | tr '\0' x && crlf ''; } >"$too_long"

# put FILE [CONTENT FILE]: an empty file without content.
put() {
  mkdir -p "$(dirname "$1")"
  if [ -n "${2-}" ]; then cp "$2" "$1"; else : >"$1"; fi
}
same() { cmp -s "$1" "$2"; }
# The command tail ends where its redirection began, with or without the
# blank before it, as the shell leaves it: DOSBox's shell drops it, FreeCOM
# keeps it.
is_trimmed() {
  if [ -n "$program" ]; then
    same "$1" "$trimmed"
  else
    [ -f "$1" ] && sed '1s/ *\r$/\r/' "$1" | cmp -s - "$trimmed"
  fi
}

# Trees, each the current directory of one run of KVAREAS.
for area in AREA1 AREA3 BAKDIR NESTED/AREA; do put "$c/BBS/$area/FILES.BBS" "$list"; done
put "$c/BBS/AREA2/FILES.BBS" "$too_long"
put "$c/BBS/AREA2/FAIL.ME"
printf 'an old result\r\n' >"$c/BBS/AREA2/FILES.\$\$\$"
printf 'an older list\r\n' >"$c/BBS/AREA1/FILES.BAK"
mkdir -p "$c/BBS/EMPTY" "$c/BBS/BAKDIR/FILES.BAK"
# A list where the run starts, which no area may reach.
put "$c/BBS/FILES.BBS" "$list"
# An area on another drive whose directory above holds a KVAREAS.ERR of
# an earlier run: CD there leaves the current directory as it is.
put "$d/ELSE/FILES.BBS" "$list"
printf 'an earlier run\r\n' >"$d/KVAREAS.ERR"
for area in A1 A2; do put "$c/OK/$area/FILES.BBS" "$list"; done
put "$c/NOKOLVEX/A1/FILES.BBS" "$list"
for level in 8 213; do put "$c/NL$level/A1/FILES.BBS" "$list"; done
# A KOLVEX that DOS could not load: the shell's errorlevel, no message.
# The levels are told apart digit by digit.
for level in 8 213; do
  printf '  .code16\n  mov $0x4c%02x, %%ax\n  int $0x21\n' "$level" >"$work/level.s"
  as --32 -o "$work/level.o" "$work/level.s"
  ld -m elf_i386 -Ttext=0x100 -e 0x100 --oformat binary -o "$c/BIN/LEVEL$level.COM" "$work/level.o"
done
mkdir -p "$c/USAGE"

# C: and D: are directories DOSBox mounts; in FreeDOS, which starts on its
# boot floppy A:, the two hard disks made from them.
if [ "$engine" = dosbox ]; then
  printf 'mount c "%s"\nmount d "%s"\nc:\nset PATH=C:\\BIN;Z:\\\n' "$c" "$d"
else
  printf 'c:\nset PATH=C:\\BIN\n'
fi >"$work/autoexec"
cat >>"$work/autoexec" <<EOF
cd \\BBS
call KVAREAS.BAT 32 AREA1 AREA2 EMPTY BAKDIR NESTED\\AREA MISSING D:\\ELSE AREA3
if exist KVAREAS.ERR echo failed > EVENT.TXT
cd \\OK
call KVAREAS.BAT 32 A1 A2
if not exist KVAREAS.ERR echo clean > EVENT.TXT
cd \\NOKOLVEX
set KOLVEX=C:\\BIN\\NONE
call KVAREAS.BAT 32 A1
cd \\NL8
set KOLVEX=C:\\BIN\\LEVEL8
call KVAREAS.BAT 32 A1
cd \\NL213
set KOLVEX=C:\\BIN\\LEVEL213
call KVAREAS.BAT 32 A1
set KOLVEX=
cd \\USAGE
call KVAREAS.BAT 32
set > ENV.TXT
EOF
if [ "$engine" = dosbox ]; then
  echo exit >>"$work/autoexec"
  . "$here/headless_dosbox.sh"
  headless_dosbox "$work" "$work/autoexec" || fail "DOSBox did not end by itself"
else
  headless_freedos "$work" "$c" "$d" "$work/autoexec" || fail "FreeDOS did not end by itself"
fi

# The tree with failures: each failing area named, the others trimmed.
bbs=$c/BBS
for area in AREA1 AREA3; do
  is_trimmed "$bbs/$area/FILES.BBS" || fail "$area: not trimmed"
  same "$bbs/$area/FILES.BAK" "$list" || fail "$area: the old list is not FILES.BAK"
  [ ! -e "$bbs/$area/FILES.\$\$\$" ] || fail "$area: FILES.\$\$\$ left"
done
same "$bbs/AREA2/FILES.BBS" "$too_long" || fail "AREA2: the failing area's list was changed"
[ ! -e "$bbs/AREA2/FILES.BAK" ] || fail "AREA2: a failing area got a FILES.BAK"
! grep -q 'an old result' "$bbs/AREA2/FILES.\$\$\$" 2>/dev/null ||
  fail "AREA2: the old FILES.\$\$\$ was not removed"
same "$bbs/BAKDIR/FILES.BBS" "$list" || fail "BAKDIR: the list was changed"
[ -d "$bbs/BAKDIR/FILES.BAK" ] || fail "BAKDIR: the directory FILES.BAK is gone"
same "$bbs/NESTED/AREA/FILES.BBS" "$list" || fail "NESTED\\AREA: an area further down was trimmed"
same "$bbs/FILES.BBS" "$list" || fail "the list where the run started was changed"
same "$d/ELSE/FILES.BBS" "$list" || fail "D:\\ELSE: the list was changed"
# FreeCOM's ECHO keeps the blank before its redirection too, so a line of
# KVAREAS.ERR or KVAREAS.LOG ends in it there: its words are what is read.
for reason in 'AREA2: KOLVEX failed' 'EMPTY: no FILES.BBS there' 'BAKDIR: FILES.BAK is a directory' \
  'NESTED\AREA: not directly below' 'MISSING: no such directory' 'D:\ELSE: not entered'; do
  grep -qF "KVAREAS: $reason" "$bbs/KVAREAS.ERR" 2>/dev/null || fail "KVAREAS.ERR does not say \"$reason\""
done
for area in AREA1 AREA3; do
  grep -qF "$area" "$bbs/KVAREAS.ERR" 2>/dev/null && fail "KVAREAS.ERR names $area, which was trimmed"
done
grep -q '^failed' "$bbs/EVENT.TXT" 2>/dev/null || fail "the event did not see KVAREAS.ERR"
grep -qF 'Illegal function call' "$bbs/KVAREAS.LOG" 2>/dev/null || fail "KVAREAS.LOG lacks KOLVEX's message"
grep -qF 'KVAREAS: AREA3 trimmed' "$bbs/KVAREAS.LOG" 2>/dev/null || fail "KVAREAS.LOG lacks AREA3"
# Every line written is a DOS line.
for file in "$bbs/KVAREAS.ERR" "$bbs/KVAREAS.LOG"; do
  [ -s "$file" ] && [ -z "$(awk '!/\r$/' "$file")" ] || fail "$file: lines not CR LF"
done

# All trimmed: nothing left to tell of.
for area in A1 A2; do
  is_trimmed "$c/OK/$area/FILES.BBS" || fail "OK\\$area: not trimmed"
done
[ ! -e "$c/OK/KVAREAS.ERR" ] || fail "KVAREAS.ERR left after a run where every area was trimmed"
grep -q '^clean' "$c/OK/EVENT.TXT" 2>/dev/null || fail "the event saw a failure where there was none"
grep -qF 'every area named was trimmed' "$c/OK/KVAREAS.LOG" 2>/dev/null || fail "no summary in the log"

# No KOLVEX: the area fails, and its list stays.
same "$c/NOKOLVEX/A1/FILES.BBS" "$list" || fail "NOKOLVEX: the list was changed"
grep -qF 'A1: KOLVEX did not run' "$c/NOKOLVEX/KVAREAS.ERR" 2>/dev/null || fail "NOKOLVEX: not named"

# A KOLVEX that never ran is named with its errorlevel.
for level in 8 213; do
  same "$c/NL$level/A1/FILES.BBS" "$list" || fail "NL$level: the list was changed"
  grep -qF "A1: KOLVEX did not run, ERRORLEVEL $level" "$c/NL$level/KVAREAS.ERR" 2>/dev/null ||
    fail "NL$level: the level not named: $(cat "$c/NL$level/KVAREAS.ERR" 2>/dev/null)"
done

# No area: the usage text only, nothing written, no variable left.
[ -z "$(ls "$c/USAGE" | grep -v '^ENV.TXT$')" ] || fail "USAGE: files written: $(ls "$c/USAGE")"
grep -q '^KV' "$c/USAGE/ENV.TXT" && fail "variables left: $(grep '^KV' "$c/USAGE/ENV.TXT")"
[ -s "$c/USAGE/ENV.TXT" ] || fail "no environment listed"

[ "$failures" -eq 0 ] || exit 1
echo "KVAREAS.BAT: every case passed in $engine_name${program:+ with $program}"
