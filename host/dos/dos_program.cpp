// From the start code to main: the static objects built and the command
// tail handed over whole, as the second of two arguments, so that the
// program sees exactly what the shell typed after its name.
#include "host/dos/dos_program.h"

#include <cstddef>

#include "host/dos/dos_far_memory.h"

extern "C" {
// Set by the start code before dosPrepareProgram.
std::uint16_t dosProgramSegmentPrefix = 0;
using StaticConstructor = void (*)();
extern StaticConstructor __init_array_start[];
extern StaticConstructor __init_array_end[];

// The tail is at most 127 bytes, ended by a CR.
char dosCommandTail[128];
char dosProgramName[] = "KOLVEX";
char* dosArguments[] = {dosProgramName, dosCommandTail, nullptr};

void dosPrepareProgram() {
  const std::uint16_t psp = dosProgramSegmentPrefix;
  const std::size_t length = kolvex::dos::peekByte({psp, 0x80});
  kolvex::dos::copyFromFar(dosCommandTail, {psp, 0x81}, length < 127 ? length : 127);
  for (StaticConstructor* constructor = __init_array_start; constructor != __init_array_end;
       ++constructor) {
    (*constructor)();
  }
}
}

namespace kolvex::dos {

std::uint16_t programSegmentPrefix() {
  return dosProgramSegmentPrefix;
}

std::uint16_t environmentSegment() {
  return peekWord({dosProgramSegmentPrefix, 0x2C});
}

}  // namespace kolvex::dos
