#include "text/line_pieces.h"

#include <cstring>

namespace kolvex {

LinePieces::LinePieces(std::span<const std::string_view> pieces) : pieces_(pieces), length_(0) {
  for (const std::string_view piece : pieces) length_ += piece.size();
}

char* copyPieces(LinePieces pieces, char* into) {
  for (const std::string_view piece : pieces) {
    // An empty piece may have no storage at all, which memcpy must not see.
    if (piece.empty()) continue;
    std::memcpy(into, piece.data(), piece.size());
    into += piece.size();
  }
  return into;
}

void joinPieces(LinePieces pieces, std::string& text) {
  text.clear();
  text.reserve(pieces.length());
  for (const std::string_view piece : pieces) text += piece;
}

}  // namespace kolvex
