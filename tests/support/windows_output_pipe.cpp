#include <windows.h>

#include <stdexcept>

#include "support/output_pipe.h"

namespace kolvex::testing {
namespace {

// NOLINTBEGIN(performance-no-int-to-ptr): handles kept as numbers
HANDLE handleOf(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}
// NOLINTEND(performance-no-int-to-ptr)

// The standard error handle the pipe stands in for; one pipe at a time.
HANDLE replacedStandardError = nullptr;

}  // namespace

OutputPipe::OutputPipe() {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // Room for all a test writes, since it reads only afterwards.
  if (::CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20) == 0) {
    throw std::runtime_error("CreatePipe failed");
  }
  readEnd_ = reinterpret_cast<std::intptr_t>(readEnd);
  writeEnd_ = reinterpret_cast<std::intptr_t>(writeEnd);
  replacedStandardError = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_ERROR_HANDLE, writeEnd);
  writeFd_ = 2;
}

OutputPipe::~OutputPipe() {
  ::SetStdHandle(STD_ERROR_HANDLE, replacedStandardError);
  ::CloseHandle(handleOf(writeEnd_));
  ::CloseHandle(handleOf(readEnd_));
}

std::string OutputPipe::readAvailable() {
  const HANDLE readEnd = handleOf(readEnd_);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD waiting = 0;
    if (::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr) == 0 || waiting == 0) {
      break;
    }
    DWORD got = 0;
    const DWORD asked = waiting < sizeof buffer ? waiting : sizeof buffer;
    if (::ReadFile(readEnd, buffer, asked, &got, nullptr) == 0 || got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

}  // namespace kolvex::testing
