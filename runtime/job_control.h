// Ctrl+Z: the terminal is handed back while the job is stopped and taken
// again when it is continued.
#pragma once

namespace kolvex {

// Returns once the job is continued, with the screen drawn again.
void stopForJobControl();

}  // namespace kolvex
