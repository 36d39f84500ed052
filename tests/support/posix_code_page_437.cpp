/*
 * Converts one byte through iconv, opening and closing a converter for each call, and gives
 * nothing when the converter is missing or refuses the byte.
 */
#include <iconv.h>

#include "support/code_page_437.h"

namespace kolvex::testing {

std::optional<std::string> hostCodePage437(std::uint8_t code) {
  iconv_t converter = ::iconv_open("UTF-8", "IBM437");
  // iconv_open reports failure as (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return std::nullopt;
  }
  char in = static_cast<char>(code);
  char out[8] = {};
  char* inPointer = &in;
  char* outPointer = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const bool converted = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) !=
                         static_cast<std::size_t>(-1);
  ::iconv_close(converter);
  if (!converted) return std::nullopt;
  // iconv lowers outLeft by what it wrote: 0x82 becomes the two bytes of é, outLeft is 6, and 8 -
  // 6 keeps two.
  return std::string(out, sizeof out - outLeft);
}

}  // namespace kolvex::testing
