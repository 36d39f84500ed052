/*
 * Feeds names to normaliseFileName and checks the DOS path, the device or the run error that comes
 * out. The tests run on the line-file fixture, whose host object lets them choose the working
 * directory or make its lookup fail. The tables go by outcome: disk paths and their refusals,
 * characters refused wherever they stand, devices, and the host's working directory turned into
 * DOS names. Where a row may be refused, the result lives outside the checked call, so a refusal
 * leaves it empty and the same assertions serve both outcomes.
 */
#include "files/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/run_error.h"
#include "line_file_fixture.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

using namespace std::string_literals;

struct NameCase {
  const char* description;
  std::string name;
  std::string expected;  // the normalised name; empty when refused
  // -1 stands for no run error, so a row that names no error demands that the call succeeds.
  int expectedError = -1;
};

class Normalisation : public LineFileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Normalisation, GivesTheFullUpperCaseDrivePath) {
  // The fixture's real directory has a random name; this fixed one makes completed paths
  // predictable, /work/main becoming C:\WORK\MAIN.
  host.workingDirectory = "/work/main";
  const NameCase& c = GetParam();
  NormalisedName normalised;
  // When the call raises, the assignment never happens and normalised keeps its default state, no
  // device and an empty name, which is what a refused row expects below.
  EXPECT_EQ(raisedErrorNumber([&] { normalised = normaliseFileName(c.name); }), c.expectedError);
  EXPECT_FALSE(normalised.device.has_value());
  EXPECT_EQ(normalised.fullName, c.expected);
}

const std::string component14Times = [] {
  std::string path;
  for (int count = 0; count < 14; ++count) path += "\\ABCDEFGH";
  return path;
}();

// Without a dot, the characters from the ninth on become the extension, so accounting gives
// ACCOUNTI.NG. With a dot, a long extension is cut, readme.text giving README.TEX, but a ninth
// character before the dot is refused, as in abcdefghi.txt. Wildcards are refused in the last
// component, even among characters the cut would drop, yet they stay in a directory. A dot dot
// that would climb above the root is an error and is not ignored.
INSTANTIATE_TEST_SUITE_P(
    FileNames, Normalisation,
    ::testing::Values(
        NameCase{"empty", "", "", errors::BadFileNameOrNumber},
        NameCase{"relative", "files.bbs", "C:\\WORK\\MAIN\\FILES.BBS"},
        NameCase{"relative on drive C", "c:files.bbs", "C:\\WORK\\MAIN\\FILES.BBS"},
        NameCase{"absolute", "c:\\bbs\\files.bbs", "C:\\BBS\\FILES.BBS"},
        NameCase{"absolute without drive", "\\bbs\\files.bbs", "C:\\BBS\\FILES.BBS"},
        NameCase{"separators stay as given", "/bbs\\area/files.bbs", "C:/BBS\\AREA/FILES.BBS"},
        NameCase{"another drive", "D:FILES.BBS", "", errors::DeviceUnavailable},
        NameCase{"another drive in lower case", "a:\\files.bbs", "", errors::DeviceUnavailable},
        NameCase{"drive alone", "C:", "C:\\WORK\\MAIN\\"},
        NameCase{"dot components vanish", ".\\area\\.\\files.bbs",
                 "C:\\WORK\\MAIN\\AREA\\FILES.BBS"},
        NameCase{"dot dot removes the component before", "..\\files.bbs", "C:\\WORK\\FILES.BBS"},
        NameCase{"dot dot inside the name", "area\\..\\files.bbs", "C:\\WORK\\MAIN\\FILES.BBS"},
        NameCase{"dot dot at the root", "\\..\\files.bbs", "", errors::BadFileName},
        NameCase{"dot dot past the root", "\\bbs\\..\\..\\files.bbs", "", errors::BadFileName},
        NameCase{"ends in dot", "area\\.", "C:\\WORK\\MAIN\\AREA\\"},
        NameCase{"ends in dot dot", "area\\..", "C:\\WORK\\MAIN\\"},
        NameCase{"dot alone", ".", "C:\\WORK\\MAIN\\"},
        NameCase{"a leading dot", ".profile", "", errors::BadFileName},
        NameCase{"three dots", "area\\...\\files.bbs", "", errors::BadFileName},
        NameCase{"a ten-letter directory", "accounting\\files.bbs",
                 "C:\\WORK\\MAIN\\ACCOUNTI.NG\\FILES.BBS"},
        NameCase{"long name and extension", "abcdefghijklmnop", "C:\\WORK\\MAIN\\ABCDEFGH.IJK"},
        NameCase{"extension cut to three", "readme.text", "C:\\WORK\\MAIN\\README.TEX"},
        NameCase{"eight and three", "abcdefgh.txt", "C:\\WORK\\MAIN\\ABCDEFGH.TXT"},
        NameCase{"nine letters then a dot", "abcdefghi.txt", "", errors::BadFileName},
        NameCase{"two dots", "files.bbs.old", "", errors::BadFileName},
        NameCase{"a trailing dot is kept", "readme.", "C:\\WORK\\MAIN\\README."},
        NameCase{"blanks and high bytes are copied", "my file\xe9", "C:\\WORK\\MAIN\\MY FILE\xe9"},
        NameCase{"only ASCII letters change case", "\xe4rger", "C:\\WORK\\MAIN\\\xe4RGER"},
        NameCase{"star in the last component", "*.bbs", "", errors::BadFileName},
        NameCase{"question mark in the last component", "files.b?s", "", errors::BadFileName},
        NameCase{"wildcard among dropped characters", "files.bbs*", "", errors::BadFileName},
        NameCase{"wildcard in a directory", "are*\\files.bbs", "C:\\WORK\\MAIN\\ARE*\\FILES.BBS"},
        NameCase{"128 characters", "C:" + component14Times, "C:" + component14Times},
        NameCase{"129 characters", "C:" + component14Times + "\\", "", errors::BadFileName},
        NameCase{"too long after the current directory", component14Times.substr(1), "",
                 errors::BadFileName},
        NameCase{"colon not in fifth place", "AB:C", "", errors::BadFileName},
        NameCase{"unknown device", "LPT4:", "", errors::BadFileName},
        NameCase{"device name without colon", "CONS", "C:\\WORK\\MAIN\\CONS"},
        NameCase{"device name as a file name", "CONSOLE.TXT", "C:\\WORK\\MAIN\\CONSOLE.TXT"}),
    DescriptionName{});

