/*
 * Supplies the device names and the Windows paths expected for them. The colon is dropped and the
 * number kept, so COM2: becomes //./COM2, and lower-case com1: gives upper-case //./COM1.
 */
#include "device_path_cases.h"

namespace kolvex::testing {

// Reached through the device namespace.
std::vector<HostDeviceCase> hostDeviceCases() {
  constexpr auto reading = LineFileMode::Reading;
  constexpr auto writing = LineFileMode::Writing;
  return {{"serial 1 read", "COM1:", reading, "//./COM1"},
          {"serial 1 written", "com1:", writing, "//./COM1"},
          {"serial 2", "COM2:", reading, "//./COM2"},
          {"printer 1", "LPT1:", writing, "//./LPT1"},
          {"printer 2", "LPT2:", writing, "//./LPT2"},
          {"printer 3", "LPT3:", writing, "//./LPT3"}};
}

}  // namespace kolvex::testing
