// Whole runs from, and through, host directories whose names have no 8.3
// form of their own: Linux trees are full of them, and a sysop cannot be
// asked to rename them.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "kolvex_process.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;

const std::string list =
    "NEWS0194.TXT    12345 01-15-94 January newsletter of the club\r\n"
    "                               with the meeting dates for spring\r\n";

const std::string listTrimmed =
    "NEWS0194.TXT  January newsletter of the club\r\n"
    "                               with the meeting dates for spring\r\n";

fs::path makeDirectoryLike(const char* pattern) {
  std::string path = pattern;
  if (::mkdtemp(path.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return path;
}

KolvexResult runIn(const fs::path& workingDirectory, std::vector<std::string> arguments) {
  KolvexRun request;
  request.arguments = std::move(arguments);
  request.workingDirectory = workingDirectory;
  return runKolvex(request);
}

struct DirectoryName {
  const char* testName;
  const char* hostName;
};

class RunFromDirectoryNamed : public ::testing::TestWithParam<DirectoryName> {
 protected:
  void SetUp() override { scratch_ = makeScratchDirectory(); }
  void TearDown() override { fs::remove_all(scratch_); }
  fs::path scratch_;
};

TEST_P(RunFromDirectoryNamed, TrimsAListGivenByARelativeName) {
  const fs::path area = scratch_ / GetParam().hostName;
  fs::create_directory(area);
  writeFileBytes(area / "FILES.BBS", list);
  const KolvexResult result = runIn(area, {"FILES.BBS", "32"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  EXPECT_EQ(readFileBytes(area / "FILES.$$$"), listTrimmed);
  EXPECT_EQ(readFileBytes(area / "FILES.BBS"), list);
}

INSTANTIATE_TEST_SUITE_P(
    DosNames, RunFromDirectoryNamed,
    ::testing::Values(DirectoryName{"TwoDots", "mystic.1.12"},
                      DirectoryName{"TwoDotsShort", "files.v2.d"},
                      DirectoryName{"NinthLetterBeforeTheDot", "downloads.old"},
                      DirectoryName{"LeadingDot", ".bbs"}, DirectoryName{"Plus", "c++"},
                      DirectoryName{"Comma", "area,2"}, DirectoryName{"Brackets", "[games]"},
                      DirectoryName{"EqualsSign", "a=b"}),
    [](const ::testing::TestParamInfo<DirectoryName>& param) {
      return std::string(param.param.testName);
    });

TEST(DosNamesRun, AnAbsoluteNameReachesTheListThroughAnAlias) {
  // A scratch directory whose name is its own 8.3 form, so that its DOS
  // name does not depend on what else is in /tmp.
  const fs::path scratch = makeDirectoryLike("/tmp/kvXXXXXX");
  fs::create_directory(scratch / "kolvex-try.r93GT2");
  writeFileBytes(scratch / "kolvex-try.r93GT2" / "files.bbs", list);
  std::string dosScratch = "C:\\TMP\\" + scratch.filename().string();
  for (char& byte : dosScratch) byte = static_cast<char>(std::toupper(byte));

  const KolvexResult result = runIn(scratch, {dosScratch + "\\KOLVEX~1.R93\\FILES.BBS", "32"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  // The result is named by the path up to its first dot, as always.
  EXPECT_EQ(readFileBytes(scratch / "KOLVEX~1.$$$"), listTrimmed);
  EXPECT_EQ(readFileBytes(scratch / "kolvex-try.r93GT2" / "files.bbs"), list);
  fs::remove_all(scratch);
}

TEST(DosNamesRun, TheReadmeRunCommandWorksInAFreshTemporaryDirectory) {
  // What tools/example.sh does in a clone made inside mktemp -d
  // /tmp/kolvex-try.XXXXXX: trim the shipped list in build/example.
  const fs::path clone = makeDirectoryLike("/tmp/kolvex-try.XXXXXX");
  const fs::path example = clone / "kolvex" / "build" / "example";
  fs::create_directories(example);
  fs::copy_file(fs::path(KOLVEX_SOURCE_DIR) / "examples" / "FILES.BBS", example / "FILES.BBS");

  const KolvexResult result = runIn(example, {"FILES.BBS", "32"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  const std::string trimmed = readFileBytes(example / "FILES.$$$");
  EXPECT_EQ(trimmed.find("PKZ204G.EXE   PKZIP v2.04g"), 0u) << trimmed;
  EXPECT_NE(trimmed.find("\r\nARJ241A.EXE   ARJ v2.41a"), std::string::npos) << trimmed;
  fs::remove_all(clone);
}

}  // namespace
}  // namespace kolvex::testing