class InvalidCharacters : public LineFileTest, public ::testing::WithParamInterface<char> {};

TEST_P(InvalidCharacters, AreRefusedAnywhereInTheName) {
  host.workingDirectory = "/work/main";
  const char bad = GetParam();
  // The character stands in turn inside a base name, at the end of a directory, after a full
  // extension, where the cut to three would drop it, and at the very end. The colon lands in
  // third, fourth, tenth and third place, never in second or fifth, where it would mark a drive or
  // a device. The strings are std::string from the start, so '\0' is appended as a real character
  // and does not end the name.
  for (const std::string& name :
       {"ab"s + bad + "c.txt", "dir"s + bad + "\\b.txt", "files.bbs"s + bad, "\\x"s + bad}) {
    // The message gives the character's code, because several of these characters cannot be
    // printed.
    EXPECT_EQ(raisedErrorNumber([&] { normaliseFileName(name); }), errors::BadFileName)
        << static_cast<int>(bad);
  }
}

// No name generator is passed, so gtest numbers these cases; punctuation and control characters
// could not be part of a test name.
INSTANTIATE_TEST_SUITE_P(FileNames, InvalidCharacters,
                         ::testing::Values('\0', '\x01', '\t', '\x1f', '"', '+', ',', ':', ';', '<',
                                           '=', '>', '[', ']', '|'));

struct DeviceCase {
  const char* description;
  const char* name;
  DeviceName expected;
};

class DeviceNames : public LineFileTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceNames, NeedTheColonInFifthPlace) {
  const NormalisedName normalised = normaliseFileName(GetParam().name);
  // This has to stop the test, since the next line dereferences the optional.
  ASSERT_TRUE(normalised.device.has_value());
  EXPECT_EQ(*normalised.device, GetParam().expected);
  // A device leaves the path empty, just as a disk path leaves the device empty, so a caller can
  // tell the two apart by either field.
  EXPECT_EQ(normalised.fullName, "");
}

