# EXITWITH N: ends at once with errorlevel N (0 to 255), so that the tests
# of the session runner can tell every level apart without the program.
  .code16
  .text
  .globl _start
_start:
  cld
  call read_number
  jnc 1f
  mov $0xff, %al
1:
  mov $0x4c, %ah
  int $0x21

  .include "command_tail.inc"
