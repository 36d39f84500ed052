/*
 * Cuts, searches and joins text by positions counted from 1. The cutting functions return views
 * into the caller's bytes, so a result lasts only as long as those bytes do, while textJoin builds
 * a new string.
 */
#include "driver/text_ops.h"

#include "errors/run_error.h"
#include "host/text_storage.h"

namespace kolvex {

std::string_view textLeft(std::string_view s, std::int32_t n) {
  if (n < 0) raiseRunError(errors::IllegalFunctionCall);
  return s.substr(0, static_cast<std::size_t>(n));
}

std::string_view textMid(std::string_view s, std::int32_t start, std::int32_t n) {
  if (start < 1 || n < 0) raiseRunError(errors::IllegalFunctionCall);
  const auto first = static_cast<std::size_t>(start - 1);
  // Start 1 is offset 0. A start beyond the end has to stop here, because substr throws for an
  // offset past the size.
  if (first >= s.size()) return {};
  return s.substr(first, static_cast<std::size_t>(n));
}

std::int32_t textFind(std::string_view s, std::string_view pattern) {
  // An empty s gives 0 even for an empty pattern, which find would place at 1.
  if (s.empty() || pattern.size() > s.size()) return 0;
  const std::size_t found = s.find(pattern);
  return found == std::string_view::npos ? 0 : static_cast<std::int32_t>(found + 1);
}

std::string_view textTrimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

std::string_view textTrimRight(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

std::string textJoin(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > longestText) raiseRunError(errors::IllegalFunctionCall);
  std::string joined;
  if (!makeRoomForText(joined, a.size() + b.size())) raiseRunError(errors::OutOfStringSpace);
  joined.append(a).append(b);
  return joined;
}

}  // namespace kolvex
