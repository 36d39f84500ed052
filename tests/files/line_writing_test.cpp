/*
 * Checks how lines written through the line-file functions reach the host file: the exact bytes,
 * the sizes of the host writes, and the moment old content disappears. Each test opens or writes
 * an output, then compares the host file's content or the calls recorded in the fixture's host
 * object. The write sizes rest on a 512-byte buffer that is emptied when another byte needs room
 * and at close, so tests of the final state close first, while others look at the file before the
 * close.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/run_error.h"
#include "files/line_files.h"
#include "line_file_fixture.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

using Lines = std::vector<std::string>;
using Sizes = std::vector<std::size_t>;

struct WrittenBytesCase {
  const char* description;
  Lines lines;
  std::string expected;
};

class WrittenBytes : public LineFileTest, public ::testing::WithParamInterface<WrittenBytesCase> {};

TEST_P(WrittenBytes, AreTheTextsEachFollowedByCrLf) {
  writeAllLines("OUT.$$$", GetParam().lines);
  EXPECT_EQ(hostFileContent("OUT.$$$"), GetParam().expected);
}

// The control-byte case gives lengths 4 and 6 explicitly because the text holds a NUL as its
// second byte, where a string built from the bare literal would stop.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, WrittenBytes,
    ::testing::Values(WrittenBytesCase{"no lines leave the file empty", {}, ""},
                      WrittenBytesCase{
                          "each line ends in CR LF", {"ONE", "", "TWO"}, "ONE\r\n\r\nTWO\r\n"},
                      WrittenBytesCase{"embedded CR and LF are kept", {"A\rB\nC"}, "A\rB\nC\r\n"},
                      WrittenBytesCase{"control bytes and Ctrl-Z pass unchanged, none is appended",
                                       {std::string("\x1a\x00\x07\xff", 4)},
                                       std::string("\x1a\x00\x07\xff\r\n", 6)},
                      WrittenBytesCase{"lines longer than the buffer",
                                       {std::string(1500, 'L'), "END"},
                                       std::string(1500, 'L') + "\r\nEND\r\n"}),
    DescriptionName{});

struct WriteOutCase {
  const char* description;
  Sizes lineLengths;
  Sizes expectedWrites;  // close included
  // Then one line given as pieces of these lengths, as a trimmed line is.
  Sizes lastLinePieces = {};
};

class WriteOutPattern : public LineFileTest, public ::testing::WithParamInterface<WriteOutCase> {};

TEST_P(WriteOutPattern, ReachesTheHostOnlyWhenTheBufferIsFull) {
  std::string expectedContent;
  openLineFile("OUT.$$$", 1, LineFileMode::Writing);
  char fill = 'a';
  for (const std::size_t length : GetParam().lineLengths) {
    // A new letter for each line or piece makes blocks that are swapped, lost or repeated show up
    // in the content comparison, which the sizes alone would miss.
    const std::string text(length, fill++);
    writeLine(1, text);
    expectedContent += text + "\r\n";
  }
  if (!GetParam().lastLinePieces.empty()) {
    std::vector<std::string> texts;
    for (const std::size_t length : GetParam().lastLinePieces) texts.emplace_back(length, fill++);
    // The views point into texts, so they are taken only after the last emplace_back; growth of
    // the vector could move the strings and leave the views dangling.
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    writeLine(1, LinePieces(pieces));
    for (const std::string& text : texts) expectedContent += text;
    expectedContent += "\r\n";
  }
  // The close sends what is still buffered, so both the size list and the content are complete
  // only after it.
  closeAllFiles();
  EXPECT_EQ(host.sizesOf("writeBytes"), GetParam().expectedWrites);
  EXPECT_EQ(hostFileContent("OUT.$$$"), expectedContent);
}

// Each line adds two bytes for CR LF. With {98, 2000}, the first line leaves 100 bytes buffered,
// the second fills the buffer with 412, its other 1588 go out directly, and the CR LF follows at
// close as 2. With {511}, the CR fills the buffer and the LF is left for a write of 1.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, WriteOutPattern,
    ::testing::Values(
        WriteOutCase{"short lines go out in 512-byte blocks", Sizes(10, 100), {512, 508}},
        WriteOutCase{"a full buffer waits for the next byte", {510}, {512}},
        WriteOutCase{"a remainder under 512 goes through the buffer", {1022}, {512, 512}},
        WriteOutCase{"a long remainder goes out in one write", {2000}, {512, 1488, 2}},
        WriteOutCase{"a long remainder after earlier lines", {98, 2000}, {512, 1588, 2}},
        WriteOutCase{"a long line of pieces leaves its remainder in one write",
                     {503},
                     {512, 2007, 2},
                     {12, 2, 2000}},
        WriteOutCase{"the line end alone starts a write-out", {511}, {512, 1}},
        WriteOutCase{"nothing written, nothing sent", {}, {}}),
    DescriptionName{});

using PendingTruncate = LineFileTest;

TEST_F(PendingTruncate, ExistingContentStaysUntilTheFirstWriteOut) {
  writeHostFile("OUT.$$$", "OLD CONTENT\r\n");
  openLineFile("OUT.$$$", 1, LineFileMode::Writing);
  writeLine(1, "NEW");
  EXPECT_EQ(hostFileContent("OUT.$$$"), "OLD CONTENT\r\n");
  writeLine(1, std::string(600, 'n'));
  // NEW and its CR LF take 5 bytes, so 507 of the 600 letters complete the first block; the other
  // 93 wait in the buffer until the close.
  EXPECT_EQ(hostFileContent("OUT.$$$"), "NEW\r\n" + std::string(507, 'n'));
  closeAllFiles();
  EXPECT_EQ(hostFileContent("OUT.$$$"), "NEW\r\n" + std::string(600, 'n') + "\r\n");
}

TEST_F(PendingTruncate, ComesBeforeTheFirstWriteAndOnlyOnce) {
  // The old 3000 bytes are more than the 2040 written, so without the truncate a tail of old
  // content would remain and the final size check would fail.
  writeHostFile("OUT.$$$", std::string(3000, 'o'));
  openLineFile("OUT.$$$", 1, LineFileMode::Writing);
  for (int line = 0; line < 20; ++line) writeLine(1, std::string(100, 'n'));
  closeAllFiles();
  std::vector<std::string> order;
  for (const HostCall& call : host.calls) {
    if (call.operation == "truncate" || call.operation == "writeBytes") {
      order.push_back(call.operation);
    }
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "truncate");
  EXPECT_EQ(host.callsOf("truncate").size(), 1U);
  EXPECT_EQ(hostFileContent("OUT.$$$").size(), 20U * 102U);
}

TEST_F(PendingTruncate, AnExistingOutputThatGetsNoLineEndsUpEmpty) {
  writeHostFile("OUT.$$$", "OLD CONTENT\r\n");
  // With no lines there is no write-out to set off the truncate, so the old content has to be
  // removed without one.
  writeAllLines("OUT.$$$", {});
  EXPECT_EQ(hostFileContent("OUT.$$$"), "");
}

TEST_F(PendingTruncate, AMissingOutputIsCreatedEmptyAtOpen) {
  openLineFile("new.$$$", 1, LineFileMode::Writing);
  EXPECT_EQ(hostFileContent("NEW.$$$"), "");
  // The lower-case name can be shown to be absent only where the host tells the two spellings
  // apart; elsewhere it would find NEW.$$$.
  if (hostNamesKeepCase()) {
    EXPECT_FALSE(std::filesystem::exists("new.$$$"));
  }
}

}  // namespace
}  // namespace kolvex::testing
