# MORE: copies standard input to standard output, for the FreeDOS
# sessions, whose boot floppy has no MORE of its own; into a file, as the
# tests use it, DOS's MORE too only passes the text on.
  .code16
  .text
  .globl _start
_start:
1:
  mov $0x3f, %ah
  xor %bx, %bx
  mov $512, %cx
  mov $buffer, %dx
  int $0x21
  jc 2f
  test %ax, %ax
  jz 2f
  mov %ax, %cx
  mov $0x40, %ah
  mov $1, %bx
  mov $buffer, %dx
  int $0x21
  jmp 1b
2:
  mov $0x4c00, %ax
  int $0x21
buffer:
