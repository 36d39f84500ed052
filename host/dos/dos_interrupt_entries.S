// Entries for the interrupt handlers the program puts on vectors. Each
// entry saves every register, reaches the program's data segment (kept in
// the code segment, the only one an interrupt can find), moves to the
// program's own interrupt stack when the interrupt came on someone else's
// (DOS's, during a critical error), and calls dosHandleInterrupt(slot,
// frame segment, frame offset). A nonzero answer passes the interrupt on
// to the handler the vector had before; zero returns from it.
//
// The frame, from its offset up: GS, FS, ES, DS, EDI, ESI, EBP, ESP, EBX,
// EDX, ECX, EAX (PUSHAD's order), the slot (4 bytes), IP, CS, FLAGS. FS
// and GS are kept too: far memory is reached through FS, also by the
// code a handler interrupts.
        .code16
        .text

        .globl  dosHandlerDataSegment
        .globl  dosPreviousHandlers
dosHandlerDataSegment:
        .word   0
        .balign 4
// One far address (offset, segment) for each slot.
dosPreviousHandlers:
        .fill   8, 4, 0

.macro ENTRY slot
        .globl  dosInterruptEntry\slot
dosInterruptEntry\slot:
        pushl   $\slot
        jmp     .Lcommon
.endm

        ENTRY 0
        ENTRY 1
        ENTRY 2
        ENTRY 3
        ENTRY 4
        ENTRY 5
        ENTRY 6
        ENTRY 7

.Lcommon:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        cld
        movzwl  %sp, %ecx
        movl    %ss:40(%ecx), %ebx
        movw    %cs:dosHandlerDataSegment, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ss, %dx
        cmpw    %ax, %dx
        je      1f
        movw    %ax, %ss
        movl    $dosInterruptStackTop, %esp
1:      pushw   %dx
        pushl   %ecx
        // dosHandleInterrupt(slot, frame segment, frame offset)
        pushl   %ecx
        movzwl  %dx, %edx
        pushl   %edx
        pushl   %ebx
        calll   dosHandleInterrupt
        addl    $12, %esp
        popl    %ecx
        popw    %dx
        movw    %dx, %ss
        movl    %ecx, %esp
        // The answer marks the slot: bit 31 set to pass on.
        testl   %eax, %eax
        jz      2f
        orl     $0x80000000, 40(%esp)
2:      popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        // Stack: the slot, IP, CS, FLAGS.
        pushw   %bp
        movw    %sp, %bp
        testb   $0x80, 5(%bp)
        jz      3f
        pushw   %bx
        movw    2(%bp), %bx
        shlw    $2, %bx
        pushw   %cs:dosPreviousHandlers+2(%bx)
        popw    4(%bp)
        pushw   %cs:dosPreviousHandlers(%bx)
        popw    2(%bp)
        popw    %bx
        popw    %bp
        lretw
3:      popw    %bp
        addw    $4, %sp
        iretw

        .section .bss
        .balign 16
        .space  2048
dosInterruptStackTop:
