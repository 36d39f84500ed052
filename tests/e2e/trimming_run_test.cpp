// The real binary on real files: what a sysop's run leaves on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "kolvex_process.h"
#include "support/worked_example.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;

using testing::workedExample;
using testing::workedExampleTrimmed;

// Each test works in a scratch directory of its own, and the program runs with it as the working
// directory, so the bare names in the argument lists mean files there. That also lets a test check
// the whole directory for files a run should not have made.
class TrimmingRun : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeScratchDirectory(); }
  // remove_all deletes a symbolic link itself and does not follow it, so the tests that leave
  // links behind can be cleaned up the same way.
  void TearDown() override { fs::remove_all(directory_); }

  // Runs the binary once and waits for its result. The arguments are taken by value so that they
  // can be moved into the request; tests that need more settings than these two fill in a
  // KolvexRun themselves.
  KolvexResult run(std::vector<std::string> arguments, bool withTerminal = true) {
    KolvexRun request;
    request.arguments = std::move(arguments);
    request.workingDirectory = directory_;
    request.withTerminal = withTerminal;
    return runKolvex(request);
  }

  fs::path directory_;
};

TEST_F(TrimmingRun, WorkedExampleByteForByte) {
  // The list is stored in upper case and asked for in lower case below, so this run also depends
  // on the name being matched without regard to case.
  writeFileBytes(directory_ / "FILES.BBS", workedExample);
  const KolvexResult result = run({"files.bbs", "32"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  // Whole files are compared as bytes, so a changed line end or a stray byte at the end fails too.
  EXPECT_EQ(readFileBytes(directory_ / "FILES.$$$"), workedExampleTrimmed);
  EXPECT_EQ(readFileBytes(directory_ / "FILES.BBS"), workedExample);
  // Each written line is echoed, in order, after the status lines.
  const std::string& shown = result.standardOutput;
  // The position found here is where the next search starts. Text shown before the status line
  // therefore cannot be taken for the echo, and finding the trimmed text as one block proves that
  // nothing stands between its lines.
  const std::size_t status = shown.find(" The New Filename I'm Creating: FILES.$$$\r\n");
  ASSERT_NE(status, std::string::npos) << shown;
  EXPECT_NE(shown.find(workedExampleTrimmed, status), std::string::npos) << shown;
}

// The closing pause is for a reader of the screen. Into a file or a pipe
// (a cron job's log) the run ends right after its closing message.
TEST_F(TrimmingRun, RunIntoAFileOrAPipeEndsRightAfterItsClosingMessage) {
  writeFileBytes(directory_ / "FILES.BBS", workedExample);
  // The file comes first, then the pipe. The second pass meets the FILES.$$$ of the first and has
  // to replace it.
  for (const bool intoPipe : {false, true}) {
    KolvexRun request;
    request.arguments = {"FILES.BBS", "32"};
    request.workingDirectory = directory_;
    request.withTerminal = false;
    request.outputIntoPipe = intoPipe;
    const KolvexResult result = runKolvex(request);
    EXPECT_EQ(result.exitStatus, 0) << intoPipe;
    EXPECT_EQ(readFileBytes(directory_ / "FILES.$$$"), workedExampleTrimmed) << intoPipe;
    // An assertion, not an expectation, because the optional is dereferenced on the next line.
    ASSERT_TRUE(result.closingMessageToEnd.has_value()) << result.standardOutput;
    EXPECT_LT(*result.closingMessageToEnd, std::chrono::milliseconds(500)) << intoPipe;
  }
}

TEST_F(TrimmingRun, FindsHostNamesWhateverTheirCase) {
  fs::create_directories(directory_ / "area" / "accounting");
  writeFileBytes(directory_ / "area" / "accounting" / "files.bbs", workedExample);
  // The DOS path is in upper case with backslashes while the host's directories and file are in
  // lower case, so each part of the path has to be matched, not only the last.
  const KolvexResult result = run({"AREA\\ACCOUNTING\\FILES.BBS", "32"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  // The result belongs beside the list, not in the working directory, and its name is in upper
  // case although the list's is not.
  EXPECT_EQ(readFileBytes(directory_ / "area" / "accounting" / "FILES.$$$"), workedExampleTrimmed);
}

TEST_F(TrimmingRun, ReplacesAnExistingOutput) {
  writeFileBytes(directory_ / "FILES.BBS", workedExample);
  // If the program wrote over the old result without cutting it first, z bytes would remain
  // wherever the old file was the longer one.
  writeFileBytes(directory_ / "FILES.$$$", std::string(5000, 'z'));
  EXPECT_EQ(run({"FILES.BBS", "32"}).exitStatus, 0);
  EXPECT_EQ(readFileBytes(directory_ / "FILES.$$$"), workedExampleTrimmed);
}

TEST_F(TrimmingRun, EmptyListGivesEmptyOutput) {
  writeFileBytes(directory_ / "FILES.BBS", "");
  // An empty list gives no line to write, so the old content can only disappear if the output is
  // cut when it is opened.
  writeFileBytes(directory_ / "FILES.$$$", "old content\r\n");
  EXPECT_EQ(run({"FILES.BBS", "32"}).exitStatus, 0);
  // Checked apart from the content, so that a missing file cannot pass for an empty one.
  EXPECT_TRUE(fs::exists(directory_ / "FILES.$$$"));
  EXPECT_EQ(readFileBytes(directory_ / "FILES.$$$"), "");
}

TEST_F(TrimmingRun, UsageTextForHelpAndMissingBlank) {
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
  };
  // Only a help word asked for the text; a list without its column must fail,
  // or `kolvex LIST && mv ...` would move an old result over the list.
  const Case cases[] = {
      {{}, 0},
      {{"   "}, 0},
      {{"?"}, 0},
      {{"-?"}, 0},
      {{"/?"}, 0},
      {{"-h"}, 0},
      {{"/h"}, 0},
      {{"-H"}, 0},
      {{"/H"}, 0},
      {{"FILES.BBS"}, 2},
      {{"files.bbs\t32"}, 2},
      {{"-h1"}, 2},
  };
  // The blanks-only argument counts as no argument and ends with 0. In "files.bbs\t32" the tab
  // does not separate the column from the name, so it fails like a list without a column, and
  // "-h1" is not a help word.
  for (const Case& c : cases) {
    const KolvexResult result = run(c.arguments, false);
    // Used only in the failure message. The test for an empty list is needed because front() on an
    // empty vector is undefined.
    const std::string typed = c.arguments.empty() ? "" : c.arguments.front();
    EXPECT_EQ(result.exitStatus, c.exitStatus) << '|' << typed << '|';
    // A position of 0 means that the output begins with the banner and nothing comes before it.
    EXPECT_EQ(result.standardOutput.find("\r\nKOLVEX v0.01, "), 0u) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("KOLVEX c:\\files\\accounting\\files.bbs 32\r\n"),
              std::string::npos);
  }
  // One check after the loop covers every case, since they share the directory: none of them may
  // have created a file.
  EXPECT_TRUE(fs::is_empty(directory_));
}

// The name becomes part of the test's name, so it must be unique and made of characters gtest
// accepts there.
struct FailureCase {
  std::string name;
  std::vector<std::string> arguments;
  // Matched after a line end and without regard to what follows it, so this is the start of the
  // reported line.
  std::string message;
  bool outputExists;
};

// The parameters come through WithParamInterface because TrimmingRun already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class FailingRun : public TrimmingRun, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingRun, ReportsEndsWith255AndLeavesTheInput) {
  const FailureCase& c = GetParam();
  writeFileBytes(directory_ / "FILES.BBS", workedExample);
  // X.$$$ already has the extension of a result, so a run on it would have to write to its own
  // input. It is present in every case, which lets the last check show that the other runs leave
  // it alone too.
  writeFileBytes(directory_ / "X.$$$", workedExample);
  const KolvexResult result = run(c.arguments, false);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_NE(result.standardOutput.find("\r\n" + c.message), std::string::npos)
      << result.standardOutput;
  // Shows how far the run came: FILES.$$$ is there only if the result was opened before the
  // failure.
  EXPECT_EQ(fs::exists(directory_ / "FILES.$$$"), c.outputExists);
  EXPECT_EQ(readFileBytes(directory_ / "FILES.BBS"), workedExample);
  EXPECT_EQ(readFileBytes(directory_ / "X.$$$"), workedExample);
}

// The cases also fix the order of the checks. "FILES" with 40000 gives Overflow and not the error
// for a name without a dot, so the column is converted before the name is examined. A column of 0
// converts and is refused only after the result has been opened, which is why that case alone
// expects an output.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailingRun,
    ::testing::Values(
        FailureCase{"MissingInput", {"NOSUCH.BBS", "32"}, "File not found", false},
        FailureCase{"MissingDirectory", {"NODIR\\FILES.BBS", "32"}, "Path not found", false},
        FailureCase{"NameWithoutDot", {"FILES", "32"}, "Illegal function call", false},
        FailureCase{"ColumnTooLarge", {"FILES", "40000"}, "Overflow", false},
        FailureCase{"TypeMismatch", {"FILES.BBS", "1.5%"}, "Type mismatch", false},
        FailureCase{"OutputIsTheInput", {"X.$$$", "32"}, "File already open", false},
        FailureCase{"ColumnBelowOne", {"FILES.BBS", "0"}, "Illegal function call", true},
        FailureCase{"BadFileName", {"FI+ES.BBS", "32"}, "Bad file name", false},
        FailureCase{"NoSuchDrive", {"Q:FILES.BBS", "32"}, "Device unavailable", false}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// A result name that reaches the list itself through a link must not cut
// the list at the first write-out.
TEST_F(TrimmingRun, ResultLinkedToTheListIsRefused) {
  for (const bool symbolic : {true, false}) {
    writeFileBytes(directory_ / "FILES.BBS", workedExample);
    // The second pass finds the symbolic link of the first, and create_hard_link fails on a name
    // that is taken. remove deletes the link and not the list, and on the first pass it finds
    // nothing to do.
    fs::remove(directory_ / "FILES.$$$");
    if (symbolic) {
      fs::create_symlink("FILES.BBS", directory_ / "FILES.$$$");
    } else {
      // With a hard link neither the names nor a resolved path show that both are one file, so the
      // refusal has to rest on the identity of the file itself.
      fs::create_hard_link(directory_ / "FILES.BBS", directory_ / "FILES.$$$");
    }
    const KolvexResult result = run({"FILES.BBS", "32"}, false);
    EXPECT_EQ(result.exitStatus, 255) << symbolic;
    EXPECT_NE(result.standardOutput.find("\r\nFile already open"), std::string::npos)
        << result.standardOutput;
    EXPECT_EQ(readFileBytes(directory_ / "FILES.BBS"), workedExample) << symbolic;
  }
}

// FILES.$$$ is the program's own scratch result: one that is a symbolic
// link is refused, so that nothing it points to is ever cut or written.
TEST_F(TrimmingRun, ResultThatIsASymbolicLinkIsRefused) {
  struct Case {
    const char* description;
    // Stored in the link as written, and therefore resolved from the directory that holds the
    // link.
    const char* target;
    bool targetExists;
  };
  const Case cases[] = {
      {"link to another file", "OTHER.TXT", true},
      {"link into another directory", "other/OTHER.TXT", true},
      {"dangling link", "MISSING.TXT", false},
  };
  fs::create_directory(directory_ / "other");
  for (const Case& c : cases) {
    writeFileBytes(directory_ / "FILES.BBS", workedExample);
    const fs::path target = directory_ / c.target;
    if (c.targetExists) writeFileBytes(target, "someone else's file\r\n");
    fs::create_symlink(c.target, directory_ / "FILES.$$$");

    const KolvexResult result = run({"FILES.BBS", "32"}, false);
    EXPECT_EQ(result.exitStatus, 255) << c.description;
    // The message differs from the "File already open" of a link to the list itself, so the two
    // refusals stay distinguishable.
    EXPECT_NE(result.standardOutput.find("\r\nPath/File access error"), std::string::npos)
        << c.description << '\n'
        << result.standardOutput;
    EXPECT_EQ(readFileBytes(directory_ / "FILES.BBS"), workedExample) << c.description;
    // The refusal must leave the link as it was, neither replaced by a plain file nor pointed
    // elsewhere.
    EXPECT_TRUE(fs::is_symlink(directory_ / "FILES.$$$")) << c.description;
    EXPECT_EQ(fs::read_symlink(directory_ / "FILES.$$$"), c.target) << c.description;
    if (c.targetExists) {
      EXPECT_EQ(readFileBytes(target), "someone else's file\r\n") << c.description;
    } else {
      // Creating the result through the dangling link would have made the target. symlink_status
      // looks at the name itself without following links.
      EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << c.description;
    }
    // Makes room for the next case, since create_symlink fails on an existing name.
    fs::remove(directory_ / "FILES.$$$");
  }
}

// The refusal of links concerns the result's own name only. Here a directory on the way is a link,
// and the result lands beside the list in the real directory.
TEST_F(TrimmingRun, LinkedDirectoriesOnTheWayStayAllowed) {
  fs::create_directories(directory_ / "bbs" / "area1");
  writeFileBytes(directory_ / "bbs" / "area1" / "FILES.BBS", workedExample);
  fs::create_directory_symlink("bbs/area1", directory_ / "AREA");
  const KolvexResult result = run({"AREA\\FILES.BBS", "32"}, false);
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  EXPECT_EQ(readFileBytes(directory_ / "bbs" / "area1" / "FILES.$$$"), workedExampleTrimmed);
  EXPECT_EQ(readFileBytes(directory_ / "bbs" / "area1" / "FILES.BBS"), workedExample);
}

TEST_F(TrimmingRun, ColumnBelowOneWritesNothing) {
  writeFileBytes(directory_ / "FILES.BBS", workedExample);
  // A negative column ends like the 0 among the failures above: the result has been created by
  // then but holds no line.
  EXPECT_EQ(run({"FILES.BBS", "-5"}, false).exitStatus, 255);
  EXPECT_EQ(readFileBytes(directory_ / "FILES.$$$"), "");
}

TEST_F(TrimmingRun, ShippedExampleTrims) {
  const fs::path example = fs::path(KOLVEX_SOURCE_DIR) / "examples" / "FILES.BBS";
  fs::copy_file(example, directory_ / "FILES.BBS");
  const KolvexResult result = run({"FILES.BBS", "32"});
  EXPECT_EQ(result.exitStatus, 0);
  const std::string trimmed = readFileBytes(directory_ / "FILES.$$$");
  EXPECT_NE(trimmed.find("PKZ204G.EXE   PKZIP v2.04g"), std::string::npos) << trimmed;
  // The line end in the pattern ties the blanks to the start of the line, so one blank more or
  // fewer before the text fails.
  EXPECT_NE(trimmed.find("\r\n                               Compresses, extracts"),
            std::string::npos);
}

}  // namespace
}  // namespace kolvex::testing
