# LEAVEMEM N: stays resident over all the free memory but N KB, so that
# the next program started finds only that much; the batch file's later
# commands run in it too. Ends with errorlevel 1 when there is not that
# much to leave.
  .code16
  .text
  .globl _start
_start:
  cld
  call read_number
  jc 2f
  # The paragraphs to leave: N KB is N * 64 of them.
  mov $64, %cx
  mul %cx
  mov %ds:2, %dx
  mov %ds, %bx
  sub %bx, %dx
  sub %ax, %dx
  jb 2f
  # Never less than this program's own segment prefix and code.
  cmp $0x20, %dx
  jb 2f
  mov $0x3100, %ax
  int $0x21
2:
  mov $0x4c01, %ax
  int $0x21

  .include "command_tail.inc"
