#include "runtime/no87_notice.h"

#include <string_view>

namespace kolvex {

std::string no87Notice(const char* no87Value) {
  if (no87Value == nullptr) return {};
  std::string_view value = no87Value;
  // Only code 32 counts as a blank; a tab is part of the value.
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  value.remove_prefix(first);
  std::string notice(value);
  notice += "\r\n";
  return notice;
}

}  // namespace kolvex
