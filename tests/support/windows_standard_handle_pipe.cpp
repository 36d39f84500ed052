#include <windows.h>

#include <stdexcept>

#include "support/standard_handle_pipe.h"

namespace kolvex::testing {
namespace {

// NOLINTBEGIN(performance-no-int-to-ptr): handles kept as numbers
HANDLE handleOf(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}
// NOLINTEND(performance-no-int-to-ptr)

std::intptr_t numberOf(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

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
  DWORD waiting = 0;
  if (::PeekNamedPipe(handleOf(other_), nullptr, 0, nullptr, &waiting, nullptr) == 0 ||
      waiting == 0) {
    return {};
  }
  std::string bytes(waiting, '\0');
  DWORD got = 0;
  if (::ReadFile(handleOf(other_), bytes.data(), waiting, &got, nullptr) == 0) return {};
  bytes.resize(got);
  return bytes;
}

bool StandardHandlePipe::standardHandleIsOpen() const {
  DWORD flags = 0;
  return ::GetHandleInformation(handleOf(placed_), &flags) != 0;
}

}  // namespace kolvex::testing
