/* The DOS build compiles against the build machine's C headers in 32-bit
   mode for their declarations only; it links no C library. Those headers
   ask for this file to list the functions a 32-bit C library lacks, and a
   freestanding program has none of them to list. */
