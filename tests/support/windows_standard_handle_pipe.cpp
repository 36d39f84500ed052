#include <windows.h>

#include <stdexcept>

#include "support/standard_handle_pipe.h"
#include "support/windows_pipe_ends.h"

namespace kolvex::testing {
namespace {

DWORD standardHandleName(StandardStream stream) {
  return stream == StandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE;
}

}  // namespace

// The program looks its standard handles up at each use, so putting the
// pipe's end in their place is enough; the end stays the pipe's own, which
// the program must not close.
StandardHandlePipe::StandardHandlePipe(StandardStream stream) : stream_(stream) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (::CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16) == 0) {
    throw std::runtime_error("CreatePipe failed");
  }
  const bool asInput = stream_ == StandardStream::Input;
  saved_ = numberOf(::GetStdHandle(standardHandleName(stream_)));
  placed_ = numberOf(asInput ? readEnd : writeEnd);
  other_ = numberOf(asInput ? writeEnd : readEnd);
  ::SetStdHandle(standardHandleName(stream_), handleOf(placed_));
}

StandardHandlePipe::~StandardHandlePipe() {
  ::SetStdHandle(standardHandleName(stream_), handleOf(saved_));
  ::CloseHandle(handleOf(placed_));
  if (other_ != -1) ::CloseHandle(handleOf(other_));
}

void StandardHandlePipe::feed(std::string_view bytes) {
  DWORD written = 0;
  ::WriteFile(handleOf(other_), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(handleOf(other_));
  other_ = -1;
}

std::string StandardHandlePipe::drain() const {
  return readWaitingBytes(handleOf(other_));
}

bool StandardHandlePipe::standardHandleIsOpen() const {
  DWORD flags = 0;
  return ::GetHandleInformation(handleOf(placed_), &flags) != 0;
}

}  // namespace kolvex::testing
