# CHOICE /C:KEYS: waits for one of KEYS through the BIOS (INT 16h, so that
# KEYCUE cues the wait) and ends with its place in KEYS, from 1, as the
# errorlevel; upper and lower case are one. Ctrl+C ends it with 0, the way
# a break ends DOS's CHOICE: a ^C left over in the keyboard buffer by an
# earlier program shows as that errorlevel instead of the key typed next.
# Other keys are passed over. For the FreeDOS sessions, whose boot floppy
# has no CHOICE of its own.
  .code16
  .text
  .globl _start
_start:
  cld
  mov $0x81, %si
1:
  lodsb
  cmp $'\r', %al
  je no_keys
  cmp $':', %al
  jne 1b
  mov %si, %di
2:
  lodsb
  cmp $' ', %al
  je 3f
  cmp $'\r', %al
  jne 2b
3:
  dec %si
  mov %si, %cx
  sub %di, %cx
  jz no_keys
wait_key:
  xor %ah, %ah
  int $0x16
  cmp $0x03, %al
  je broken
  call upper
  mov %al, %dl
  mov %di, %si
  xor %bx, %bx
4:
  inc %bx
  lodsb
  call upper
  cmp %dl, %al
  je chosen
  cmp %cx, %bx
  jb 4b
  jmp wait_key
chosen:
  mov %bl, %al
  jmp 5f
broken:
  xor %al, %al
  jmp 5f
no_keys:
  mov $0xff, %al
5:
  mov $0x4c, %ah
  int $0x21

upper:
  cmp $'a', %al
  jb 1f
  cmp $'z', %al
  ja 1f
  sub $0x20, %al
1:
  ret
