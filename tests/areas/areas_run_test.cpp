// kolvex-areas over a tree of file areas, run as cron runs it: its own
// session with no terminal at all, standard input from /dev/null, output
// into files. KOLVEX_AREAS may name another form of the command (the
// Windows batch file under Wine); KOLVEX_BINARY the kolvex it drives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/file_bytes.h"
#include "support/pty_terminal.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The shortest closing pause kolvex can make.
constexpr auto shortestPause = 4940ms;

const std::string upperList =
    "NEWS0194.TXT    12345 01-15-94 January newsletter of the club\r\n"
    "                               with the meeting dates for spring\r\n"
    "A.ZIP             980 02-02-94 Small archive\r\n";
const std::string upperTrimmed =
    "NEWS0194.TXT  January newsletter of the club\r\n"
    "                               with the meeting dates for spring\r\n"
    "A.ZIP         Small archive\r\n";
const std::string lowerList =
    "PKZ204G.EXE    202574 02-01-93 PKZIP v2.04g\r\n"
    "README\r\n"
    "\r\n";
const std::string lowerTrimmed =
    "PKZ204G.EXE   PKZIP v2.04g\r\n"
    "README  \r\n"
    "  \r\n";
// A line past the 32,766 characters kolvex takes.
const std::string tooLongList =
    "A.ZIP             980 02-02-94 Small archive\r\n" + std::string(32767, 'x') + "\r\n";

std::string kolvexBinary() {
  const char* path = std::getenv("KOLVEX_BINARY");
  return path != nullptr ? path : KOLVEX_BUILT_BINARY;
}

std::string areasCommand() {
  const char* path = std::getenv("KOLVEX_AREAS");
  return path != nullptr ? path : KOLVEX_SOURCE_DIR "/scripts/kolvex-areas";
}

// Running under Wine, where Windows names are one file whatever their case.
bool windowsForm() {
  return std::getenv("KOLVEX_AREAS") != nullptr;
}

// The kolvex a run drives: the one built here; under Wine none is named,
// and the batch file finds the kolvex.exe beside it.
std::optional<std::string> kolvexToDrive() {
  if (windowsForm()) return std::nullopt;
  return kolvexBinary();
}

struct AreasResult {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
  Clock::duration lasted{};
};

fs::path makeScratch() {
  std::string pattern = (fs::temp_directory_path() / "kolvex-areas-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

class AreasRun : public ::testing::Test {
 protected:
  void SetUp() override { scratch_ = makeScratch(); }
  void TearDown() override { fs::remove_all(scratch_); }

  fs::path area(const std::string& name) {
    fs::path path = scratch_ / "bbs files" / name;
    fs::create_directories(path);
    return path;
  }

  // In a session of its own, with no controlling terminal, from the
  // scratch directory, as cron starts a job.
  AreasResult run(const std::vector<std::string>& arguments,
                  const std::optional<std::string>& kolvex = kolvexToDrive()) {
    const fs::path out = scratch_ / ".stdout";
    const fs::path err = scratch_ / ".stderr";
    std::vector<std::string> strings = {areasCommand()};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& argument : strings) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string program = "KOLVEX=" + kolvex.value_or("");

    const auto started = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) {
        ::signal(signalNumber, SIG_DFL);
      }
      ::setsid();
      const int in = ::open("/dev/null", O_RDONLY);
      const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || outFd < 0 || errFd < 0) ::_exit(120);
      ::dup2(in, 0);
      ::dup2(outFd, 1);
      ::dup2(errFd, 2);
      if (::chdir(scratch_.c_str()) != 0) ::_exit(121);
      if (kolvex.has_value()) {
        ::putenv(const_cast<char*>(program.c_str()));
      } else {
        ::unsetenv("KOLVEX");
      }
      ::execv(argv[0], argv.data());
      ::_exit(122);
    }
    AreasResult result;
    int status = 0;
    const auto deadline = started + 60s;
    while (::waitpid(child, &status, WNOHANG) != child) {
      if (Clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
    result.lasted = Clock::now() - started;
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    result.standardOutput = readFileBytes(out);
    result.standardError = readFileBytes(err);
    fs::remove(out);
    fs::remove(err);
    return result;
  }

  fs::path scratch_;
};

