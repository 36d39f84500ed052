/*
 * Turns run errors into C++ exceptions, aborts on a broken property, renders values for failure
 * messages and decodes fuzz input. The handler throwRunErrors sets stays in place afterwards;
 * raisedError sets it again before each callable it runs. InputReader holds only a view, so the
 * input must outlive the reader and the views it returns.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "files/line_files.h"

namespace kolvex::fuzz {
namespace {

[[noreturn]] void throwRunError(RunError error) {
  throw RaisedRunError{error};
}

}  // namespace

void throwRunErrors() {
  setRunErrorHandler(throwRunError);
}

void propertyBroken(std::string_view property, std::string_view detail) {
  std::fprintf(stderr, "\n*** property broken: %.*s\n", static_cast<int>(property.size()),
               property.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "    %.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

std::string shownBytes(std::string_view bytes) {
  constexpr std::size_t shownAtEachEnd = 120;
  std::string shown = "\"";
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Only texts over 240 bytes are cut, so the jump always goes forward: of 300 bytes, 0 to 119
    // and 180 to 299 are shown.
    if (bytes.size() > 2 * shownAtEachEnd && at == shownAtEachEnd) {
      shown += "\" ... (" + std::to_string(bytes.size()) + " bytes) ... \"";
      at = bytes.size() - shownAtEachEnd;
    }
    // Without the unsigned cast, a negative char would print as more than two hex digits.
    const auto code = static_cast<unsigned char>(bytes[at]);
    if (code >= 32 && code < 127 && code != '\\' && code != '"') {
      shown += static_cast<char>(code);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      shown += escaped;
    }
  }
  return shown + "\"";
}

std::string shownError(std::optional<int> error) {
  return error ? "run error " + std::to_string(*error) : "no error";
}

std::size_t repeatCount(std::uint8_t byte) {
  constexpr std::size_t nearLimit = kolvex::longestLine - 64;
  return byte < 128 ? byte : nearLimit + (byte - 128);
}

std::uint8_t InputReader::byte() {
  if (rest_.empty()) return 0;
  const auto value = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return value;
}

// Separate statements fix which byte is read first; a lone last byte 0x34 gives 0x0034.
std::uint16_t InputReader::word() {
  const std::uint16_t low = byte();
  const std::uint16_t high = byte();
  return static_cast<std::uint16_t>(low | (high << 8));
}

std::string_view InputReader::bytes(std::size_t size) {
  const std::string_view taken = rest_.substr(0, size);
  // Removes what was taken, not what was asked for, since remove_prefix must not exceed the view.
  rest_.remove_prefix(taken.size());
  return taken;
}

std::string_view InputReader::rest() {
  return bytes(rest_.size());
}

}  // namespace kolvex::fuzz
