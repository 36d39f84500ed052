// The screen of a trimming run: title, the three status lines, the bar,
// the echo window, and the closing sequence.
#pragma once

#include <string_view>

#include "driver/trim_request.h"

namespace kolvex {

void showStatusScreen(const TrimRequest& request);
void echoLine(std::string_view line);
[[noreturn]] void closingSequence();

}  // namespace kolvex
