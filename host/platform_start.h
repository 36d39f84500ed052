// What the system itself must offer before a run starts: on DOS a version
// with the calls the program makes, the memory block it runs in, and the
// C++ library's failures turned into a report.
#pragma once

namespace kolvex {

// Right after the run frame has taken over failures, before anything is
// written: a system the program cannot run on ends it here, with the
// report the system can still show, or silently where it can show none.
void preparePlatform();

}  // namespace kolvex
