/*
 * Checks which host file a typed DOS-style name denotes, by exact name, by case-insensitive match,
 * by 8.3 form or by a numbered alias such as FILESV~2.D. The tests go through the line-file calls:
 * host files get a line that tells them apart, a typed name is opened, and the line read back
 * shows which file was chosen. Listed directories are remembered until writeHostFile clears them,
 * so host files are set up before the first open. Siblings are also made before a test changes
 * into one of them, because their paths are relative.
 */
#include "files/host_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "files/line_files.h"
#include "line_file_fixture.h"
#include "text/upper_case.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

namespace fs = std::filesystem;

// Works on its own copy, so the path passed in keeps its case and can still be used to create the
// file.
std::string upperCased(std::string text) {
  for (char& byte : text) byte = upperCase(byte);
  return text;
}

// One typed name tried against a set of host files. As the files hold their own paths, comparing
// the line read with expectedFile identifies the file that was opened.
struct LookupCase {
  const char* description;
  std::vector<std::string> hostFiles;  // each holds its own path as its line
  // The name as typed, before normalisation: letters in either case, long or 8.3 components,
  // backslashes as separators.
  const char* name;
  std::string expectedFile;  // empty when the opening is refused
  // -1 means that no error is raised, so a case that leaves it out must open and read its file.
  int expectedError = -1;
};

class HostLookup : public LineFileTest, public ::testing::WithParamInterface<LookupCase> {};

// Creates the host files of the case, opens the typed name and compares either the line read or
// the error number.
TEST_P(HostLookup, FindsTheFileANormalisedNameDenotes) {
  // Folding the paths to upper case counts the files a case-insensitive host could hold.
  // FILES.BBS, Files.bbs and files.bbs fold to one entry, and 1 < 3 skips the case there; writing
  // them would overwrite a single file three times.
  std::set<std::string> distinct;
  for (const std::string& path : GetParam().hostFiles) distinct.insert(upperCased(path));
  if (distinct.size() < GetParam().hostFiles.size() && !hostNamesKeepCase()) {
    GTEST_SKIP() << "names that differ only in case are one file on this host";
  }
  for (const std::string& path : GetParam().hostFiles) {
    // A bare name such as downloads has an empty parent path, so the working directory, which
    // already exists, takes its place. Files that share a directory are fine too, as an existing
    // directory is no error here.
    fs::create_directories(fs::path(path).parent_path().empty() ? "."
                                                                : fs::path(path).parent_path());
    writeHostFile(path, path + "\r\n");
  }
  // Declared outside the lambda so that the lines survive the call; when the opening raises an
  // error, the vector stays empty.
  std::vector<std::string> lines;
  EXPECT_EQ(raisedErrorNumber([&] { lines = readAllLines(GetParam().name); }),
            GetParam().expectedError);
  if (GetParam().expectedError == -1) {
    EXPECT_EQ(lines, std::vector<std::string>{GetParam().expectedFile});
  }
}

