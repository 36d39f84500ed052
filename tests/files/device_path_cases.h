// The serial ports and printers, each with the host path it stands for on
// this platform.
#pragma once

#include <vector>

#include "files/line_files.h"

namespace kolvex::testing {

struct HostDeviceCase {
  const char* description;
  const char* name;
  LineFileMode mode;
  const char* hostPath;
};

std::vector<HostDeviceCase> hostDeviceCases();

}  // namespace kolvex::testing
