// KOLVEX.EXE's first steps on DOS: the version, the library's failures and
// the memory block.
#include <cstdint>

#include "errors/run_error.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_cxx_support.h"
#include "host/dos/dos_far_memory.h"
#include "host/dos/dos_program.h"
#include "host/platform_start.h"

namespace kolvex {
namespace {

constexpr std::uint8_t startUpReportTooOldDos = 4;
constexpr std::uint8_t memoryArenaDamaged = 3;
// Any other refusal to keep the program's own block at its own size: the
// block is no longer the one DOS gave the program.
constexpr std::uint8_t farHeapCorrupt = 4;
// DOS's own error number for a damaged chain of memory blocks.
constexpr std::uint16_t dosArenaTrashed = 7;
// The data segment, heap and stack in it, is the whole of the program's
// memory: 64 KB.
constexpr std::uint16_t dataSegmentParagraphs = 0x1000;

// A text or a block the heap cannot hold, once the library has no other
// way to say so.
void onLibraryFailure() {
  raiseRunError(errors::OutOfMemory);
}

// DOS 1 knows no exit status and ends a program only from its segment
// prefix, whose first bytes are the call that does.
[[noreturn]] void endWithoutStatus() {
  asm volatile("pushw %w0\n\tpushw $0\n\tlretw" : : "r"(dos::programSegmentPrefix()) : "memory");
  __builtin_unreachable();
}

// KOLVEX.EXE asks DOS for its extended error (from DOS 3.0), creates the
// result with create-new (3.0) and tells drives apart with IOCTL 4409h
// (3.1): an older DOS would refuse them in the middle of a run.
void checkVersion() {
  const auto [major, minor] = dos::dosVersion();
  if (major < 2) endWithoutStatus();
  if (major < 3 || (major == 3 && minor < 10)) {
    raiseRunError(RunError{MessageClass::StartUpReport, startUpReportTooOldDos});
  }
}

// DOS gave the program all the memory it had, and the start code saw that
// the block holds the data segment; it is cut to the program's own size,
// so that a following program or a TSR finds the rest. It is also the one
// look at DOS's memory bookkeeping the program takes, so that a damaged
// chain of blocks is reported before the run instead of failing it later.
void checkMemoryBlock() {
  const std::uint16_t prefix = dos::programSegmentPrefix();
  const dos::DosAnswer resized = dos::resizeMemoryBlock(
      prefix, static_cast<std::uint16_t>(dos::dataSegment() + dataSegmentParagraphs - prefix));
  if (!resized.failed) return;
  raiseRunError(RunError{MessageClass::SystemFatal,
                         resized.error == dosArenaTrashed ? memoryArenaDamaged : farHeapCorrupt});
}

}  // namespace

void preparePlatform() {
  dos::setLibraryFailureHook(onLibraryFailure);
  checkVersion();
  checkMemoryBlock();
}

}  // namespace kolvex