// The cases fix the order of choice within a directory. For files.bbs the exact FILES.BBS wins;
// without it Files.bbs wins, since 'F' sorts before 'f'. The 8.3 form comes after both: accounting
// becomes ACCOUNTI.NG, which matches the host name accounti.ng before the form of a longer name.
// Aliases number the entries left without a form of their own: files.v2.d is FILESV~1.D and
// files.v3.d is FILESV~2.D, so number 2 is missing when only the first exists.
INSTANTIATE_TEST_SUITE_P(
    FileNames, HostLookup,
    ::testing::Values(
        LookupCase{"case-insensitive file", {"Files.Bbs"}, "FILES.BBS", "Files.Bbs"},
        LookupCase{"case-insensitive directories",
                   {"Area/Sub/files.bbs"},
                   "area\\SUB\\Files.bbs",
                   "Area/Sub/files.bbs"},
        LookupCase{"a long directory by its 8.3 form",
                   {"accounting/files.bbs"},
                   "ACCOUNTING\\FILES.BBS",
                   "accounting/files.bbs"},
        LookupCase{"a long file by its 8.3 form", {"downloads"}, "downloads", "downloads"},
        LookupCase{
            "exact case first", {"FILES.BBS", "Files.bbs", "files.bbs"}, "files.bbs", "FILES.BBS"},
        LookupCase{"then the byte-wise smallest case-insensitive name",
                   {"files.bbs", "fILES.bbs", "Files.bbs"},
                   "files.bbs",
                   "Files.bbs"},
        LookupCase{"a case-insensitive match beats an 8.3 form",
                   {"accounti.ng/files.bbs", "accounting/files.bbs"},
                   "accounting\\files.bbs",
                   "accounti.ng/files.bbs"},
        LookupCase{"the smallest of several 8.3 forms",
                   {"accountingz/files.bbs", "accounting/files.bbs", "ACCOUNTING/files.bbs"},
                   "accounting\\files.bbs",
                   "ACCOUNTING/files.bbs"},
        LookupCase{"relative to a subdirectory",
                   {"area/files.bbs"},
                   "area\\..\\area\\files.bbs",
                   "area/files.bbs"},
        LookupCase{
            "a missing file", {"area/files.bbs"}, "area\\other.bbs", "", errors::FileNotFound},
        LookupCase{"a missing directory",
                   {"area/files.bbs"},
                   "other\\files.bbs",
                   "",
                   errors::PathNotFound},
        LookupCase{"a file where a directory should be",
                   {"area"},
                   "area\\files.bbs",
                   "",
                   errors::PathNotFound},
        LookupCase{"no 8.3 form matches",
                   {"accounting/files.bbs"},
                   "accountin\\files.bbs",
                   "",
                   errors::PathNotFound},
        LookupCase{"a directory by its alias",
                   {"files.v2.d/files.bbs", "files.v3.d/files.bbs"},
                   "FILESV~2.D\\FILES.BBS",
                   "files.v3.d/files.bbs"},
        LookupCase{
            "a file by its alias", {"kolvex-try.r93GT2"}, "kolvex~1.r93", "kolvex-try.r93GT2"},
        LookupCase{"the entry whose own form was taken, by its alias",
                   {"ACCOUNTING/files.bbs", "accounting/files.bbs"},
                   "ACCOUN~1\\FILES.BBS",
                   "accounting/files.bbs"},
        LookupCase{"a case-insensitive host name before a DOS name",
                   {"ACCOUNTING/files.bbs", "accounti.ng/files.bbs"},
                   "ACCOUNTI.NG\\FILES.BBS",
                   "accounti.ng/files.bbs"},
        LookupCase{"a number no entry has",
                   {"files.v2.d/files.bbs"},
                   "FILESV~2.D\\FILES.BBS",
                   "",
                   errors::PathNotFound},
        LookupCase{"a typed host name the rules refuse",
                   {"files.v2.d/files.bbs"},
                   "files.v2.d\\files.bbs",
                   "",
                   errors::BadFileName}),
    DescriptionName{});

// Byte order puts Kolvex-e2e-ccc before the two names with a small k, so it is KOLVEX~1,
// kolvex-e2e-aaa is KOLVEX~2 and kolvex-e2e-bbb is KOLVEX~3. A plain relative name must still stay
// in the working directory, although a sibling owns the shared 8.3 form.
TEST_F(LineFileTest, TheCurrentDirectoryIsTheWorkingDirectoryWhateverItsSiblings) {
  // All four have the 8.3 form KOLVEX-E.2E-: the first in byte order keeps
  // it, the others are KOLVEX~1 to KOLVEX~3 in byte order.
  for (const char* sibling :
       {"KOLVEX-E.2E-", "kolvex-e2e-aaa", "kolvex-e2e-bbb", "Kolvex-e2e-ccc"}) {
    fs::create_directory(sibling);
    writeHostFile(fs::path(sibling) / "files.bbs", std::string(sibling) + "\r\n");
  }
  // From here on relative host paths start in this sibling, so the loop above has to run first.
  fs::current_path("kolvex-e2e-bbb");
  EXPECT_EQ(readAllLines("FILES.BBS"), std::vector<std::string>{"kolvex-e2e-bbb"});
  EXPECT_EQ(readAllLines("..\\KOLVEX~3\\FILES.BBS"), std::vector<std::string>{"kolvex-e2e-bbb"});
  EXPECT_EQ(readAllLines("..\\KOLVEX~1\\FILES.BBS"), std::vector<std::string>{"Kolvex-e2e-ccc"});
  // A new output has to land in the working directory too, not in the sibling that keeps the 8.3
  // form.
  writeAllLines("FILES.$$$", {"NEW"});
  EXPECT_TRUE(fs::exists("FILES.$$$"));
}

