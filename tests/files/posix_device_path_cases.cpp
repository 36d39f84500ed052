/*
 * Supplies the device names and the POSIX paths expected for them. Device names count from 1 and
 * host paths from 0, so COM2: becomes /dev/ttyS1; com1: covers lower-case input.
 */
#include "device_path_cases.h"

namespace kolvex::testing {

std::vector<HostDeviceCase> hostDeviceCases() {
  constexpr auto reading = LineFileMode::Reading;
  constexpr auto writing = LineFileMode::Writing;
  return {{"serial 1 read", "COM1:", reading, "/dev/ttyS0"},
          {"serial 1 written", "com1:", writing, "/dev/ttyS0"},
          {"serial 2", "COM2:", reading, "/dev/ttyS1"},
          {"printer 1", "LPT1:", writing, "/dev/lp0"},
          {"printer 2", "LPT2:", writing, "/dev/lp1"},
          {"printer 3", "LPT3:", writing, "/dev/lp2"}};
}

}  // namespace kolvex::testing
