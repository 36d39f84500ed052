// dosInterruptNN(Registers*): the registers of the record in, the service's
// interrupt, the registers back into the record. Record offsets: AX 0,
// BX 2, CX 4, DX 6, SI 8, DI 10, DS 12, ES 14, FLAGS 16; a segment of 0
// stands for the program's own data segment. A BIOS may leave BP, the
// direction flag or the upper halves of registers changed: all are put
// back for the compiled code.
        .code16
        .text

.macro INTERRUPT_CALL number
        .globl  dosInterrupt\number
dosInterrupt\number:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %ebp
        pushl   %ebp
        movw    14(%bp), %ax
        testw   %ax, %ax
        jnz     1f
        movw    %ss, %ax
1:      movw    %ax, %es
        movw    12(%bp), %ax
        testw   %ax, %ax
        jnz     2f
        movw    %ss, %ax
2:      pushw   %ax
        movw    0(%bp), %ax
        movw    2(%bp), %bx
        movw    4(%bp), %cx
        movw    6(%bp), %dx
        movw    8(%bp), %si
        movw    10(%bp), %di
        popw    %ds
        int     $0x\number
        pushf
        pushw   %ds
        pushw   %ax
        movw    %ss, %ax
        movw    %ax, %ds
        movl    6(%esp), %ebp
        movw    %bx, 2(%bp)
        movw    %cx, 4(%bp)
        movw    %dx, 6(%bp)
        movw    %si, 8(%bp)
        movw    %di, 10(%bp)
        movw    %es, 14(%bp)
        popw    0(%bp)
        popw    12(%bp)
        popw    16(%bp)
        popl    %ebp
        movw    %ss, %ax
        movw    %ax, %es
        cld
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl
.endm

        INTERRUPT_CALL 10
        INTERRUPT_CALL 16
        INTERRUPT_CALL 21
        INTERRUPT_CALL 2F
