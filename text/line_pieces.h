// A line handed on as pieces of the text it was cut from (the trimmed line
// is its name field, two blanks and its description, each where it lies in
// the line read), so that its bytes are copied once, where they go.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kolvex {

using LinePieces = std::span<const std::string_view>;

// The length of the line the pieces make.
std::size_t piecesLength(LinePieces pieces);

// Copies the pieces' bytes one after the other to into; gives the place
// after the last one.
char* copyPieces(LinePieces pieces, char* into);

// The line the pieces make, in text's own storage.
void joinPieces(LinePieces pieces, std::string& text);

}  // namespace kolvex
