// The serial ports and printers open the host's device of their name; no
// device is opened here, the recording file system stands a file in for
// each.
#include <gtest/gtest.h>

#include <string>

#include "device_path_cases.h"
#include "errors/run_error.h"
#include "files/line_files.h"
#include "line_file_fixture.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

class HostDevices : public LineFileTest, public ::testing::WithParamInterface<HostDeviceCase> {};

TEST_P(HostDevices, OpenTheHostsSerialPortsAndPrinters) {
  const HostDeviceCase& c = GetParam();
  writeHostFile("stand-in", "");
  host.redirectedPaths[c.hostPath] = (directory / "stand-in").string();
  openLineFile(c.name, 1, c.mode);
  const std::string operation =
      c.mode == LineFileMode::Reading ? "openForReading" : "openForWriting";
  ASSERT_EQ(host.callsOf(operation).size(), 1U);
  EXPECT_EQ(host.callsOf(operation).front().path, c.hostPath);
  closeAllFiles();

  // Where the host has no such device.
  host.redirectedPaths[c.hostPath] = (directory / "missing").string();
  EXPECT_EQ(raisedErrorNumber([&] { openLineFile(c.name, 1, c.mode); }), errors::DeviceUnavailable);
}

INSTANTIATE_TEST_SUITE_P(Devices, HostDevices, ::testing::ValuesIn(hostDeviceCases()),
                         DescriptionName{});

}  // namespace
}  // namespace kolvex::testing
