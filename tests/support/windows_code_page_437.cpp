/*
 * Converts one code page 437 byte to UTF-8 through Windows' own tables, by way of UTF-16; a
 * failure at either step gives nullopt.
 */
#include <windows.h>

#include "support/code_page_437.h"

namespace kolvex::testing {

std::optional<std::string> hostCodePage437(std::uint8_t code) {
  constexpr UINT codePage437 = 437;
  const char in = static_cast<char>(code);
  wchar_t wide[2] = {};
  const int units = ::MultiByteToWideChar(codePage437, MB_ERR_INVALID_CHARS, &in, 1, wide, 2);
  if (units <= 0) return std::nullopt;
  char out[8] = {};
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, wide, units, out, sizeof out, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  // The explicit length keeps code 0 as a one-byte string; 0x80 gives two bytes, C3 87.
  return std::string(out, static_cast<std::size_t>(bytes));
}

}  // namespace kolvex::testing
