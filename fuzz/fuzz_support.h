// What every fuzz target shares: a run error becomes an exception that the
// target catches around each call (a raised error is a valid outcome), and
// a broken property stops the run with a message, so that libFuzzer keeps
// the input that broke it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/run_error.h"

namespace kolvex::fuzz {

struct RaisedRunError {
  RunError error;
};

// Makes raiseRunError throw RaisedRunError from now on.
void throwRunErrors();

// The number of the run error the callable raised, or nothing.
template <typename Callable>
std::optional<int> raisedError(Callable&& callable) {
  throwRunErrors();
  try {
    callable();
  } catch (const RaisedRunError& raised) {
    return raised.error.number;
  }
  return std::nullopt;
}

[[noreturn]] void propertyBroken(std::string_view property, std::string_view detail = {});

inline void require(bool holds, std::string_view property, std::string_view detail = {}) {
  if (!holds) propertyBroken(property, detail);
}

// Bytes in a form a failure message can show: printable ASCII as it is,
// everything else as \xNN; long texts are cut in the middle.
std::string shownBytes(std::string_view bytes);

std::string shownError(std::optional<int> error);

// Takes bytes from the front of the fuzz input; past its end every read
// gives zeros, so any input is a complete one.
// A count of repeated bytes from one input byte: 0 to 127 as they are, 128
// to 255 a count from 64 below to 63 above the longest line, so that both
// sides of the length limits are a byte away.
std::size_t repeatCount(std::uint8_t byte);

class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool atEnd() const { return rest_.empty(); }
  std::uint8_t byte();
  std::uint16_t word();  // little-endian
  // Up to size bytes, fewer at the end of the input.
  std::string_view bytes(std::size_t size);
  std::string_view rest();

 private:
  std::string_view rest_;
};

}  // namespace kolvex::fuzz
