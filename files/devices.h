// Device names with their colon: which direction each serves and which
// host handle stands for it.
#pragma once

#include "files/file_names.h"
#include "files/line_files.h"

namespace kolvex {

// Raises errors::FeatureRemoved for PIPE: and errors::BadFileMode for a
// direction the device does not serve.
void refuseUnservedDevice(DeviceName device, LineFileMode mode);

struct DeviceHandle {
  int handle = -1;
  bool owned = true;  // false for standard input and output, which stay open
};

// KYBD: is standard input, SCRN: and CONS: standard output; the serial
// ports and printers are the host's own (on POSIX /dev/ttyS0, /dev/ttyS1
// and /dev/lp0 to /dev/lp2, on DOS its devices COM1, COM2 and LPT1 to
// LPT3); errors::DeviceUnavailable where the host has none.
DeviceHandle openDevice(DeviceName device, LineFileMode mode);

}  // namespace kolvex
