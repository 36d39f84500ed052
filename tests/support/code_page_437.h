// The host's own table of code page 437, an independent witness for the
// program's glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kolvex::testing {

// The character the host's converter gives for the code, as UTF-8; none
// when the host has no converter for the code page.
std::optional<std::string> hostCodePage437(std::uint8_t code);

}  // namespace kolvex::testing
