# KOLVEX.EXE for DOS: real-mode code for a 386 or later, built with Debian's
# own g++ (-m16: 32-bit instructions with operand-size prefixes, run in
# 16-bit segments), freestanding, linked by GNU ld into an MZ image by the
# linker script in host/dos/. The small memory model: code in one segment of at
# most 64 KB, data, heap and stack together in a second one, so every
# pointer is a 16-bit offset and no far call or pointer is ever needed.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_EXECUTABLE_SUFFIX .EXE)
set(KOLVEX_DOS ON)

set(kolvex_dos_flags "-m16 -march=i386 -mtune=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics -fno-stack-protector -fno-pie -fno-pic -mpreferred-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "${kolvex_dos_flags} -isystem ${CMAKE_CURRENT_LIST_DIR}/../../host/dos/include")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -no-pie -Wl,--gc-sections")
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/dos-build-types.cmake)
