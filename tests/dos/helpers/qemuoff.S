# QEMUOFF: ends a FreeDOS session by writing to qemu's isa-debug-exit port
# (F4h), which stops qemu with status 1 for the value 0. Not EXIT.COM:
# FreeCOM takes "EXIT" and a dot for its own EXIT command.
  .code16
  .text
  .globl _start
_start:
  mov $0, %al
  out %al, $0xf4
  int $0x20
