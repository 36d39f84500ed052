# BUFCOPY FROM TO: copies a file through a 512-byte buffer with DOS handle
# calls, the reads and writes a line-file program makes, as emulated code:
# the benchmark's reference, since DOSBox's own COPY runs outside the
# emulated time and takes no ticks at all. Errorlevel 1 on any failure, a
# full disk included.
  .code16
  .text
  .globl _start
_start:
  cld
  mov $0x81, %si
  call next_name
  jc failed
  mov %dx, %bp
  call next_name
  jc failed
  push %dx
  mov $0x3d00, %ax
  mov %bp, %dx
  int $0x21
  jc failed
  mov %ax, source
  pop %dx
  mov $0x3c00, %ax
  xor %cx, %cx
  int $0x21
  jc failed
  mov %ax, target
1:
  mov $0x3f00, %ax
  mov source, %bx
  mov $512, %cx
  mov $buffer, %dx
  int $0x21
  jc failed
  test %ax, %ax
  jz 2f
  mov %ax, %cx
  mov $0x4000, %ax
  mov target, %bx
  int $0x21
  jc failed
  # A full disk stores fewer bytes than asked, with no error.
  cmp %ax, %cx
  jne failed
  jmp 1b
2:
  mov $0x3e00, %ax
  mov target, %bx
  int $0x21
  jc failed
  mov $0x4c00, %ax
  int $0x21
failed:
  mov $0x4c01, %ax
  int $0x21

  .include "command_tail.inc"

  .bss
source:
  .word 0
target:
  .word 0
buffer:
  .skip 512
