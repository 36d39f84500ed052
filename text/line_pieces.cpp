#include "text/line_pieces.h"

#include <cstring>

namespace kolvex {

std::size_t piecesLength(LinePieces pieces) {
  std::size_t length = 0;
  for (const std::string_view piece : pieces) length += piece.size();
  return length;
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
  text.reserve(piecesLength(pieces));
  for (const std::string_view piece : pieces) text += piece;
}

}  // namespace kolvex
