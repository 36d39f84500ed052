# TICKS: prints the BIOS timer tick count since midnight (0040:006C, about
# 18.2 a second) in decimal and a CR LF on standard output, so that a batch
# file can time what runs between two of them: TICKS >> TIMES.TXT.
  .code16
  .text
  .globl _start
_start:
  push $0x40
  pop %es
  # The timer interrupt changes the count between two word reads.
  cli
  mov %es:0x6c, %ax
  mov %es:0x6e, %dx
  sti
  mov $digits_end, %di
  mov $10, %bx
  # A 32-bit division by 10, one half at a time.
1:
  mov %ax, %cx
  mov %dx, %ax
  xor %dx, %dx
  div %bx
  mov %ax, %si
  mov %cx, %ax
  div %bx
  add $'0', %dl
  dec %di
  mov %dl, (%di)
  mov %si, %dx
  mov %ax, %cx
  or %dx, %cx
  jnz 1b
  mov $digits_end + 2, %cx
  sub %di, %cx
  mov %di, %dx
  mov $1, %bx
  mov $0x4000, %ax
  int $0x21
  mov $0x4c00, %ax
  int $0x21

digits:
  .skip 10
digits_end:
  .ascii "\r\n"
