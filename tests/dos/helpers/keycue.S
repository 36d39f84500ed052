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
#                with none waiting: the program now waits for one;
#   "S" n        text n (from "1") of those on KEYCUE's command line,
#                KEYCUE TEXT1~TEXT2~..., has come into view in the display
#                buffer, looked at on every tick: a program that polls the
#                BIOS for its keys and the tick count for its time shows no
#                other sign that it has reached its pause or its key prompt
#                than what it drew right before.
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
  .set most_texts, 4
texts:
  .word 0
text_offsets:
  .skip 2 * most_texts
text_lengths:
  .skip 2 * most_texts
text_shown:
  .skip most_texts
cells:
  .word 0
watch_text:
  .skip 80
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
  call watch
  call flush
  pop %ds
  pop %di
  pop %si
  pop %cx
  pop %bx
  pop %ax
  iret

# Looks for each watched text in page 0 of the colour display buffer, and
# queues "S" and its number for each that has come into view since the
# last tick. Uses AX, BX, CX, SI, DI and DS.
watch:
  cmpw $0, %cs:texts
  je 3f
  push %dx
  push %es
  push %bp
  # Rows (25 where the BIOS keeps no count) times columns.
  mov $0x40, %bx
  mov %bx, %ds
  xor %bx, %bx
  mov 0x84, %bl
  test %bl, %bl
  jnz 1f
  mov $24, %bl
1:
  inc %bx
  mov 0x4a, %ax
  mul %bx
  mov %ax, %cs:cells
  mov $0xb800, %bx
  mov %bx, %es
  xor %bx, %bx
2:
  push %bx
  shl $1, %bx
  mov %cs:text_offsets(%bx), %bp
  mov %cs:text_lengths(%bx), %dx
  call find_text
  pop %bx
  cmp %cs:text_shown(%bx), %al
  je 4f
  mov %al, %cs:text_shown(%bx)
  test %al, %al
  jz 4f
  mov $'S', %al
  call enqueue
  mov %bl, %al
  add $'1', %al
  call enqueue
4:
  inc %bx
  cmp %cs:texts, %bx
  jb 2b
  pop %bp
  pop %es
  pop %dx
3:
  ret

# AL = 1 when the DX bytes at CS:BP stand in consecutive cells of ES,
# among the first `cells`; 0 otherwise. Uses CX, SI and DI.
find_text:
  push %bx
  mov %cs:cells, %ax
  sub %dx, %ax
  jb 4f
  mov %ax, %cx
  inc %cx
  xor %di, %di
1:
  mov %di, %bx
  xor %si, %si
2:
  mov %es:(%bx), %al
  cmp %cs:(%bp,%si), %al
  jne 3f
  add $2, %bx
  inc %si
  cmp %dx, %si
  jb 2b
  mov $1, %al
  pop %bx
  ret
3:
  add $2, %di
  loop 1b
4:
  xor %al, %al
  pop %bx
  ret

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
  # The texts to watch for: the command tail without its leading blanks,
  # "~" between them.
  mov $0x81, %si
  mov $watch_text, %di
  push %ds
  pop %es
1:
  lodsb
  cmp $' ', %al
  je 1b
  dec %si
  xor %bx, %bx
2:
  cmpb $'\r', (%si)
  je 5f
  cmp $2 * most_texts, %bx
  je 5f
  mov %di, text_offsets(%bx)
  xor %cx, %cx
3:
  lodsb
  cmp $'\r', %al
  je 4f
  cmp $'~', %al
  je 4f
  cmp $watch_text + 80, %di
  je 4f
  stosb
  inc %cx
  jmp 3b
4:
  mov %cx, text_lengths(%bx)
  add $2, %bx
  dec %si
  cmpb $'~', (%si)
  jne 2b
  inc %si
  jmp 2b
5:
  shr $1, %bx
  mov %bx, texts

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
