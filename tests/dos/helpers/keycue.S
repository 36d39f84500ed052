# KEYCUE: stays resident and tells the test over COM1 (a DOSBox null modem
# whose other end the test holds) when the program under test is ready for
# a key, since nothing outside the emulator can see that:
#   "?"          KEYCUE waits for the test to answer with a byte, which
#                says the test holds the line; sent on every tick till then;
#   "R"          KEYCUE is installed;
#   "V" n 1      interrupt vector n (09h, 15h, 1Bh, 1Ch, 23h or 24h) has
#                been taken since KEYCUE started, "V" n 0 it was given back;
#                looked at on every timer tick, so a pause armed on the
#                tick (vector 1Ch) is seen within one tick of its start;
#   "K"          a key was asked of the BIOS (INT 16h function 00h or 10h)
#                with none waiting: the program now waits for one.
# It only ever reads the vector table and writes to the serial port, so
# it changes nothing the program under test could see but two vectors.
  .code16
  .text
  .globl _start
_start:
  jmp install

old_timer:
  .long 0
old_keyboard_bios:
  .long 0
watched:
  .byte 0x09, 0x15, 0x1b, 0x1c, 0x23, 0x24
  .set watched_count, . - watched
first_vectors:
  .skip 4 * watched_count
taken:
  .skip watched_count
queue:
  .skip 64
queue_head:
  .word 0
queue_tail:
  .word 0

# Puts AL in the queue; a full queue drops it. Interrupts are off.
enqueue:
  push %bx
  mov %cs:queue_tail, %bx
  mov %al, %cs:queue(%bx)
  inc %bx
  and $63, %bx
  cmp %cs:queue_head, %bx
  je 1f
  mov %bx, %cs:queue_tail
1:
  pop %bx
  ret

# Sends what the line takes now; the rest waits for the next tick.
flush:
  push %ax
  push %bx
  push %dx
1:
  mov %cs:queue_head, %bx
  cmp %cs:queue_tail, %bx
  je 2f
  mov $0x3fd, %dx
  in %dx, %al
  test $0x20, %al
  jz 2f
  mov %cs:queue(%bx), %al
  mov $0x3f8, %dx
  out %al, %dx
  inc %bx
  and $63, %bx
  mov %bx, %cs:queue_head
  jmp 1b
2:
  pop %dx
  pop %bx
  pop %ax
  ret

timer:
  pushf
  lcall *%cs:old_timer
  cli
  push %ax
  push %bx
  push %cx
  push %si
  push %di
  push %ds
  xor %ax, %ax
  mov %ax, %ds
  xor %si, %si
  xor %di, %di
1:
  xor %bx, %bx
  mov %cs:watched(%si), %bl
  shl $2, %bx
  mov (%bx), %ax
  mov 2(%bx), %cx
  xor %bl, %bl
  cmp %cs:first_vectors(%di), %ax
  jne 2f
  cmp %cs:first_vectors + 2(%di), %cx
  je 3f
2:
  mov $1, %bl
3:
  cmp %cs:taken(%si), %bl
  je 4f
  mov %bl, %cs:taken(%si)
  mov $'V', %al
  call enqueue
  mov %cs:watched(%si), %al
  call enqueue
  mov %bl, %al
  call enqueue
4:
  add $4, %di
  inc %si
  cmp $watched_count, %si
  jb 1b
  call flush
  pop %ds
  pop %di
  pop %si
  pop %cx
  pop %bx
  pop %ax
  iret

keyboard_bios:
  cmp $0x00, %ah
  je 1f
  cmp $0x10, %ah
  jne 3f
1:
  pushf
  cli
  push %ax
  push %ds
  mov $0x40, %ax
  mov %ax, %ds
  mov 0x1a, %ax
  cmp 0x1c, %ax
  jne 2f
  mov $'K', %al
  call enqueue
  call flush
2:
  pop %ds
  pop %ax
  popf
3:
  ljmp *%cs:old_keyboard_bios

resident_end:

install:
  cld
  # COM1 at 115200 baud, 8 data bits, no parity, DTR and RTS up, no
  # interrupts of its own.
  mov $0x3fb, %dx
  mov $0x80, %al
  out %al, %dx
  mov $0x3f8, %dx
  mov $1, %al
  out %al, %dx
  inc %dx
  xor %al, %al
  out %al, %dx
  mov $0x3fb, %dx
  mov $0x03, %al
  out %al, %dx
  mov $0x3f9, %dx
  xor %al, %al
  out %al, %dx
  mov $0x3fc, %dx
  mov $0x03, %al
  out %al, %dx
  # A cue sent before the test holds the line's other end would be lost:
  # "?" goes out on every tick until the test answers with a byte.
  push $0x40
  pop %es
1:
  mov $0x3f8, %dx
  mov $'?', %al
  out %al, %dx
  mov %es:0x6c, %bx
2:
  mov $0x3fd, %dx
  in %dx, %al
  test $0x01, %al
  jnz 3f
  cmp %es:0x6c, %bx
  je 2b
  jmp 1b
3:
  mov $0x3f8, %dx
  in %dx, %al

  push %ds
  pop %es
  xor %ax, %ax
  mov %ax, %ds
  mov $watched, %si
  mov $first_vectors, %di
  mov $watched_count, %cx
1:
  xor %bx, %bx
  mov %es:(%si), %bl
  shl $2, %bx
  mov (%bx), %ax
  stosw
  mov 2(%bx), %ax
  stosw
  movb $0, %es:taken - watched(%si)
  inc %si
  loop 1b
  push %es
  pop %ds

  mov $0x3508, %ax
  int $0x21
  mov %bx, old_timer
  mov %es, old_timer + 2
  mov $0x3516, %ax
  int $0x21
  mov %bx, old_keyboard_bios
  mov %es, old_keyboard_bios + 2

  cli
  mov $'R', %al
  call enqueue
  call flush
  sti
  mov $0x2508, %ax
  mov $timer, %dx
  int $0x21
  mov $0x2516, %ax
  mov $keyboard_bios, %dx
  int $0x21

  # The environment is not needed once resident.
  mov 0x2c, %es
  mov $0x49, %ah
  int $0x21

  mov $resident_end + 15, %dx
  shr $4, %dx
  mov $0x3100, %ax
  int $0x21
