# CRITLOG op name: makes one DOS call on the name with its own critical-
# error handler in place, and writes what DOS handed that handler and what
# the call gave back, so that a test can hold KOLVEX.EXE's answer to each
# device failure against what DOS itself reported. op is R (open to read),
# W (create and write until the disk refuses, 64 KB at most) or D (the
# current directory of the name's drive letter). Each critical error is a
# line "INT24 AH=hh DI=hh ATTR=hhhh", answered with Fail; the call's end
# is "CARRY AX=hhhh" or "DONE".
  .code16
  .text
  .globl _start
_start:
  cld
  mov $0x2524, %ax
  mov $on_critical_error, %dx
  int $0x21
  mov $0x81, %si
  call next_name
  mov %dx, %bx
  mov (%bx), %al
  mov %al, op
  call next_name
  mov op, %al
  and $0xdf, %al
  cmp $'R', %al
  je open_to_read
  cmp $'W', %al
  je write_until_full
  # D: the current directory of the name's drive.
  mov %dx, %si
  mov (%si), %dl
  and $0xdf, %dl
  sub $'A' - 1, %dl
  mov $buffer, %si
  mov $0x47, %ah
  int $0x21
  jmp report

open_to_read:
  mov $0x3d00, %ax
  int $0x21
  jmp report

write_until_full:
  mov $0x3c00, %ax
  xor %cx, %cx
  int $0x21
  jc report
  mov %ax, %bx
  mov $64, %di
5:
  mov $0x40, %ah
  mov $1024, %cx
  mov $buffer, %dx
  int $0x21
  jc report
  cmp $1024, %ax
  jne full
  dec %di
  jnz 5b
  mov $0x3e, %ah
  int $0x21
  jmp report
full:
  mov $0x3e, %ah
  int $0x21
  mov $0x1d, %ax
  stc

report:
  jnc 6f
  push %ax
  mov $carry_text, %dx
  call print
  pop %ax
  call print_word
  mov $line_end, %dx
  call print
  jmp 7f
6:
  mov $done_text, %dx
  call print
7:
  mov $0x4c00, %ax
  int $0x21

# Prints the $-ended text at DX.
print:
  mov $0x09, %ah
  int $0x21
  ret

print_word:
  push %ax
  mov %ah, %al
  call print_byte
  pop %ax
print_byte:
  push %ax
  shr $4, %al
  call print_digit
  pop %ax
print_digit:
  and $0x0f, %al
  add $'0', %al
  cmp $'9', %al
  jbe 8f
  add $'A' - '9' - 1, %al
8:
  mov %al, %dl
  mov $0x02, %ah
  int $0x21
  ret

# DOS allows only a few of its calls here: the character output ones,
# which is all the line needs.
on_critical_error:
  push %ax
  push %bx
  push %dx
  push %ds
  push %bp
  push %si
  push %cs
  pop %ds
  push %ax
  push %di
  mov $critical_text, %dx
  call print
  pop %di
  pop %ax
  push %di
  mov %ah, %al
  call print_byte
  mov $di_text, %dx
  call print
  pop %ax
  call print_byte
  mov $attr_text, %dx
  call print
  pop %si
  pop %bp
  push %bp
  push %si
  mov %bp, %ds
  mov 4(%si), %ax
  push %cs
  pop %ds
  call print_word
  mov $line_end, %dx
  call print
  pop %si
  pop %bp
  pop %ds
  pop %dx
  pop %bx
  pop %ax
  mov $3, %al
  iret

critical_text: .ascii "INT24 AH=$"
di_text: .ascii " DI=$"
attr_text: .ascii " ATTR=$"
carry_text: .ascii "CARRY AX=$"
done_text: .ascii "DONE\r\n$"
line_end: .ascii "\r\n$"
op: .byte 0
buffer: .fill 1024, 1, 'x'

  .include "command_tail.inc"
