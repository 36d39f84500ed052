/*
 * Maps small integers to Windows handles through one mutex-guarded vector whose index is the
 * number. A slot is filled by addHostHandle, read by hostHandleOf and emptied by takeHostHandle,
 * which leaves closing to its caller. INVALID_HANDLE_VALUE marks a free slot and is also the
 * answer for a number without a handle. Writing works on a bare handle and takes no lock.
 */
#include "host/windows/windows_handles.h"

#include <mutex>
#include <vector>

namespace kolvex {
namespace {

constexpr int standardErrorNumber = 2;
constexpr int firstOwnNumber = 3;

// The handles the file system opened, by number; closed ones leave their
// number free for the next.
struct OwnHandles {
  std::mutex mutex;
  std::vector<HANDLE> handles;

  // Checks bounds only, so a freed slot passes too and yields its INVALID_HANDLE_VALUE. Call it
  // with the mutex held.
  bool holds(int number) const {
    return number >= firstOwnNumber && static_cast<std::size_t>(number) < handles.size();
  }
};

OwnHandles& ownHandles() {
  static OwnHandles table;
  return table;
}

}  // namespace

int addHostHandle(HANDLE handle) {
  OwnHandles& own = ownHandles();
  const std::lock_guard lock(own.mutex);
  for (std::size_t number = firstOwnNumber; number < own.handles.size(); ++number) {
    if (own.handles[number] == INVALID_HANDLE_VALUE) {
      own.handles[number] = handle;
      return static_cast<int>(number);
    }
  }
  // On the first add this pads slots 0 to 2, so the push lands on 3.
  if (own.handles.size() < firstOwnNumber) own.handles.resize(firstOwnNumber, INVALID_HANDLE_VALUE);
  own.handles.push_back(handle);
  return static_cast<int>(own.handles.size() - 1);
}

HANDLE hostHandleOf(int number) {
  switch (number) {
    case standardInputNumber:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case standardOutputNumber:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case standardErrorNumber:
      return ::GetStdHandle(STD_ERROR_HANDLE);
    default:
      break;
  }
  OwnHandles& own = ownHandles();
  const std::lock_guard lock(own.mutex);
  if (!own.holds(number)) return INVALID_HANDLE_VALUE;
  return own.handles[static_cast<std::size_t>(number)];
}

HANDLE takeHostHandle(int number) {
  OwnHandles& own = ownHandles();
  const std::lock_guard lock(own.mutex);
  if (!own.holds(number)) return INVALID_HANDLE_VALUE;
  const HANDLE handle = own.handles[static_cast<std::size_t>(number)];
  own.handles[static_cast<std::size_t>(number)] = INVALID_HANDLE_VALUE;
  return handle;
}

Written writeAll(HANDLE handle, const char* from, std::size_t size) {
  Written written;
  while (written.stored < size) {
    const char* rest = from + written.stored;
    DWORD taken = 0;
    const BOOL wrote =
        ::WriteFile(handle, rest, oneCallSize(size - written.stored), &taken, nullptr);
    // Counted before the failure check, so stored includes what a failing write still moved.
    written.stored += taken;
    if (wrote == 0) {
      written.failed = true;
      break;
    }
    // Without this, a successful write of zero bytes would repeat forever; failed stays false, and
    // stored below size tells the caller.
    if (taken == 0) break;
  }
  return written;
}

}  // namespace kolvex
