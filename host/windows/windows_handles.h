// The small numbers the host layer's callers hold for Windows handles: the
// file system's handles and the screen's descriptors are one table, 0 to 2
// borrowed from standard input, output and error and the files' own from 3
// on. Every write to a handle goes through writeAll.
#pragma once

#include <windows.h>

#include <cstddef>

namespace kolvex {

inline constexpr int standardInputNumber = 0;
inline constexpr int standardOutputNumber = 1;

// A handle the file system opened, under the lowest number free.
int addHostHandle(HANDLE handle);

// The handle behind a number; INVALID_HANDLE_VALUE for one that names none.
HANDLE hostHandleOf(int number);

// Takes a handle the file system opened out of the table, for closing;
// INVALID_HANDLE_VALUE for any other number.
HANDLE takeHostHandle(int number);

// As much of size as one call moves.
inline DWORD oneCallSize(std::size_t size) {
  return size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
}

// What writeAll stored; where it failed, GetLastError says why, as the
// failing write left it.
struct Written {
  std::size_t stored = 0;
  bool failed = false;
};

// Writes until every byte is stored, a write fails, or the handle takes no
// more (a write that stores nothing).
Written writeAll(HANDLE handle, const char* from, std::size_t size);

}  // namespace kolvex
