#include <windows.h>

#include "host/fd_output.h"
#include "host/windows/windows_console.h"

namespace kolvex::screen {

void sendAll(int fd, std::string_view bytes) {
  const HANDLE output = hostHandleOf(fd);
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD asked = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    if (::WriteFile(output, bytes.data(), asked, &written, nullptr) == 0 || written == 0) return;
    bytes.remove_prefix(written);
  }
}

int standardOutputFd() {
  return 1;
}

}  // namespace kolvex::screen