// Case does not matter, and text after the colon is accepted even with a plus, which a file name
// may not hold.
INSTANTIATE_TEST_SUITE_P(
    FileNames, DeviceNames,
    ::testing::Values(DeviceCase{"keyboard", "KYBD:", DeviceName::Kybd},
                      DeviceCase{"screen lower case", "scrn:", DeviceName::Scrn},
                      DeviceCase{"console with more", "Cons:x+y", DeviceName::Cons},
                      DeviceCase{"serial 1", "COM1:", DeviceName::Com1},
                      DeviceCase{"serial 2", "com2:", DeviceName::Com2},
                      DeviceCase{"printer 1", "LPT1:", DeviceName::Lpt1},
                      DeviceCase{"printer 2", "lpt2:", DeviceName::Lpt2},
                      DeviceCase{"printer 3", "LPT3:", DeviceName::Lpt3},
                      DeviceCase{"pipe", "PIPE:", DeviceName::Pipe}),
    DescriptionName{});

struct WorkingDirectoryCase {
  const char* description;
  // The row borrows this pointer, so the text must outlive the test run; literals do, and so does
  // tooDeepForDos at namespace scope.
  const char* hostDirectory;
  std::string expected;
  int expectedError = -1;
};

class CurrentDirectory : public LineFileTest,
                         public ::testing::WithParamInterface<WorkingDirectoryCase> {};

TEST_P(CurrentDirectory, IsTheWorkingDirectoryInDosNames) {
  host.workingDirectory = GetParam().hostDirectory;
  std::string fullName;
  // One relative name is enough here, as the part under test is the directory put before it.
  EXPECT_EQ(raisedErrorNumber([&] { fullName = normaliseFileName("files.bbs").fullName; }),
            GetParam().expectedError);
  EXPECT_EQ(fullName, GetParam().expected);
  // An absolute name does not need it.
  EXPECT_EQ(normaliseFileName("\\files.bbs").fullName, "C:\\FILES.BBS");
}

// Ten components of twelve characters and their separators: the current
// directory alone passes 128 characters.
const std::string tooDeepForDos = [] {
  // Twelve letters without a dot become ABCDEFGH.IJK, again twelve characters, so the DOS form is
  // no shorter: 10 * 13 = 130 before the drive is counted.
  std::string path;
  for (int count = 0; count < 10; ++count) path += "/abcdefghijkl";
  return path;
}();

// A directory the rules can fit keeps that form, downloads giving DOWNLOAD.S. One they would
// refuse still needs a DOS name, so it gets a numbered alias: bbs.v1.2 loses its first dot, keeps
// 2 as its extension and becomes BBSV1~1.2.
INSTANTIATE_TEST_SUITE_P(
    FileNames, CurrentDirectory,
    ::testing::Values(
        WorkingDirectoryCase{"the root", "/", "C:\\FILES.BBS"},
        WorkingDirectoryCase{"long host names", "/home/sysop/downloads",
                             "C:\\HOME\\SYSOP\\DOWNLOAD.S\\FILES.BBS"},
        WorkingDirectoryCase{"a host name with two dots", "/srv/bbs.v1.2",
                             "C:\\SRV\\BBSV1~1.2\\FILES.BBS"},
        WorkingDirectoryCase{"a ninth letter before the dot", "/srv/downloads.old",
                             "C:\\SRV\\DOWNLO~1.OLD\\FILES.BBS"},
        WorkingDirectoryCase{"a host name with a plus", "/srv/c++", "C:\\SRV\\C__~1\\FILES.BBS"},
        WorkingDirectoryCase{"a hidden host directory", "/home/.bbs", "C:\\HOME\\BBS~1\\FILES.BBS"},
        WorkingDirectoryCase{"the host cannot tell where", "(unreachable)/srv", "",
                             errors::DeviceUnavailable},
        WorkingDirectoryCase{"a DOS form over 128 characters", tooDeepForDos.c_str(), "",
                             errors::BadFileName}),
    DescriptionName{});

TEST_F(LineFileTest, AnUnknownWorkingDirectoryMakesRelativeNamesUnavailable) {
  // The host's own answer is NotFound, but the program must see DeviceUnavailable, the same error
  // as for a directory the host cannot place.
  host.faults.push_back({"currentDirectory", HostFailure::NotFound, 0, 0, {}});
  EXPECT_EQ(raisedErrorNumber([] { normaliseFileName("files.bbs"); }), errors::DeviceUnavailable);
  // The fault is not cleared first: a name with drive and root must not depend on where the host
  // says it is.
  EXPECT_EQ(normaliseFileName("C:\\files.bbs").fullName, "C:\\FILES.BBS");
}

}  // namespace
}  // namespace kolvex::testing
