// A keyboard that echoes nothing, holds nothing back for a line and gives
// every key, Ctrl+C and Ctrl+S included: there is no mode to set, for the
// run or for one key, and none to put back.
#include "host/console.h"

namespace kolvex::screen {

void takeConsole() {}

void giveConsoleBack() {}

SingleKeyModes::SingleKeyModes() {}

SingleKeyModes::~SingleKeyModes() {}

}  // namespace kolvex::screen
