// Reports reach standard output past the text-screen layer's printing
// rules: on the terminal where its cursor stands, in the colours of the
// cells they land on; redirected, as plain bytes. The layer's cursor only
// follows their line ends.
#pragma once

#include <string_view>

namespace kolvex {

// Failures of this output are not noticed: there is nowhere left to tell.
void writeConsoleText(std::string_view text);

// CR LF, then the text screen's cursor moves as a report's line end moves it.
void reportLineEnd();

}  // namespace kolvex
