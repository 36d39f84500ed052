/*
 * Takes the waiting keys off a terminal's queue and puts them back. Bytes put back go to the end
 * of the queue, so a key typed between takeTypedKeys and putKeysBack comes out ahead of the older
 * ones. Neither of them asks canPutKeysBack; that is left to the caller.
 */
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "screen/console_probe.h"
#include "screen/posix_wait.h"
#include "screen/typed_keys.h"

namespace kolvex::screen {
namespace {

void readPending(int fd, std::string& keys) {
  // Asking for no more than is waiting keeps the read from blocking; counting again picks up keys
  // typed meanwhile.
  for (int waiting = pendingInputBytes(fd); waiting > 0; waiting = pendingInputBytes(fd)) {
    char buffer[256];
    const auto wanted = static_cast<std::size_t>(waiting) < sizeof buffer
                            ? static_cast<std::size_t>(waiting)
                            : sizeof buffer;
    const ssize_t got = ::read(fd, buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    keys.append(buffer, static_cast<std::size_t>(got));
  }
}

// Linux 6.2 and later may refuse TIOCSTI to anyone without CAP_SYS_ADMIN.
bool hasSystemAdministration() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("CapEff:", 0) != 0) continue;
    std::istringstream value(line.substr(7));
    unsigned long long effective = 0;
    value >> std::hex >> effective;
    constexpr int capSysAdmin = 21;
    // The mask is hexadecimal: 200000 has just bit 21 set and gives true.
    return ((effective >> capSysAdmin) & 1U) != 0;
  }
  return false;
}

}  // namespace

bool canPutKeysBack() {
  static const bool allowed = [] {
    std::ifstream legacy("/proc/sys/dev/tty/legacy_tiocsti");
    int setting = 1;
    // Where the setting cannot be read, putting back counts as allowed.
    if (legacy && (legacy >> setting) && setting == 0) return hasSystemAdministration();
    return true;
  }();
  return allowed;
}

std::string takeTypedKeys(int terminalFd, std::chrono::milliseconds rest) {
  std::string keys;
  if (terminalFd < 0) return keys;
  readPending(terminalFd, keys);
  const auto deadline = std::chrono::steady_clock::now() + rest;
  while (endsInsideEscapeKey(keys)) {
    if (!waitToRead(terminalFd, deadline)) break;
    const std::size_t before = keys.size();
    readPending(terminalFd, keys);
    // Readable without new bytes, as after a hangup, would otherwise spin until the deadline.
    if (keys.size() == before) break;
  }
  return keys;
}

void putKeysBack(int terminalFd, std::string_view keys) {
  for (const char key : keys) {
    if (::ioctl(terminalFd, TIOCSTI, &key) != 0) return;
  }
}

}  // namespace kolvex::screen
