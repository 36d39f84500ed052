# A stand-in for KOLVEX.EXE in the tests of the area batch file, a DOS
# .COM program: it copies FILES.BBS to FILES.$$$ behind a first line that
# holds the command tail it was given, and says so on standard output; a
# FAIL.ME in the current directory makes it fail as KOLVEX fails, with a
# message and status 255 and the list left alone.
        .code16
        .text
        .globl _start
_start:
        mov     $0x4300, %ax            # attributes: found or not
        mov     $fail_marker, %dx
        int     $0x21
        jnc     fail
        mov     $0x3d00, %ax
        mov     $list, %dx
        int     $0x21
        jc      fail
        mov     %ax, %si
        mov     $0x3c, %ah
        xor     %cx, %cx
        mov     $result, %dx
        int     $0x21
        jc      fail
        mov     %ax, %di
        mov     $tag, %dx
        mov     $tag_end - tag, %cx
        call    write_result
        mov     $0x81, %dx              # the command tail in the PSP
        xor     %cx, %cx
        movb    0x80, %cl
        call    write_result
        mov     $line_end, %dx
        mov     $2, %cx
        call    write_result
copy:
        mov     %si, %bx
        mov     $0x3f, %ah
        mov     $buffer, %dx
        mov     $4096, %cx
        int     $0x21
        jc      fail
        test    %ax, %ax
        jz      done
        mov     %ax, %cx
        call    write_result
        jmp     copy
done:
        mov     %di, %bx
        mov     $0x3e, %ah
        int     $0x21
        mov     %si, %bx
        mov     $0x3e, %ah
        int     $0x21
        mov     $0x09, %ah
        mov     $trimmed, %dx
        int     $0x21
        mov     $0x4c00, %ax
        int     $0x21
fail:
        mov     $0x09, %ah
        mov     $failed, %dx
        int     $0x21
        mov     $0x4cff, %ax
        int     $0x21

# Writes CX bytes from DX to the result; a short write is a failure.
write_result:
        mov     %di, %bx
        mov     $0x40, %ah
        push    %cx
        int     $0x21
        pop     %cx
        jc      fail
        cmp     %cx, %ax
        jne     fail
        ret

fail_marker:    .asciz "FAIL.ME"
list:           .asciz "FILES.BBS"
result:         .asciz "FILES.$$$"
tag:            .ascii "KOLVEX"
tag_end:
line_end:       .ascii "\r\n"
trimmed:        .ascii "stand-in: trimmed\r\n$"
failed:         .ascii "Illegal function call (stand-in)\r\n$"
buffer:
