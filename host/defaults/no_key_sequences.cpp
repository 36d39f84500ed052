// A console whose keys come whole, as key events, and never as the bytes
// of an escape sequence: each key going down that its wait reports ends the
// pause, and stays there for the shell.
#include "host/console.h"

namespace kolvex::screen {

bool typedKeyEndsPause(KeyWatch& /*keys*/) {
  return true;
}

}  // namespace kolvex::screen
