# Sourced by the script tests that run DOS commands in FreeDOS: a copy of
# the boot floppy KOLVEX_FREEDOS_IMAGE with the batch text as its
# AUTOEXEC.BAT, two hard disks made from directories of the host, and
# qemu with no display, which ends when the batch text has run.
#
# freedos_missing: says in one line why FreeDOS cannot run here, or
# nothing when it can.
#
# headless_freedos SCRATCH CTREE DTREE BATCH: CTREE becomes C:, the first
# hard disk, and DTREE D:, the second; BATCH holds the lines to run (FreeDOS
# starts on A:). Afterwards CTREE and DTREE hold what the disks hold, so a
# test reads them as it reads the directories DOSBox mounts. Fails when
# qemu does not end by itself within a minute. QEMUOFF, which ends it, is
# made from helpers/qemuoff.S beside the script that sources this one.
freedos_missing() {
  if [ -z "${KOLVEX_FREEDOS_IMAGE-}" ]; then
    echo "KOLVEX_FREEDOS_IMAGE names no FreeDOS boot floppy: FreeDOS left out"
  elif [ ! -f "$KOLVEX_FREEDOS_IMAGE" ]; then
    echo "$KOLVEX_FREEDOS_IMAGE is missing: FreeDOS left out"
  else
    for fd_tool in qemu-system-i386 sfdisk mformat mcopy as ld; do
      command -v "$fd_tool" >/dev/null || {
        echo "no $fd_tool (see tools/install-deps.sh): FreeDOS left out"
        return
      }
    done
  fi
}

# freedos_disk IMAGE TREE: one FAT partition from 1 MB to the end of a
# whole cylinder of 16 heads and 63 sectors (FreeDOS's driver fails a
# write past the last whole one), with room for four times what TREE holds.
freedos_disk() {
  fd_bytes=$(du -sb "$2" | cut -f1)
  fd_cylinders=$((20 + fd_bytes * 4 / (16 * 63 * 512)))
  if [ "$fd_cylinders" -lt 20 ] || [ "$fd_cylinders" -gt 1000 ]; then
    echo "headless_freedos: $2 ($fd_bytes bytes) does not fit a test disk" >&2
    return 1
  fi
  rm -f "$1"
  truncate -s $((fd_cylinders * 16 * 63 * 512)) "$1"
  printf 'start=2048, size=%d, type=6\n' $((fd_cylinders * 16 * 63 - 2048)) | sfdisk -q "$1" >/dev/null
  mformat -i "$1@@1M" -h 16 -s 63 ::
  if [ -n "$(ls -A "$2")" ]; then
    find "$2" -mindepth 1 -maxdepth 1 -exec mcopy -s -i "$1@@1M" {} ::/ \;
  fi
}

# freedos_read IMAGE TREE: TREE emptied and filled with the disk's files.
freedos_read() {
  find "$2" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
  mcopy -s -n -i "$1@@1M" '::*' "$2/" 2>/dev/null || true
}

headless_freedos() {
  fd_scratch=$1
  fd_floppy=$fd_scratch/fd.img
  cp "$KOLVEX_FREEDOS_IMAGE" "$fd_floppy"
  chmod u+w "$fd_floppy"
  # QEMUOFF writes to qemu's debug-exit port; qemu then ends with status 1.
  fd_helpers=$(cd "$(dirname "$0")" && pwd)/helpers
  as --32 -I "$fd_helpers" -o "$fd_scratch/qemuoff.o" "$fd_helpers/qemuoff.S"
  ld -m elf_i386 --oformat binary -Ttext 0x100 -e _start -o "$fd_scratch/QEMUOFF.COM" "$fd_scratch/qemuoff.o"
  { cat "$4" && echo 'A:\QEMUOFF'; } | sed 's/\r*$/\r/' >"$fd_scratch/AUTOEXEC.BAT"
  mcopy -o -i "$fd_floppy" "$fd_scratch/AUTOEXEC.BAT" "$fd_scratch/QEMUOFF.COM" ::/
  freedos_disk "$fd_scratch/c.img" "$2" || return 1
  freedos_disk "$fd_scratch/d.img" "$3" || return 1
  fd_status=0
  timeout 60 qemu-system-i386 -nodefaults -machine pc -m 16 -vga std -display none -no-reboot \
    -boot a -drive "if=floppy,index=0,format=raw,file=$fd_floppy" \
    -drive "if=ide,index=0,format=raw,file=$fd_scratch/c.img" \
    -drive "if=ide,index=1,format=raw,file=$fd_scratch/d.img" \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 -serial none >"$fd_scratch/qemu.out" 2>&1 ||
    fd_status=$?
  freedos_read "$fd_scratch/c.img" "$2"
  freedos_read "$fd_scratch/d.img" "$3"
  [ "$fd_status" -eq 1 ] || {
    echo "FreeDOS did not finish (qemu's status $fd_status): $(tail -n 3 "$fd_scratch/qemu.out")" >&2
    return 1
  }
}
