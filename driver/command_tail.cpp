/*
 * Keeps the raw command tail in file-level state and normalises it on the first read. Later reads
 * return the cached copy until a new tail clears the flag.
 */
#include "driver/command_tail.h"

#include <utility>

#include "text/upper_case.h"

namespace kolvex {
namespace {
std::string platformTail;
std::string normalisedTail;
bool normalised = false;
}  // namespace

std::string joinArguments(int argumentCount, const char* const* arguments) {
  std::string tail;
  for (int i = 1; i < argumentCount; ++i) {
    if (i > 1) tail += ' ';
    tail += arguments[i];
  }
  return tail;
}

void setPlatformCommandTail(std::string tail) {
  platformTail = std::move(tail);
  normalised = false;
}

std::string normaliseCommandTail(std::string_view rawTail) {
  const std::size_t first = rawTail.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  rawTail.remove_prefix(first);
  // The explicit length 2 keeps the NUL in the search set; when neither character occurs, substr
  // receives npos and keeps the whole text.
  rawTail = rawTail.substr(0, rawTail.find_first_of(std::string_view("\r\0", 2)));
  std::string tail(rawTail);
  for (char& c : tail) c = upperCase(c);
  return tail;
}

const std::string& readCommandTail() {
  if (!normalised) {
    normalisedTail = normaliseCommandTail(platformTail);
    normalised = true;
  }
  return normalisedTail;
}

}  // namespace kolvex