// The line of text that holds part, without its line end; "" when none does.
std::string lineWith(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return "";
  const std::size_t before = text.rfind('\n', at);
  const std::size_t from = before == std::string::npos ? 0 : before + 1;
  const std::size_t end = text.find_first_of("\r\n", at);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Every kind of area at once: lists saved in upper and in lower case, an
// area without a list, one whose list kolvex refuses, one with the result
// of an earlier run still there, one where a directory stands in the
// backup's place, and on Linux one with two lists, one whose list is a
// link to another area's and one whose link leads nowhere.
TEST_F(AreasRun, TrimsEveryAreaAndNamesTheOnesThatFail) {
  // Names a shell or cmd.exe would act on unless quoted. Wine's cmd.exe
  // expands a ! or a % inside a variable's value once more, so the batch
  // file is given names without them there.
  const std::string marks = windowsForm() ? " (1) & more^" : " (1) & more^!%";
  const std::string lower = "my area" + marks;
  const std::string refused = "refused" + marks;
  writeFileBytes(area("games") / "FILES.BBS", upperList);
  writeFileBytes(area(lower) / "files.bbs", lowerList);
  writeFileBytes(area("empty") / "README.TXT", "not a list\r\n");
  writeFileBytes(area(refused) / "FILES.BBS", tooLongList);
  writeFileBytes(area("old") / "Files.Bbs", upperList);
  writeFileBytes(area("old") / "files.$$$", std::string(5000, 'z'));
  writeFileBytes(area("shelved") / "FILES.BBS", upperList);
  writeFileBytes(area("shelved/FILES.BAK") / "KEEP.ZIP", "kept");
  if (!windowsForm()) {
    writeFileBytes(area("twice") / "FILES.BBS", upperList);
    writeFileBytes(area("twice") / "files.bbs", lowerList);
    fs::create_symlink("../games/FILES.BBS", area("linked") / "FILES.BBS");
    fs::create_symlink("../gone/FILES.BBS", area("dangling") / "FILES.BBS");
    // A list the BBS's own user may write to, unlike a new file under the
    // usual umask.
    fs::permissions(scratch_ / "bbs files" / "games" / "FILES.BBS",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::group_write | fs::perms::others_read);
  }

  const AreasResult result = run({"bbs files", "32"});
  const std::string& err = result.standardError;
  EXPECT_EQ(result.exitStatus, 1) << err;
  // kolvex runs in four of the areas and must pause in none. Under Wine a
  // start alone takes a second or more.
  EXPECT_LT(result.lasted, windowsForm() ? 4 * shortestPause : shortestPause)
      << "kolvex waited in the areas";

  for (const auto& [name, list, trimmed] :
       {std::tuple{std::string("games/FILES.BBS"), upperList, upperTrimmed},
        std::tuple{lower + "/files.bbs", lowerList, lowerTrimmed},
        std::tuple{std::string("old/Files.Bbs"), upperList, upperTrimmed}}) {
    const fs::path listPath = scratch_ / "bbs files" / name;
    EXPECT_EQ(readFileBytes(listPath), trimmed) << name;
    EXPECT_EQ(readFileBytes(listPath.parent_path() / "FILES.BAK"), list) << name;
    // The result took the list's place under its own name: no second list,
    // no result left over.
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(listPath.parent_path())) {
      entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"FILES.BAK", listPath.filename().string()}))
        << name;
  }

  EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / refused / "FILES.BBS"), tooLongList);
  EXPECT_FALSE(fs::exists(scratch_ / "bbs files" / refused / "FILES.BAK"));
  EXPECT_NE(lineWith(err, "refused").find("Illegal function call"), std::string::npos) << err;
  EXPECT_NE(lineWith(err, "shelved"), "") << err;
  EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / "shelved" / "FILES.BBS"), upperList);
  EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / "shelved" / "FILES.BAK" / "KEEP.ZIP"), "kept");
  EXPECT_EQ(lineWith(err, "empty"), "") << "an area without a list is no failure";
  EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / "empty" / "README.TXT"), "not a list\r\n");
  EXPECT_EQ(err.find("area 1 of"), std::string::npos) << "progress with no terminal";

  if (windowsForm()) {
    EXPECT_NE(result.standardOutput.find("trimmed 3, failed 2, skipped 1"), std::string::npos)
        << result.standardOutput;
  } else {
    EXPECT_NE(result.standardOutput.find("trimmed 3, failed 5, skipped 1"), std::string::npos)
        << result.standardOutput;
    EXPECT_EQ(
        fs::status(scratch_ / "bbs files" / "games" / "FILES.BBS").permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
            fs::perms::group_write | fs::perms::others_read)
        << "the result keeps the list's permissions";
    for (const char* name : {"linked", "dangling"}) {
      EXPECT_NE(lineWith(err, std::string("bbs files/") + name + ":"), "") << err;
      EXPECT_TRUE(fs::is_symlink(scratch_ / "bbs files" / name / "FILES.BBS")) << name;
      EXPECT_FALSE(fs::exists(scratch_ / "bbs files" / name / "FILES.BAK")) << name;
    }
    EXPECT_NE(lineWith(err, "twice"), "") << err;
    EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / "twice" / "FILES.BBS"), upperList);
    EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / "twice" / "files.bbs"), lowerList);
  }
}

