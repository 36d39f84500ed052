// The one place where the host's failures become run errors.
#pragma once

#include <cstdint>

#include "files/line_files.h"
#include "host/host_failure.h"

namespace kolvex {

// The host call that failed, as far as the answer depends on it.
enum class HostStep : std::uint8_t {
  OpenExisting,  // the first opening of a named file, and the path walk before it
  CreateFile,    // making a missing output file
  OpenCreated,   // the second opening, of the file just made
  OpenDevice,    // a serial port or printer opened by its device name
  Read,
  WriteOut,  // also the truncation at the first write-out
  Close,
  CurrentDirectory,  // the working directory as a relative name needs it
};

enum class Channel : std::uint8_t { DiskFile, CharacterDevice };

// None for a write that stored fewer bytes than asked without the host
// saying why.
std::uint8_t runErrorForHostFailure(HostStep step, LineFileMode mode, Channel channel,
                                    HostFailure failure);

}  // namespace kolvex
