# The optimisation each build type of KOLVEX.EXE gets, read by CMake in
# place of the compiler's defaults (through CMAKE_USER_MAKE_RULES_OVERRIDE_CXX
# in dos.cmake). All of the code shares one 64 KB segment: built for size
# it takes 52 KB, at -O2 70 KB and at -O3 77 KB, so every type that
# optimises optimises for size, and the files every byte of a list passes
# through are built for speed on top of that (see CMakeLists.txt). Release
# and MinSizeRel therefore make the same program; RelWithDebInfo adds the
# debugging information, which stays in the objects and the map since the
# image holds none. Debug is refused in host/dos/CMakeLists.txt: unoptimised,
# even at -Og, the code takes 69 KB or more.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "-Os -g -DNDEBUG")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os -DNDEBUG")
