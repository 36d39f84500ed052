// Code page 437, the PC's character set: every one of the 256 codes is a
// glyph on the screen, the control codes included.
#pragma once

#include <cstdint>
#include <string_view>

namespace kolvex::screen {

// The UTF-8 form of the glyph a cell holding the code shows. Code 0 shows
// as a blank and code 255 as a no-break space, as on the PC.
std::string_view glyphUtf8(std::uint8_t code);

}  // namespace kolvex::screen
