/*
 * Checks how line files treat names that stand for devices, and host files that turn out to be
 * character devices. Refused directions must fail before the host is asked to open anything, while
 * screen, console and keyboard work on the standard handles and leave them open. The fixture's
 * host records its calls, so the tests can check the number and size of reads as well as the
 * lines. The last test also counts those calls from inside the device-wait hook.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "files/line_files.h"
#include "line_file_fixture.h"
#include "support/standard_handle_pipe.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

constexpr auto reading = LineFileMode::Reading;
constexpr auto writing = LineFileMode::Writing;

struct DirectionCase {
  const char* description;
  const char* name;
  LineFileMode mode;
  int expectedError;
};

class DeviceDirections : public LineFileTest,
                         public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DeviceDirections, AreRefusedWhereTheDeviceDoesNotServe) {
  const DirectionCase& c = GetParam();
  EXPECT_EQ(raisedErrorNumber([&] { openLineFile(c.name, 1, c.mode); }), c.expectedError);
  // A refused opening must not use up its number, so 1 is still the next free one.
  EXPECT_EQ(nextFreeFileNumber(), 1);
  EXPECT_TRUE(host.callsOf("openForReading").empty());
  EXPECT_TRUE(host.callsOf("openForWriting").empty());
}

// PIPE: gives the same error in both directions, unlike the other devices, whose error concerns
// the direction. The lower-case lpt3: shows that case does not matter in device names.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceDirections,
    ::testing::Values(DirectionCase{"keyboard written", "KYBD:", writing, errors::BadFileMode},
                      DirectionCase{"screen read", "SCRN:", reading, errors::BadFileMode},
                      DirectionCase{"console read", "CONS:", reading, errors::BadFileMode},
                      DirectionCase{"printer 1 read", "LPT1:", reading, errors::BadFileMode},
                      DirectionCase{"printer 3 read", "lpt3:", reading, errors::BadFileMode},
                      DirectionCase{"pipe read", "PIPE:", reading, errors::FeatureRemoved},
                      DirectionCase{"pipe written", "PIPE:", writing, errors::FeatureRemoved}),
    DescriptionName{});

TEST_F(LineFileTest, DeviceNamesHaveTheirNumbersCheckedFirst) {
  writeHostFile("LIST.BBS", "");
  openLineFile("LIST.BBS", 1, reading);
  EXPECT_EQ(raisedErrorNumber([] { openLineFile("PIPE:", 0, reading); }),
            errors::BadFileNameOrNumber);
  EXPECT_EQ(raisedErrorNumber([] { openLineFile("PIPE:", 1, reading); }), errors::FileAlreadyOpen);
}

using StandardDevices = LineFileTest;

TEST_F(StandardDevices, ScreenAndConsoleWriteStandardOutputLineByLine) {
  std::vector<std::string> handedOver;
  bool stillOpen = false;
  {
    const StandardHandlePipe output(StandardStream::Output);
    openLineFile("SCRN:", 1, writing);
    openLineFile("cons:", 2, writing);
    // The Ctrl-Z at the end is not expected in the output, which is FIRST and a line end only.
    writeLine(1, "FIRST\x1a");
    // Drained after each line and before the files are closed, so a line held back in a buffer
    // would show up as missing.
    handedOver.push_back(output.drain());
    writeLine(2, "SECOND");
    handedOver.push_back(output.drain());
    closeAllFiles();
    // Asked after closeAllFiles: closing a line file on a standard device must not close the
    // process's own handle.
    stillOpen = output.standardHandleIsOpen();
  }
  EXPECT_EQ(handedOver, (std::vector<std::string>{"FIRST\r\n", "SECOND\r\n"}));
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(host.callsOf("truncate").empty());
}

TEST_F(StandardDevices, KeyboardReadsStandardInputAByteAtATime) {
  std::vector<std::string> lines;
  bool stillOpen = false;
  {
    StandardHandlePipe input(StandardStream::Input);
    // The literal is split after \x1a because a hexadecimal escape takes every hex digit that
    // follows, and C is one. The D without a line end must still come back as a line.
    input.feed(
        "AB\x1a"
        "C\r\nD");
    lines = readAllLines("KYBD:");
    stillOpen = input.standardHandleIsOpen();
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"AB\x1a"
                                             "C",
                                             "D"}));
  EXPECT_TRUE(stillOpen);
  for (const std::size_t size : host.sizesOf("readBytes")) EXPECT_EQ(size, 1U);
}

TEST_F(StandardDevices, DeviceNamesTakeNoPartInTheAlreadyOpenTest) {
  const StandardHandlePipe output(StandardStream::Output);
  const int error = raisedErrorNumber([] {
    openLineFile("SCRN:", 1, writing);
    openLineFile("SCRN:", 2, writing);
  });
  closeAllFiles();
  // No error number is expected, so -1 stands for two openings that both succeeded.
  EXPECT_EQ(error, -1);
}

using CharacterDevices = LineFileTest;

TEST_F(CharacterDevices, AreReadAByteAtATimeWithCtrlZAsData) {
  writeHostFile("STREAM", "ONE\x1aTWO\r\nTHREE");
  // From here the recording host presents its handles as streams, so the plain file STREAM is read
  // like a character device.
  host.handlesAreStreams = true;
  EXPECT_EQ(readAllLines("STREAM"), (std::vector<std::string>{"ONE\x1aTWO", "THREE"}));
  const std::vector<std::size_t> reads = host.sizesOf("readBytes");
  EXPECT_EQ(reads, std::vector<std::size_t>(reads.size(), 1));
  // The content is 14 bytes long, 3 + 1 + 3 + 2 + 5, and the end is only learnt from a further
  // read.
  EXPECT_GT(reads.size(), 14U);
}

// What a read from a device has seen of the recorded host calls when the
// device-wait hook runs.
const RecordingFileSystem* hookedHost = nullptr;
std::vector<std::size_t> readsSeenByHook;
// A plain function without captures, so what it needs lives at namespace scope. hookedHost must be
// set before the hook is installed, as it is used here unchecked.
void noteDeviceWait() {
  readsSeenByHook.push_back(hookedHost->callsOf("readBytes").size());
}

// The start-up flushes the screen's buffered output through the hook: a
// device read may wait for the user, a disk read never does.
TEST_F(CharacterDevices, RunTheDeviceWaitHookBeforeEachReadAndDiskFilesDoNot) {
  hookedHost = &host;
  readsSeenByHook.clear();
  setDeviceWaitHook(noteDeviceWait);
  writeHostFile("LIST", "ONE\r\nTWO\r\n");
  readAllLines("LIST");
  const std::vector<std::size_t> seenForDisk = readsSeenByHook;
  writeHostFile("STREAM", "ONE\r\nTWO\r\n");
  host.handlesAreStreams = true;
  // The host's record still holds the reads of the disk file, so the stream's reads are counted
  // from here.
  const std::size_t readsBefore = host.callsOf("readBytes").size();
  readsSeenByHook.clear();
  readAllLines("STREAM");
  // Taken out before the checks, so that no later test runs a hook whose hookedHost points to a
  // fixture that is gone.
  setDeviceWaitHook(nullptr);

  EXPECT_TRUE(seenForDisk.empty());
  const std::size_t streamReads = host.callsOf("readBytes").size() - readsBefore;
  ASSERT_GT(streamReads, 8U);
  std::vector<std::size_t> everyRead(streamReads);
  // The hook has to see the count before its own read. If the disk file took 2 reads, the expected
  // values are 2, 3, 4 and so on; a hook run after the read would begin with 3.
  std::iota(everyRead.begin(), everyRead.end(), readsBefore);
  EXPECT_EQ(readsSeenByHook, everyRead);
}

}  // namespace
}  // namespace kolvex::testing
