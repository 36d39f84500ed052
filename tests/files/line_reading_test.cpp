/*
 * Checks how bytes from the host become lines: what ends a line, what ends the data, how long a
 * line may be and how many host reads it takes. Input arrives in blocks of 512 bytes, so many
 * cases place a terminator exactly at a block's edge. Most tests read a whole file through
 * readAllLines, which tests for the end before each line; the others call atEndOfFile and readLine
 * directly to watch the state between calls. A line is returned as a view, which points into the
 * caller's storage when the line crosses a block.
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
using namespace std::string_literals;

// The exact bytes of a file and the lines they must give. The content is a std::string because it
// may hold NUL bytes, and literals containing them need the s suffix or they would stop at the
// first one.
struct ReadingCase {
  const char* description;
  std::string content;
  Lines expected;
};

class ReadingRules : public LineFileTest, public ::testing::WithParamInterface<ReadingCase> {};

// readAllLines also checks the holdsLineBreaks flag against the text of the lines, so these cases
// cover it as well.
TEST_P(ReadingRules, DeliverTheLinesWithoutTheirTerminators) {
  writeHostFile("LIST.BBS", GetParam().content);
  EXPECT_EQ(readAllLines("LIST.BBS"), GetParam().expected);
}

// Fillers that put the next byte at a chosen place in the first 512-byte block. After 510 bytes a
// CR LF takes offsets 510 and 511, the last two; after 511 bytes the CR is the last byte and the
// LF the first of the next block.
const std::string block510(510, 'x');
const std::string block511(511, 'x');

// A CR directly after an LF is data: A LF CR B CR gives the one line A LF CR B. A NUL between the
// two breaks the pair, so that CR ends the line. NUL bytes are dropped from the text but still
// count as data for the end test, which is why a file of three NULs gives one empty line. In the
// case with Ctrl-Z at the start of a block, the B is a separate literal because it would otherwise
// be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, ReadingRules,
    ::testing::Values(
        ReadingCase{"an empty file is at its end at once", "", {}},
        ReadingCase{"CR LF ends lines", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
        ReadingCase{"a last line without terminator", "ONE\r\nTWO", {"ONE", "TWO"}},
        ReadingCase{"a lone CR ends a line", "ONE\rTWO\r", {"ONE", "TWO"}},
        ReadingCase{"CR CR LF is a line and an empty line", "ONE\r\r\n", {"ONE", ""}},
        ReadingCase{"LF alone is data", "ONE\nTWO\n", {"ONE\nTWO\n"}},
        ReadingCase{"LF CR stays in the line", "A\n\rB\rC", {"A\n\rB", "C"}},
        ReadingCase{"LF LF CR keeps the CR after the second LF", "A\n\n\rB\r", {"A\n\n\rB"}},
        ReadingCase{"LF then CR LF: the CR is data, the LF too", "A\n\r\nB\r", {"A\n\r\nB"}},
        ReadingCase{"a CR after LF NUL ends the line", "A\n\0\rB"s, {"A\n", "B"}},
        ReadingCase{"Ctrl-Z ends the data", "ONE\r\nTWO\x1aTHREE\r\nFOUR", {"ONE", "TWO"}},
        ReadingCase{"Ctrl-Z first: no line at all", "\x1aONE\r\n", {}},
        ReadingCase{"Ctrl-Z right after a CR", "ONE\r\x1a\r\n", {"ONE"}},
        ReadingCase{"Ctrl-Z right after an LF", "ONE\n\x1a\r\n", {"ONE\n"}},
        ReadingCase{"NUL bytes vanish", "O\0N\0E\r\n\0"s, {"ONE", ""}},
        ReadingCase{"only NUL bytes give one empty line", "\0\0\0"s, {""}},
        ReadingCase{"CR LF as a buffer's last two bytes", block510 + "\r\nB", {block510, "B"}},
        ReadingCase{"CR LF split across two buffers", block511 + "\r\nB", {block511, "B"}},
        ReadingCase{
            "a lone CR as a buffer's second last byte", block510 + "\rB\r\n", {block510, "B"}},
        ReadingCase{"CR at a buffer end, other byte after", block511 + "\rB", {block511, "B"}},
        ReadingCase{"LF CR split across two buffers", block511 + "\n\rB\r", {block511 + "\n\rB"}},
        ReadingCase{
            "Ctrl-Z as the first byte of a buffer", block511 + "A\x1a" + "B", {block511 + "A"}},
        ReadingCase{"a 300-character line is whole",
                    std::string(300, 'y') + "\r\n",
                    {std::string(300, 'y')}}),
    DescriptionName{});

// File content on either side of the length limit, with the error number that reading it must
// give.
struct LengthCase {
  const char* description;
  std::string content;
  int expectedError;  // -1: read without error
};

class LineLengthLimit : public LineFileTest, public ::testing::WithParamInterface<LengthCase> {};

// The limit applies to the characters delivered, not to the bytes in the file.
TEST_P(LineLengthLimit, AllowsAtMost32766Characters) {
  writeHostFile("LONG.BBS", GetParam().content);
  std::vector<std::string> lines;
  // An error leaves lines empty, so the size is checked only after a success. The file is then
  // still open, as readAllLines closes it only after the last line, and TearDown closes it.
  const int error = raisedErrorNumber([&] { lines = readAllLines("LONG.BBS"); });
  EXPECT_EQ(error, GetParam().expectedError) << GetParam().description;
  if (error == -1) {
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].size(), longestLine);
  }
}

// 32,766 LF bytes and an x make 32,767 characters, one too many, because an LF does not end a
// line. The last case has 40 NUL bytes more than the limit and still passes, since they are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, LineLengthLimit,
    ::testing::Values(LengthCase{"32,766 characters", std::string(32766, 'a') + "\r\n", -1},
                      LengthCase{"32,767 characters", std::string(32767, 'a') + "\r\n",
                                 errors::IllegalFunctionCall},
                      LengthCase{"LF-only lines make one line", std::string(32766, '\n') + "x",
                                 errors::IllegalFunctionCall},
                      LengthCase{"NUL bytes and text after Ctrl-Z do not count",
                                 std::string(32766, 'a') + std::string(40, '\0') + "\x1a" + "more",
                                 -1}),
    DescriptionName{});

using EndOfData = LineFileTest;

// The end is reported as soon as the last line is read, and a further readLine raises an error
// instead of returning an empty line.
TEST_F(EndOfData, ReadingPastTheEndIsRefused) {
  writeHostFile("LIST.BBS", "ONLY\r\n");
  openLineFile("LIST.BBS", 1, LineFileMode::Reading);
  std::string line;
  EXPECT_EQ(readLine(1, line).text, "ONLY");
  EXPECT_EQ(atEndOfFile(1), -1);
  EXPECT_EQ(raisedErrorNumber([&] { readLine(1, line); }), errors::InputPastEndOfFile);
}

// Ctrl-Z leaves TWO unread in the file, so a reader that forgot it had reached the end could go on
// and deliver it. The unchanged number of host reads shows that the end is remembered.
TEST_F(EndOfData, OnceSetAsksTheHostNoMore) {
  writeHostFile("LIST.BBS", "ONE\x1aTWO");
  openLineFile("LIST.BBS", 1, LineFileMode::Reading);
  std::string line;
  readLine(1, line);
  const auto readsSoFar = host.callsOf("readBytes").size();
  EXPECT_EQ(atEndOfFile(1), -1);
  EXPECT_EQ(atEndOfFile(1), -1);
  EXPECT_EQ(raisedErrorNumber([&] { readLine(1, line); }), errors::InputPastEndOfFile);
  EXPECT_EQ(host.callsOf("readBytes").size(), readsSoFar);
}

// Testing for the end has to look at the next byte. Doing so twice must not lose the A, or the
// line would come back shortened.
TEST_F(EndOfData, TheEndTestPutsTheByteBack) {
  writeHostFile("LIST.BBS", "AB");
  openLineFile("LIST.BBS", 1, LineFileMode::Reading);
  EXPECT_EQ(atEndOfFile(1), 0);
  EXPECT_EQ(atEndOfFile(1), 0);
  std::string line;
  EXPECT_EQ(readLine(1, line).text, "AB");
}

using ReadTransfers = LineFileTest;

TEST_F(ReadTransfers, OneHostReadPer512BytesAndNonePerLine) {
  std::string content;
  while (content.size() < 2000) content += "FILE.ZIP  a short description\r\n";
  // The text line has 31 bytes, so 65 of them make 2015 bytes: three full blocks and one of 479.
  // With the read that finds the end, that is (2015 + 511) / 512 + 1 = 5 reads.
  writeHostFile("LIST.BBS", content);
  const Lines lines = readAllLines("LIST.BBS");
  // Makes the test meaningful: with more than 50 lines, one host read per line would far exceed
  // the expected count.
  EXPECT_GT(lines.size(), 50U);
  const std::vector<std::size_t> reads = host.sizesOf("readBytes");
  // Full blocks, then the short last block, then the read that finds the end.
  EXPECT_EQ(reads, std::vector<std::size_t>((content.size() + 511) / 512 + 1, 512));
}

// The c's fill offsets 14 to 513 and cross the edge at 512; the b's fill 768 to 1067 and cross the
// one at 1024. The views are compared before the next readLine, which may reuse the memory they
// point to.
TEST_F(ReadTransfers, OnlyLinesNotWholeInTheBufferGoIntoTheCallersStorage) {
  // 500 c's run from the first block into the second, 300 b's from the
  // second into the third; the d's and the LF line lie whole in a block.
  writeHostFile("LIST.BBS", std::string(5, 'a') + "\r\nSHORT\r\n" + std::string(500, 'c') + "\r\n" +
                                std::string(250, 'd') + "\r\n" + std::string(300, 'b') +
                                "\r\nX\nY\r\nLAST\r\n");
  openLineFile("LIST.BBS", 1, LineFileMode::Reading);
  std::string storage;
  EXPECT_EQ(readLine(1, storage).text, "aaaaa");
  EXPECT_EQ(readLine(1, storage).text, "SHORT");
  // Both lines lay whole in the first block, so nothing was copied into storage.
  EXPECT_TRUE(storage.empty());
  const LineText acrossFirst = readLine(1, storage);
  EXPECT_EQ(acrossFirst.text, std::string(500, 'c'));
  EXPECT_EQ(acrossFirst.text.data(), storage.data());
  // The 300 b's fit into the room made for the 500 c's, so the string need not allocate again and
  // its address must stay the same.
  const char* const place = storage.data();
  EXPECT_EQ(readLine(1, storage).text, std::string(250, 'd'));
  const LineText acrossSecond = readLine(1, storage);
  EXPECT_EQ(acrossSecond.text, std::string(300, 'b'));
  EXPECT_EQ(storage.data(), place);
  const LineText withLineFeed = readLine(1, storage);
  EXPECT_EQ(withLineFeed.text, "X\nY");
  EXPECT_TRUE(withLineFeed.holdsLineBreaks);
  EXPECT_EQ(storage.data(), place);
  // A marker that would be overwritten if reading a line that is whole in the buffer wrote to
  // storage after all.
  storage = "untouched";
  const LineText last = readLine(1, storage);
  EXPECT_EQ(last.text, "LAST");
  EXPECT_FALSE(last.holdsLineBreaks);
  EXPECT_EQ(storage, "untouched");
}

}  // namespace
}  // namespace kolvex::testing
