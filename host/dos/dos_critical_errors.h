// What the INT 24h handler recorded, for the DOS file system to raise once
// DOS has returned from the failing call: inside the handler DOS allows no
// call but the simplest ones, so it records, answers and does nothing else.
#pragma once

#include <optional>

#include "host/dos/dos_error_codes.h"

namespace kolvex {

// The critical error met since the last time it was taken, if any; taking
// it clears the record. Taken before a call to forget one met outside the
// files layer, and after it to learn the call's own.
std::optional<CriticalError> takeRecordedCriticalError();

}  // namespace kolvex
