#include <windows.h>

#include <stdexcept>

#include "support/output_pipe.h"
#include "support/windows_pipe_ends.h"

namespace kolvex::testing {
namespace {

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
  readEnd_ = numberOf(readEnd);
  writeEnd_ = numberOf(writeEnd);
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
  return readWaitingBytes(handleOf(readEnd_));
}

}  // namespace kolvex::testing
