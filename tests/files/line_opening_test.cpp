/*
 * Checks the rules for opening line files: which file numbers are accepted, when one file may be
 * open twice, which error a bad name or path raises, and what the host is asked to do. A refused
 * opening must leave nothing behind, so the tests look at nextFreeFileNumber, the count of open
 * handles or the state of the first file afterwards. Expected errors are compared as numbers, with
 * -1 for none. The open files are state shared by the calls under test; the fixture's TearDown
 * closes what a test leaves open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "errors/run_error.h"
#include "files/line_files.h"
#include "line_file_fixture.h"
#include "support/open_handles.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

// One opening that must be refused, with the error that shows whether the name or the number was
// checked first.
struct NumberCase {
  const char* description;
  const char* name;
  FileNumber number;
  int expectedError;
};

class NumberRules : public LineFileTest, public ::testing::WithParamInterface<NumberCase> {};

// LIST.BBS exists, so for the cases that name it the number alone can be the reason for the
// refusal.
TEST_P(NumberRules, RefuseNumbersOutside1To255) {
  writeHostFile("LIST.BBS", "LINE\r\n");
  const NumberCase& c = GetParam();
  EXPECT_EQ(raisedErrorNumber([&] { openLineFile(c.name, c.number, LineFileMode::Reading); }),
            c.expectedError);
  // Number 1 is still free, so the refused opening has not taken a place.
  EXPECT_EQ(nextFreeFileNumber(), 1);
}

// The two A+B cases pin the order of the checks. With 256 the number's error is raised although
// the name is bad as well; with 0 the name's error comes first. Changing the order in openLineFile
// would swap these results.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, NumberRules,
    ::testing::Values(NumberCase{"zero", "LIST.BBS", 0, errors::BadFileNameOrNumber},
                      NumberCase{"256", "LIST.BBS", 256, errors::BadFileNameOrNumber},
                      NumberCase{"negative", "LIST.BBS", -1, errors::BadFileNameOrNumber},
                      NumberCase{"above 255 is refused before the name is looked at", "A+B", 256,
                                 errors::BadFileNameOrNumber},
                      NumberCase{"zero is refused only after the name", "A+B", 0,
                                 errors::BadFileName}),
    DescriptionName{});

using FileNumbers = LineFileTest;

// File 3 is open throughout, so the refusals depend on the number asked for and not on there being
// no open file. The numbers cover zero, a valid but unused one, one past the top and a negative
// one.
TEST_F(FileNumbers, OpenOperationsRefuseNumbersThatAreNotOpen) {
  writeHostFile("LIST.BBS", "LINE\r\n");
  openLineFile("LIST.BBS", 3, LineFileMode::Reading);
  std::string line;
  for (const FileNumber number : {FileNumber{0}, FileNumber{1}, FileNumber{256}, FileNumber{-5}}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(raisedErrorNumber([&] { atEndOfFile(number); }), errors::BadFileNameOrNumber);
    EXPECT_EQ(raisedErrorNumber([&] { readLine(number, line); }), errors::BadFileNameOrNumber);
    EXPECT_EQ(raisedErrorNumber([&] { writeLine(number, "X"); }), errors::BadFileNameOrNumber);
  }
}

// The two names differ, so the clash lies in the number alone. It raises the same error as opening
// one file twice in conflicting modes.
TEST_F(FileNumbers, ANumberInUseIsRefused) {
  writeHostFile("ONE.BBS", "");
  writeHostFile("TWO.BBS", "");
  openLineFile("ONE.BBS", 1, LineFileMode::Reading);
  EXPECT_EQ(raisedErrorNumber([] { openLineFile("TWO.BBS", 1, LineFileMode::Reading); }),
            errors::FileAlreadyOpen);
}

// One file can fill all 255 numbers because readers may share it.
TEST_F(FileNumbers, TheLowestFreeNumberIsNextUpTo256) {
  writeHostFile("LIST.BBS", "");
  EXPECT_EQ(nextFreeFileNumber(), 1);
  for (FileNumber number = 1; number <= 255; ++number) {
    openLineFile("LIST.BBS", number, LineFileMode::Reading);
  }
  // With every number taken the answer is 256 and no error. The caller meets the failure only when
  // it tries to open that number.
  EXPECT_EQ(nextFreeFileNumber(), 256);
  EXPECT_EQ(raisedErrorNumber([] { openLineFile("LIST.BBS", 256, LineFileMode::Reading); }),
            errors::BadFileNameOrNumber);
  closeAllFiles();
  openLineFile("LIST.BBS", 1, LineFileMode::Reading);
  // Leaves a gap at 2, so a result of 2 shows that the lowest free number is given, not the one
  // after the highest in use.
  openLineFile("LIST.BBS", 3, LineFileMode::Reading);
  EXPECT_EQ(nextFreeFileNumber(), 2);
  closeAllFiles();
  EXPECT_EQ(nextFreeFileNumber(), 1);
  // The test opens 255 readers and then two more; equal counts show that closeAllFiles gave every
  // handle back.
  EXPECT_EQ(host.callsOf("openForReading").size(), host.callsOf("closeHandle").size());
}

// The errors are not symmetrical. Writing to an input and testing an output for its end raise
// BadFileMode, but reading from an output raises InputPastEndOfFile.
TEST_F(FileNumbers, EachOperationKeepsToItsDirection) {
  writeHostFile("LIST.BBS", "LINE\r\n");
  openLineFile("LIST.BBS", 1, LineFileMode::Reading);
  openLineFile("OUT.$$$", 2, LineFileMode::Writing);
  std::string line;
  EXPECT_EQ(raisedErrorNumber([] { writeLine(1, "X"); }), errors::BadFileMode);
  EXPECT_EQ(raisedErrorNumber([] { atEndOfFile(2); }), errors::BadFileMode);
  EXPECT_EQ(raisedErrorNumber([&] { readLine(2, line); }), errors::InputPastEndOfFile);
}

// Two openings in a row, under numbers 1 and 2; expectedError belongs to the second, as the first
// must succeed.
struct AlreadyOpenCase {
  const char* description;
  const char* firstName;
  LineFileMode firstMode;
  const char* secondName;
  LineFileMode secondMode;
  int expectedError;
};

class AlreadyOpen : public LineFileTest, public ::testing::WithParamInterface<AlreadyOpenCase> {};

// Both files exist beforehand, so a missing file cannot be what refuses the second opening.
TEST_P(AlreadyOpen, ComparesNormalisedNames) {
  writeHostFile("FILES.BBS", "LINE\r\n");
  writeHostFile("FILES.$$$", "LINE\r\n");
  const AlreadyOpenCase& c = GetParam();
  openLineFile(c.firstName, 1, c.firstMode);
  EXPECT_EQ(raisedErrorNumber([&] { openLineFile(c.secondName, 2, c.secondMode); }),
            c.expectedError);
  // The first file is not disturbed by the refusal.
  EXPECT_EQ(nextFreeFileNumber(), c.expectedError == -1 ? 3 : 2);
  // FILES.BBS and FILES.$$$ hold a line, so 0, not at the end, shows that the reader still has its
  // data and that a refused writer did not empty the file first.
  if (c.firstMode == LineFileMode::Reading) {
    EXPECT_EQ(atEndOfFile(1), 0);
  }
}

constexpr auto reading = LineFileMode::Reading;
constexpr auto writing = LineFileMode::Writing;

// Of the pairs that name one file, only two readers are allowed. The spellings files.bbs and
// ./FILES.BBS count as one file, so the comparison must come after normalisation.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, AlreadyOpen,
    ::testing::Values(
        AlreadyOpenCase{"two readers", "FILES.BBS", reading, "FILES.BBS", reading, -1},
        AlreadyOpenCase{"writer after reader", "FILES.BBS", reading, "FILES.BBS", writing,
                        errors::FileAlreadyOpen},
        AlreadyOpenCase{"reader after writer", "FILES.BBS", writing, "FILES.BBS", reading,
                        errors::FileAlreadyOpen},
        AlreadyOpenCase{"two writers", "OUT.$$$", writing, "OUT.$$$", writing,
                        errors::FileAlreadyOpen},
        AlreadyOpenCase{"an input whose output name is itself", "FILES.$$$", reading, "FILES.$$$",
                        writing, errors::FileAlreadyOpen},
        AlreadyOpenCase{"lower case names the same file", "files.bbs", reading, "./FILES.BBS",
                        writing, errors::FileAlreadyOpen},
        AlreadyOpenCase{"different files", "FILES.BBS", reading, "FILES.$$$", writing, -1}),
    DescriptionName{});

// One opening that must fail, given by its name, its mode and the error it raises.
struct OpeningCase {
  const char* description;
  const char* name;
  LineFileMode mode;
  int expectedError;
};

class OpeningRefusals : public LineFileTest, public ::testing::WithParamInterface<OpeningCase> {};

// The same refusal is provoked twice, and only the second is measured. The handle count is taken
// between the two, so a handle leaked by the second attempt makes the final count larger.
TEST_P(OpeningRefusals, LeaveNothingOpen) {
  std::filesystem::create_directory("area");
  writeHostFile("area/plain.txt", "LINE\r\n");
  const OpeningCase& c = GetParam();
  // The host may keep handles it opens on the first use of a call (Wine
  // does); a refusal that leaks leaks again on the second try.
  EXPECT_EQ(raisedErrorNumber([&] { openLineFile(c.name, 1, c.mode); }), c.expectedError);
  const std::size_t handlesBefore = openHandleCount();
  EXPECT_EQ(raisedErrorNumber([&] { openLineFile(c.name, 1, c.mode); }), c.expectedError);
  EXPECT_EQ(nextFreeFileNumber(), 1);
  EXPECT_EQ(openHandleCount(), handlesBefore);
}

// The error tells how far the lookup came: a missing last component is FileNotFound, while a
// missing directory, a file in a directory's place or an empty component inside the path is
// PathNotFound. A directory opened as a file, or a name ending in a separator, is
// PathFileAccessError.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, OpeningRefusals,
    ::testing::Values(
        OpeningCase{"missing input", "AREA\\MISSING.BBS", reading, errors::FileNotFound},
        OpeningCase{"missing directory when reading", "NOAREA\\FILES.BBS", reading,
                    errors::PathNotFound},
        OpeningCase{"missing directory when writing", "NOAREA\\FILES.$$$", writing,
                    errors::PathNotFound},
        OpeningCase{"a file used as a directory", "AREA\\PLAIN.TXT\\FILES.BBS", reading,
                    errors::PathNotFound},
        OpeningCase{"an empty component inside the path", "AREA\\\\PLAIN.TXT", reading,
                    errors::PathNotFound},
        OpeningCase{"a directory read as a file", "AREA", reading, errors::PathFileAccessError},
        OpeningCase{"a directory written as a file", "AREA", writing, errors::PathFileAccessError},
        OpeningCase{"a name ending in a separator", "AREA\\", reading, errors::PathFileAccessError},
        OpeningCase{"an empty name", "", reading, errors::BadFileNameOrNumber},
        OpeningCase{"a drive that does not exist", "B:FILES.BBS", reading,
                    errors::DeviceUnavailable}),
    DescriptionName{});

using OpeningForWriting = LineFileTest;

// The existing directory is found by its 8.3 form and keeps its lower-case name, while the new
// file gets the upper-case normalised one.
TEST_F(OpeningForWriting, CreatesAMissingFileWithItsNormalisedName) {
  std::filesystem::create_directory("accounting");
  openLineFile("Accounting\\files.$$$", 1, LineFileMode::Writing);
  EXPECT_TRUE(std::filesystem::exists("accounting/FILES.$$$"));
  // The new handle is closed at once and the file opened again.
  std::vector<std::string> operations;
  // Copied before anything is written, because the transfers and the final close would add calls
  // behind the three that are compared.
  for (const HostCall& call : host.calls) operations.push_back(call.operation);
  // Starting at createFile leaves out the host calls made before it while the name was looked up.
  // From there on the sequence must match to its end.
  const auto created = std::find(operations.begin(), operations.end(), "createFile");
  ASSERT_NE(created, operations.end());
  EXPECT_EQ(std::vector<std::string>(created, operations.end()),
            (std::vector<std::string>{"createFile", "closeHandle", "openForWriting"}));
  // Shows that the handle opened last, and not the one already closed, is the one written to.
  writeLine(1, "X");
  closeAllFiles();
  EXPECT_EQ(hostFileContent("accounting/FILES.$$$"), "X\r\n");
}

// The fixture writes the input through a standard stream, outside the recording host, so the calls
// counted here come from reading alone.
TEST_F(OpeningForWriting, InputIsOnlyEverOpenedForReading) {
  writeHostFile("FILES.BBS", "LINE\r\n");
  EXPECT_EQ(readAllLines("FILES.BBS"), std::vector<std::string>{"LINE"});
  EXPECT_TRUE(host.callsOf("openForWriting").empty());
  EXPECT_TRUE(host.callsOf("createFile").empty());
  EXPECT_TRUE(host.callsOf("truncate").empty());
}

}  // namespace
}  // namespace kolvex::testing
