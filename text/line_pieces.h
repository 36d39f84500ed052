// A line handed on as pieces of the text it was cut from (the trimmed line
// is its name field, two blanks and its description, each where it lies in
// the line read), so that its bytes are copied once, where they go.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kolvex {

// The pieces with the length of the line they make, which every taker
// needs before the first byte and the maker of the pieces already knows.
class LinePieces {
 public:
  LinePieces(std::span<const std::string_view> pieces, std::size_t length)
      : pieces_(pieces), length_(length) {}
  // Adds the lengths up, for pieces made without them.
  explicit LinePieces(std::span<const std::string_view> pieces);

  auto begin() const { return pieces_.begin(); }
  auto end() const { return pieces_.end(); }
  std::size_t size() const { return pieces_.size(); }
  std::size_t length() const { return length_; }

 private:
  std::span<const std::string_view> pieces_;
  std::size_t length_;
};

// Copies the pieces' bytes one after the other to into; gives the place
// after the last one.
char* copyPieces(LinePieces pieces, char* into);

// The same, then CR LF, as every written and echoed line ends: inline, for
// it runs twice for every line.
inline char* copyPiecesAndLineEnd(LinePieces pieces, char* into) {
  into = copyPieces(pieces, into);
  // Stored, not copied: a freestanding build (DOS) would call memcpy for the
  // two bytes.
  into[0] = '\r';
  into[1] = '\n';
  return into + 2;
}

// The line the pieces make, in text's own storage.
void joinPieces(LinePieces pieces, std::string& text);

}  // namespace kolvex
