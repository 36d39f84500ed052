#include "runtime/end_program.h"

#include <cstdlib>

#include "files/line_files.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {
std::uint8_t currentExitStatus = 0;
}  // namespace

std::uint8_t exitStatus() { return currentExitStatus; }
void setExitStatus(std::uint8_t status) { currentExitStatus = status; }

void endProgram() {
  closeAllFiles();
  screen::finish();
  std::_Exit(currentExitStatus);
}

}  // namespace kolvex
