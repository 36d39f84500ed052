/*
 * Measures escape sequences in a byte string by their form alone, with no table of keys.
 * endsInsideEscapeKey goes by the last Esc to tell whether more bytes are due, while
 * escapeKeyLength measures from the first byte. takeKeyThatEndsPause cuts that length out of the
 * waiting keys.
 */
#include "host/typed_keys.h"

#include <algorithm>

namespace kolvex::screen {
namespace {

constexpr char escape = '\x1b';

bool isControlSequenceFinal(char c) {
  return c >= 0x40 && c <= 0x7e;
}

bool isControlSequenceInner(char c) {
  return c >= 0x20 && c <= 0x3f;
}

}  // namespace

bool endsInsideEscapeKey(std::string_view keys) {
  const std::size_t start = keys.rfind(escape);
  if (start == std::string_view::npos) return false;
  const std::string_view tail = keys.substr(start);
  if (tail.size() == 1) return true;
  if (tail[1] == 'O') return tail.size() == 2;
  if (tail[1] != '[') return false;
  for (std::size_t i = 2; i < tail.size(); ++i) {
    if (!isControlSequenceInner(tail[i])) return false;
  }
  return true;
}

std::size_t escapeKeyLength(std::string_view keys) {
  if (keys.empty() || keys[0] != escape) return 0;
  if (keys.size() == 1 || keys[1] < 0x20 || keys[1] > 0x7e) return 1;
  if (keys[1] == 'O') return keys.size() >= 3 ? 3 : 2;
  if (keys[1] != '[') return 2;
  for (std::size_t i = 2; i < keys.size(); ++i) {
    if (isControlSequenceFinal(keys[i])) return i + 1;
    if (!isControlSequenceInner(keys[i])) return i;
  }
  return keys.size();
}

bool takeKeyThatEndsPause(std::string& keys, std::size_t typedBefore) {
  // keys can hold fewer bytes than typedBefore; without this bound substr would throw.
  const std::size_t before = std::min(typedBefore, keys.size());
  const std::size_t sequence = escapeKeyLength(std::string_view(keys).substr(before));
  keys.erase(before, sequence);
  // An arrow key typed alone is erased whole, so only sequence still tells that it came.
  return keys.size() > before || sequence > 0;
}

}  // namespace kolvex::screen
