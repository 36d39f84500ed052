# TAKETICK: takes the timer-tick vector (INT 1Ch) as a program's pause
# does, waits for a key through the BIOS, gives the vector back and ends
# with the key's scan code as its errorlevel: what the tests of KEYCUE's
# cues run in place of a program of their own.
  .code16
  .text
  .globl _start
_start:
  mov $0x351c, %ax
  int $0x21
  mov %bx, old_tick
  mov %es, old_tick + 2
  mov $0x251c, %ax
  mov $tick, %dx
  int $0x21
  xor %ah, %ah
  int $0x16
  mov %ah, scan_code
  push %ds
  lds old_tick, %dx
  mov $0x251c, %ax
  int $0x21
  pop %ds
  mov scan_code, %al
  mov $0x4c, %ah
  int $0x21

tick:
  iret

old_tick:
  .long 0
scan_code:
  .byte 0
