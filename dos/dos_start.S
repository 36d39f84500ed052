// The first instructions of KOLVEX.EXE. DOS starts it with CS:IP and SS:SP
// from the image's header and DS and ES on the program segment prefix. The
// processor check runs first and uses only what an 8086 has, so that an
// older machine gets a line and an errorlevel instead of a hang on the
// first 32-bit instruction.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        // Bits 12 to 15 of FLAGS: always set on an 8086 or 80186, always
        // clear in real mode on an 80286, free to change from a 386 on.
        pushf
        pop     %ax
        mov     %ax, %cx
        and     $0x0fff, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        je      .Lbefore386
        mov     %cx, %ax
        or      $0xf000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        test    $0xf000, %ax
        jz      .Lbefore386
        push    %cx
        popf

        // From here on a 386: the data segment is also the stack's, as
        // the compiled code takes for granted, and no register may carry
        // bits above 16 into an address.
        mov     %ds, %bx
        mov     %ss, %ax
        mov     %ax, %ds
        mov     %ax, %es
        movl    $__stack_top, %esp
        xorl    %ebp, %ebp
        cld
        movl    $__bss_start, %edi
        movl    $__bss_end, %ecx
        subl    %edi, %ecx
        xorl    %eax, %eax
        rep stosb
        movw    %bx, dosProgramSegmentPrefix
        calll   dosPrepareProgram
        pushl   $dosArguments
        pushl   $2
        calll   main
        movb    $0x4c, %ah
        int     $0x21

.Lbefore386:
        push    %cs
        pop     %ds
        mov     $.Lneeds386, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4cff, %ax
        int     $0x21
.Lneeds386:
        .ascii  "KOLVEX needs an 80386 or later\r\n$"
