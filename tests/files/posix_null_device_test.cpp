// Character devices reached by an ordinary name: the null device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/run_error.h"
#include "files/line_files.h"
#include "line_file_fixture.h"

namespace kolvex::testing {
namespace {

constexpr auto writing = LineFileMode::Writing;

using CharacterDevices = LineFileTest;

TEST_F(CharacterDevices, GetEachLineAtTheEndOfItsCallWithoutCtrlZ) {
  openLineFile("\\dev\\null", 1, writing);
  // The literal is split because B is a hex digit and would otherwise be read as part of the \x1a
  // escape.
  writeLine(1,
            "A\x1a"
            "B");
  writeLine(1, "\x1a");
  // Taken before the close, so the two writes must come from the two calls and not from a final
  // flush.
  const std::vector<HostCall> writes = host.callsOf("writeBytes");
  ASSERT_EQ(writes.size(), 2U);
  EXPECT_EQ(writes[0].bytes, "AB\r\n");
  EXPECT_EQ(writes[1].bytes, "\r\n");
  closeAllFiles();
  EXPECT_TRUE(host.callsOf("truncate").empty());
}

TEST_F(CharacterDevices, OpenedByAnOrdinaryNameTakePartInTheAlreadyOpenTest) {
  openLineFile("/DEV/NULL", 1, writing);
  // The other spelling must be recognised as the same open device, even under a different file
  // number.
  EXPECT_EQ(raisedErrorNumber([] { openLineFile("/dev/null", 2, writing); }),
            errors::FileAlreadyOpen);
}

TEST_F(CharacterDevices, LongLinesStillGoOutInBufferSizedPieces) {
  openLineFile("/dev/null", 1, writing);
  writeLine(1, std::string(1100, 'x'));
  // The CR LF makes 1102 bytes: two full buffers and 78 left, sent without waiting for a close.
  EXPECT_EQ(host.sizesOf("writeBytes"), (std::vector<std::size_t>{512, 512, 78}));
}

}  // namespace
}  // namespace kolvex::testing
