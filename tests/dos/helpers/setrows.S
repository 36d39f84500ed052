# SETROWS 25|43|50: switches to colour text mode 3 with that many rows, as
# a sysop's MODE or a DOS extender's start-up leaves the screen: 25 rows
# with the 8x16 font, 43 rows with the 8x8 font on 350 lines, 50 rows with
# the 8x8 font on 400 lines. Errorlevel 1 for any other number.
  .code16
  .text
  .globl _start
_start:
  cld
  call read_number
  jc refused
  mov $0x02, %cl
  cmp $25, %ax
  je 1f
  cmp $50, %ax
  je 1f
  cmp $43, %ax
  jne refused
  mov $0x01, %cl
1:
  # The scan lines (01h 350, 02h 400) take effect at the next mode set.
  push %ax
  mov $0x12, %ah
  mov %cl, %al
  mov $0x30, %bl
  int $0x10
  mov $0x0003, %ax
  int $0x10
  pop %ax
  cmp $25, %ax
  je done
  mov $0x1112, %ax
  xor %bl, %bl
  int $0x10
done:
  mov $0x4c00, %ax
  int $0x21
refused:
  mov $0x4c01, %ax
  int $0x21

  .include "command_tail.inc"