// Status 0 says every area that holds a list was trimmed; a tree in which
// none does is taken for a wrong DIR, not for a night with nothing to do.
TEST_F(AreasRun, StatusTellsWhetherEveryAreaWasTrimmed) {
  struct Case {
    const char* name;
    std::vector<const char*> lists;  // areas with a FILES.BBS
    std::vector<const char*> bare;   // areas without one
    int exitStatus;
    const char* summary;
  };
  const Case cases[] = {
      {"all trimmed", {"a", "b"}, {"c"}, 0, "trimmed 2, failed 0, skipped 1"},
      {"no list anywhere", {}, {"a", "b"}, 1, "trimmed 0, failed 0, skipped 2"},
      {"no area at all", {}, {}, 1, "trimmed 0, failed 0, skipped 0"},
  };
  for (const Case& c : cases) {
    fs::remove_all(scratch_ / "bbs files");
    fs::create_directories(scratch_ / "bbs files");
    for (const char* name : c.lists) writeFileBytes(area(name) / "FILES.BBS", upperList);
    for (const char* name : c.bare) area(name);
    const AreasResult result = run({"bbs files", "32"});
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.name << '\n' << result.standardError;
    EXPECT_NE(result.standardOutput.find(c.summary), std::string::npos) << c.name << '\n'
                                                                        << result.standardOutput;
    for (const char* name : c.lists) {
      EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / name / "FILES.BBS"), upperTrimmed) << c.name;
    }
  }
}