// Going up and down again by the directory's own 8.3 form must lead back to it. The sibling
// accounti.ng stays reachable by its alias ACCOUN~1.NG.
TEST_F(LineFileTest, TheCurrentDirectoryWinsOverACaseInsensitiveSibling) {
  // ACCOUNTING is first in byte order and keeps ACCOUNTI.NG, which a typed
  // component otherwise finds as the host name accounti.ng.
  for (const char* sibling : {"ACCOUNTING", "accounti.ng"}) {
    fs::create_directory(sibling);
    writeHostFile(fs::path(sibling) / "files.bbs", std::string(sibling) + "\r\n");
  }
  fs::current_path("ACCOUNTING");
  EXPECT_EQ(readAllLines("FILES.BBS"), std::vector<std::string>{"ACCOUNTING"});
  EXPECT_EQ(readAllLines("..\\ACCOUNTI.NG\\FILES.BBS"), std::vector<std::string>{"ACCOUNTING"});
  EXPECT_EQ(readAllLines("..\\ACCOUN~1.NG\\FILES.BBS"), std::vector<std::string>{"accounti.ng"});
}

// Reaches one directory by a bare name and by its alias through the parent, for reading and for
// writing, and counts the listings the host was asked for.
TEST_F(LineFileTest, ADirectoryIsListedOnceForAllTheNamesOfARun) {
  fs::create_directory("files.v2.d");
  writeHostFile("files.v2.d/files.bbs", "LIST\r\n");
  // These writes clear the remembered names and must therefore come before the first open; a later
  // one would cause a second listing.
  for (int entry = 0; entry < 50; ++entry) {
    writeHostFile("files.v2.d/file" + std::to_string(entry) + ".tar.gz", "");
  }
  fs::current_path("files.v2.d");
  EXPECT_EQ(readAllLines("FILES.BBS"), std::vector<std::string>{"LIST"});
  openLineFile("FILES.BBS", 1, LineFileMode::Reading);
  openLineFile("..\\FILESV~1.D\\FILES.$$$", 2, LineFileMode::Writing);
  closeAllFiles();
  // The new output is known without a second listing.
  EXPECT_EQ(readAllLines("FILES.$$$"), std::vector<std::string>{});
  std::map<std::string, int> listings;
  for (const HostCall& call : host.callsOf("listDirectory")) ++listings[call.path];
  for (const auto& [path, count] : listings) EXPECT_EQ(count, 1) << path;
  // Guards against an empty map, for which the loop above would pass without checking anything.
  EXPECT_EQ(listings.count((directory / "files.v2.d").generic_string()), 1u);
}

// Builds the typed name from the real working directory: /tmp/kvab12cd, for example, becomes
// C:\tmp\kvab12cd.
TEST_F(LineFileTest, AbsoluteNamesStartAtTheHostRoot) {
  writeHostFile("files.bbs", "FOUND\r\n");
  std::string dosDirectory = "C:";
  for (const auto& part : fs::current_path().relative_path()) {
    dosDirectory += "\\" + part.string();
  }
  EXPECT_EQ(readAllLines(dosDirectory + "\\FILES.BBS"), std::vector<std::string>{"FOUND"});
  // Dropping the two characters of C: leaves a name that starts at the root without a drive. The
  // forward slash before the file name shows that both separators may be mixed.
  EXPECT_EQ(readAllLines(dosDirectory.substr(2) + "/files.bbs"), std::vector<std::string>{"FOUND"});
}

// An existing directory keeps the host's spelling, Area, while the new file gets the normalised
// upper-case name.
TEST_F(LineFileTest, ANewOutputGoesIntoTheDirectoryFoundByCase) {
  fs::create_directory("Area");
  writeAllLines("AREA\\NEW.$$$", {"LINE"});
  EXPECT_EQ(hostFileContent("Area/NEW.$$$"), "LINE\r\n");
  // On a host that ignores case, AREA exists as another spelling of Area, so the check would fail
  // there for no reason.
  if (hostNamesKeepCase()) {
    EXPECT_FALSE(fs::exists("AREA"));
  }
}

TEST_F(LineFileTest, ASymbolicLinkToADirectoryIsADirectory) {
  fs::create_directory("real");
  writeHostFile("real/files.bbs", "LINKED\r\n");
  // Passing an error code keeps a host that refuses symbolic links from throwing, so the test can
  // be skipped instead.
  std::error_code refused;
  fs::create_directory_symlink("real", "link", refused);
  if (refused) GTEST_SKIP() << "this host makes no symbolic links here: " << refused.message();
  EXPECT_EQ(readAllLines("LINK\\FILES.BBS"), std::vector<std::string>{"LINKED"});
}

}  // namespace
}  // namespace kolvex::testing
