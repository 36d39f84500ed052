# SCRDUMP NAME: writes the text screen as the display hardware holds it to
# the file NAME, for the tests to compare cell by cell. Run right after the
# program under test, from a batch file with ECHO OFF, so that nothing else
# has drawn on the screen since.
#
# The file: a 24-byte header, then every cell of the shown page, row by
# row, as a character byte and an attribute byte.
#   0  "SCR1"
#   4  video mode                    (BIOS data 0040:0049)
#   5  rows - 1                      (0040:0084)
#   6  columns, word                 (0040:004A)
#   8  cursor of page 0, word        (0040:0050: column low, row high)
#  10  cursor shape, word            (0040:0060: end line low, start line high)
#  12  active page                   (0040:0062)
#  13  border colour (overscan), FFh when the adapter cannot tell
#  14  page start in the buffer      (0040:004E)
#  16  CRT controller registers 0Ah, 0Bh, 0Eh, 0Fh, 0Ch, 0Dh: the cursor's
#      start and end lines, its location and the display start, as the
#      hardware shows them whatever the BIOS data says
#  22  two bytes, zero
  .code16
  .text
  .globl _start
_start:
  cld
  # The file name: the command tail without its leading blanks, ended at
  # the first blank or the CR.
  mov $0x81, %si
1:
  lodsb
  cmp $' ', %al
  je 1b
  cmp $'\t', %al
  je 1b
  lea -1(%si), %dx
  cmp $'\r', %al
  je usage
2:
  lodsb
  cmp $' ', %al
  je 3f
  cmp $'\t', %al
  je 3f
  cmp $'\r', %al
  jne 2b
3:
  movb $0, -1(%si)

  push $0x40
  pop %es
  movl $0x31524353, header
  mov %es:0x49, %al
  mov %al, header + 4
  mov %es:0x84, %al
  mov %al, header + 5
  mov %es:0x4a, %ax
  mov %ax, header + 6
  mov %es:0x50, %ax
  mov %ax, header + 8
  mov %es:0x60, %ax
  mov %ax, header + 10
  mov %es:0x62, %al
  mov %al, header + 12
  mov %es:0x4e, %ax
  mov %ax, header + 14

  # The overscan register, read through the VGA BIOS; an adapter without
  # that call leaves BH as it was.
  push %dx
  mov $0xff, %bh
  mov $0x1008, %ax
  int $0x10
  mov %bh, header + 13

  movw $0, header + 22
  mov %es:0x63, %dx
  mov $header + 16, %di
  push %ds
  pop %es
  mov $crtc_order, %si
  mov $6, %cx
4:
  lodsb
  out %al, %dx
  inc %dx
  in %dx, %al
  dec %dx
  stosb
  loop 4b
  pop %dx

  mov $0x3c00, %ax
  xor %cx, %cx
  int $0x21
  jc failed
  mov %ax, %bx

  mov $0x4000, %ax
  mov $24, %cx
  mov $header, %dx
  int $0x21
  jc failed

  # Every cell of the page: columns times rows words from the page start,
  # written straight from the display buffer.
  mov header + 6, %ax
  xor %cx, %cx
  mov header + 5, %cl
  inc %cx
  mul %cx
  shl $1, %ax
  mov %ax, %cx
  mov header + 14, %dx
  mov $0xb800, %ax
  cmpb $7, header + 4
  jne 5f
  mov $0xb000, %ax
5:
  push %ds
  mov %ax, %ds
  mov $0x4000, %ax
  int $0x21
  pop %ds
  jc failed

  mov $0x3e00, %ax
  int $0x21
  jc failed
  mov $0x4c00, %ax
  int $0x21

usage:
  mov $0x0900, %ax
  mov $usage_text, %dx
  int $0x21
failed:
  mov $0x4c01, %ax
  int $0x21

crtc_order:
  .byte 0x0a, 0x0b, 0x0e, 0x0f, 0x0c, 0x0d
usage_text:
  .ascii "usage: SCRDUMP NAME\r\n$"
  .bss
header:
  .skip 24
