/* KOLVEX.EXE: an MZ header, the code segment, the initialised data.
   Code runs from offset 0 of its own segment; data, heap and stack share
   the segment after it (DS = ES = SS), 64 KB in all. The header asks DOS
   only for what the start code needs beyond the image, the zeroed data
   and a small stack of its own, and for all the memory there is at most:
   the start code then sees whether the block holds the whole data
   segment and says how much it needs when it does not, instead of DOS
   refusing to load the program without a word. The image needs no
   relocations: the start code finds its data segment in SS, which DOS
   sets from the header. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* What the deepest call chain of a run needs, with the interrupt
   handlers' frames on top of it: under 1 KB measured, four times that
   kept. */
__stack_size = 0x1000;
/* The start code's own stack, until it knows the data segment is there:
   room for the interrupts that come meanwhile. */
__start_stack_size = 0x200;

SECTIONS
{
  .mz 0 : AT(0)
  {
    SHORT(0x5A4D)                         /* "MZ" */
    SHORT(__file_size % 512)              /* bytes in the last page */
    SHORT((__file_size + 511) / 512)      /* pages of 512 bytes */
    SHORT(0)                              /* relocations */
    SHORT(2)                              /* header paragraphs */
    SHORT(__start_paragraphs)             /* least memory beyond the image */
    SHORT(0xFFFF)                         /* most: all there is */
    SHORT(__data_paragraph)               /* SS */
    SHORT(__start_stack_top)              /* SP */
    SHORT(0)                              /* checksum */
    SHORT(_start)                         /* IP */
    SHORT(0)                              /* CS */
    SHORT(0x1C)                           /* relocation table */
    SHORT(0)                              /* overlay */
    LONG(0)
  }

  .text 0 : AT(32)
  {
    *(.text.start)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_size = SIZEOF(.text);
  __data_paragraph = __code_size / 16;

  .data 0 : AT(32 + __code_size)
  {
    /* Nothing may live at offset 0: it is the null pointer. */
    LONG(0) LONG(0) LONG(0) LONG(0)
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    . = ALIGN(16);
  }
  __file_size = 32 + __code_size + SIZEOF(.data);

  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __heap_start = __bss_end;
  __stack_top = 0xFFF0;
  __heap_end = __stack_top - __stack_size;
  __start_stack_top = __bss_end + __start_stack_size;
  __start_paragraphs = (__start_stack_top - SIZEOF(.data)) / 16;

  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) *(.dtors) }
}

ASSERT(__code_size <= 0x10000, "KOLVEX.EXE: the code is over 64 KB")
/* The heap holds the longest line (32,767 bytes), a 50-row screen (8,000)
   and the two files with their buffers at once. */
ASSERT(__heap_start + 0xB000 <= __heap_end, "KOLVEX.EXE: the heap has no room for the longest line")
