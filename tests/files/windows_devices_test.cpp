// The serial ports and printers are the Windows devices of their names,
// reached through the device namespace; no device is opened here, the
// recording file system stands a file in for each.
#include <gtest/gtest.h>

#include <string>

#include "errors/run_error.h"
#include "files/line_files.h"
#include "line_file_fixture.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

constexpr auto reading = LineFileMode::Reading;
constexpr auto writing = LineFileMode::Writing;

struct WindowsDeviceCase {
  const char* description;
  const char* name;
  LineFileMode mode;
  const char* hostPath;
};

class WindowsDevices : public LineFileTest,
                       public ::testing::WithParamInterface<WindowsDeviceCase> {};

TEST_P(WindowsDevices, OpenTheDeviceOfTheirName) {
  const WindowsDeviceCase& c = GetParam();
  writeHostFile("stand-in", "");
  host.redirectedPaths[c.hostPath] = (directory / "stand-in").string();
  openLineFile(c.name, 1, c.mode);
  const std::string operation = c.mode == reading ? "openForReading" : "openForWriting";
  ASSERT_EQ(host.callsOf(operation).size(), 1U);
  EXPECT_EQ(host.callsOf(operation).front().path, c.hostPath);
  closeAllFiles();

  // Where Windows has no such device.
  host.redirectedPaths[c.hostPath] = (directory / "missing").string();
  EXPECT_EQ(raisedErrorNumber([&] { openLineFile(c.name, 1, c.mode); }), errors::DeviceUnavailable);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WindowsDevices,
    ::testing::Values(WindowsDeviceCase{"serial 1 read", "COM1:", reading, "//./COM1"},
                      WindowsDeviceCase{"serial 1 written", "com1:", writing, "//./COM1"},
                      WindowsDeviceCase{"serial 2", "COM2:", reading, "//./COM2"},
                      WindowsDeviceCase{"printer 1", "LPT1:", writing, "//./LPT1"},
                      WindowsDeviceCase{"printer 2", "LPT2:", writing, "//./LPT2"},
                      WindowsDeviceCase{"printer 3", "LPT3:", writing, "//./LPT3"}),
    DescriptionName{});

}  // namespace
}  // namespace kolvex::testing