// A command line it cannot work with, or no kolvex to run, changes nothing
// and ends with 2, as kolvex does for a list without its column.
TEST_F(AreasRun, WrongCommandLineTouchesNothing) {
  writeFileBytes(area("games") / "FILES.BBS", upperList);
  writeFileBytes(scratch_ / "plain file", "");
  const std::vector<std::vector<std::string>> commandLines = {{},
                                                              {"bbs files"},
                                                              {"bbs files", ""},
                                                              {"bbs files", "32", "extra"},
                                                              {"no such dir", "32"},
                                                              {"plain file", "32"}};
  for (const auto& arguments : commandLines) {
    const AreasResult result = run(arguments);
    EXPECT_EQ(result.exitStatus, 2) << ::testing::PrintToString(arguments);
    EXPECT_NE(result.standardError, "") << ::testing::PrintToString(arguments);
  }
  // A kolvex that is not there fails before the first area, not in each.
  const AreasResult noKolvex = run({"bbs files", "32"}, (scratch_ / "no-kolvex").string());
  EXPECT_EQ(noKolvex.exitStatus, 2);
  EXPECT_NE(noKolvex.standardError.find("no-kolvex"), std::string::npos) << noKolvex.standardError;
  EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / "games" / "FILES.BBS"), upperList);
  EXPECT_FALSE(fs::exists(scratch_ / "bbs files" / "games" / "FILES.BAK"));
}

// A kolvex named by a path from where kolvex-areas was started is found
// from inside every area too.
TEST_F(AreasRun, FindsAKolvexNamedByARelativePath) {
  if (windowsForm()) GTEST_SKIP() << "the batch file is given no kolvex of the tests'";
  writeFileBytes(area("games") / "FILES.BBS", upperList);
  fs::create_directories(scratch_ / "tools");
  fs::create_symlink(kolvexBinary(), scratch_ / "tools" / "kolvex");
  const AreasResult result = run({"bbs files", "32"}, "tools/kolvex");
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / "games" / "FILES.BBS"), upperTrimmed);
}

// A run stopped while kolvex works in an area leaves that area as it was:
// its list, no result that might pass for one, no backup; and says so.
TEST_F(AreasRun, AnInterruptedRunLeavesTheAreaAsItWas) {
  if (windowsForm()) GTEST_SKIP() << "cmd.exe has no signals to trap";
  writeFileBytes(area("games") / "FILES.BBS", upperList);
  // Stands in for kolvex: writes part of a result, then the run is told to
  // end, as cron's or systemd's stop would.
  const fs::path stopper = scratch_ / "stopping-kolvex";
  writeFileBytes(stopper, "#!/bin/sh\nprintf partial > 'FILES.$$$'\nkill -TERM \"$PPID\"\n");
  fs::permissions(stopper, fs::perms::owner_all);
  const AreasResult result = run({"bbs files", "32"}, stopper.string());
  EXPECT_EQ(result.exitStatus, 143) << result.standardError;
  EXPECT_NE(lineWith(result.standardError, "bbs files/games: interrupted"), "")
      << result.standardError;
  EXPECT_EQ(readFileBytes(scratch_ / "bbs files" / "games" / "FILES.BBS"), upperList);
  EXPECT_FALSE(fs::exists(scratch_ / "bbs files" / "games" / "FILES.$$$"));
  EXPECT_FALSE(fs::exists(scratch_ / "bbs files" / "games" / "FILES.BAK"));
}

// On a terminal it tells which area it is at; kolvex itself still gets no
// key and shows nothing there.
TEST_F(AreasRun, ShowsItsProgressOnATerminal) {
  writeFileBytes(area("a") / "FILES.BBS", upperList);
  writeFileBytes(area("b") / "files.bbs", lowerList);
  PtyTerminal terminal(25, 80);
  terminal.start(PtyProgram{{areasCommand(), "bbs files", "32"},
                            {"KOLVEX=" + kolvexBinary(), "TERM=xterm"},
                            scratch_.string()});
  const std::optional<ExitResult> ended = terminal.waitForExit(20s);
  ASSERT_TRUE(ended.has_value()) << terminal.screenText();
  EXPECT_EQ(ended->code, 0) << terminal.screenText();
  const std::string shown = terminal.screenText();
  EXPECT_NE(shown.find("area 1 of 2: bbs files/a"), std::string::npos) << shown;
  EXPECT_NE(shown.find("area 2 of 2: bbs files/b"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("KOLVEX v0.01"), std::string::npos) << shown;
}

}  // namespace
}  // namespace kolvex::testing
