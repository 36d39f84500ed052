// The screen of a trimming run: title, the three status lines, the bar,
// the echo window, and the closing sequence.
#pragma once

#include <string_view>

#include "driver/trim_request.h"
#include "text/line_pieces.h"

namespace kolvex {

void showStatusScreen(const TrimRequest& request);
// The line joined from its pieces, in the echo window. holdsLineBreaks
// false: no piece holds a CR or LF, so none has to be looked for.
void echoLine(LinePieces pieces, bool holdsLineBreaks);
[[noreturn]] void closingSequence();

}  // namespace kolvex
