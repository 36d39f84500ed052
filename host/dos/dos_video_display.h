// The PC's text display as DOS programs reach it: the BIOS video services
// and the text display buffer.
#pragma once

#include "host/video_display.h"

namespace kolvex::screen {

// The one display of the machine, looked at by its first use.
VideoDisplay& pcTextDisplay();

}  // namespace kolvex::screen
