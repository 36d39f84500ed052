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

        // From here on a 386. DOS wrote the end of the program's memory
        // block into the segment prefix; the whole data segment must lie
        // below it before the stack moves to its top.
        mov     %ss, %ax
        add     $0x1000, %ax
        cmp     %ds:2, %ax
        ja      .Ltoo_little_memory

        // The data segment is also the stack's, as the compiled code
        // takes for granted, and no register may carry bits above 16
        // into an address.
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
        jmp     .Lrefuse

.Ltoo_little_memory:
        mov     %ds, %bx
        push    %cs
        pop     %ds
        mov     $.Lneeds, %dx
        mov     $0x09, %ah
        int     $0x21
        // The figure: the block from the segment prefix to the end of
        // the data segment and the environment's block, which DOS takes
        // from the same free memory, each with its arena header, in KB
        // rounded up.
        mov     %ss, %ax
        add     $0x1000 + 1 + 63, %ax
        sub     %bx, %ax
        mov     %bx, %es
        mov     %es:0x2c, %dx
        test    %dx, %dx
        jz      1f
        dec     %dx
        mov     %dx, %es
        add     %es:3, %ax
        inc     %ax
1:      shr     $6, %ax
        // In decimal, its digits pushed last first.
        mov     $10, %bx
        xor     %cx, %cx
2:      xor     %dx, %dx
        div     %bx
        push    %dx
        inc     %cx
        test    %ax, %ax
        jnz     2b
3:      pop     %dx
        add     $'0', %dl
        mov     $0x02, %ah
        int     $0x21
        loop    3b
        mov     $.Lof_memory, %dx

.Lrefuse:
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4cff, %ax
        int     $0x21
.Lneeds386:
        .ascii  "KOLVEX needs an 80386 or later\r\n$"
.Lneeds:
        .ascii  "KOLVEX needs $"
.Lof_memory:
        .ascii  " KB of free conventional memory\r\n$"
