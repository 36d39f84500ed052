// The DOS side of the path seam, on a file system that answers as DOS
// does: the normalised name is the path DOS is asked for, and the current
// directory comes from DOS's own form of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "errors/run_error.h"
#include "files/file_names.h"
#include "files/host_file_system.h"
#include "files/host_paths.h"
#include "support/raised_run_error.h"

namespace kolvex {
namespace {

using testing::raisedErrorNumber;

// Drives C: and D:, D: the current one; each drive's current directory as
// DOS keeps it, or an error when DOS cannot tell it.
class DosDrives final : public HostFileSystem {
 public:
  DosDrives() : previous_(useHostFileSystem(*this)) {}
  ~DosDrives() override { useHostFileSystem(previous_); }
  DosDrives(const DosDrives&) = delete;
  DosDrives& operator=(const DosDrives&) = delete;

  std::map<char, HostResult<std::string>> currentDirectories{
      {'C', {"C:\\", HostFailure::None}}, {'D', {"D:\\BBS\\AREA1", HostFailure::None}}};

  HostResult<int> openForReading(const std::string&) override {
    return {-1, HostFailure::Unsupported};
  }
  HostResult<int> openForWriting(const std::string&) override {
    return {-1, HostFailure::Unsupported};
  }
  HostResult<int> createFile(const std::string&) override { return {-1, HostFailure::Unsupported}; }
  HostResult<std::size_t> readBytes(int, char*, std::size_t) override {
    return {0, HostFailure::Unsupported};
  }
  HostResult<std::size_t> writeBytes(int, const char*, std::size_t) override {
    return {0, HostFailure::Unsupported};
  }
  HostResult<bool> truncate(int) override { return {false, HostFailure::Unsupported}; }
  HostResult<bool> closeHandle(int) override { return {false, HostFailure::Unsupported}; }
  HostResult<HostFileKind> handleKind(int) override {
    return {HostFileKind::Stream, HostFailure::Unsupported};
  }
  HostResult<HostFileKind> pathKind(const std::string&) override {
    return {HostFileKind::Stream, HostFailure::Unsupported};
  }
  HostResult<std::vector<std::string>> listDirectory(const std::string&) override {
    return {{}, HostFailure::Unsupported};
  }
  HostResult<std::string> currentDirectory() override { return driveCurrentDirectory('D'); }
  char currentDrive() override { return 'D'; }
  bool driveExists(char driveLetter) override { return currentDirectories.contains(driveLetter); }
  std::string driveRoot(char driveLetter) override { return {driveLetter, ':', '\\'}; }
  HostResult<std::string> driveCurrentDirectory(char driveLetter) override {
    return currentDirectories.at(driveLetter);
  }

 private:
  HostFileSystem& previous_;
};

TEST(DosHostPaths, NamesAreCompletedFromDosCurrentDirectories) {
  const DosDrives drives;
  struct NameCase {
    const char* name;
    const char* normalised;
  };
  constexpr NameCase cases[] = {
      {"files.bbs", "D:\\BBS\\AREA1\\FILES.BBS"},
      {"d:files.bbs", "D:\\BBS\\AREA1\\FILES.BBS"},
      {"..\\area2\\files.bbs", "D:\\BBS\\AREA2\\FILES.BBS"},
      {"\\files.bbs", "D:\\FILES.BBS"},
      // The root as the current directory: no second separator.
      {"c:files.bbs", "C:\\FILES.BBS"},
      {"c:accounting/files.bbs", "C:\\ACCOUNTI.NG/FILES.BBS"},
      {"NUL", "D:\\BBS\\AREA1\\NUL"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(normaliseFileName(c.name).fullName, c.normalised) << c.name;
  }
}

TEST(DosHostPaths, TheNormalisedNameIsThePathDosIsAsked) {
  const DosDrives drives;
  const HostLookup found = findHostPath("D:\\BBS\\AREA1\\FILES.$$$");
  EXPECT_EQ(found.path, "D:\\BBS\\AREA1\\FILES.$$$");
  EXPECT_EQ(found.directory, "D:\\BBS\\AREA1\\");
  EXPECT_EQ(found.entry, "FILES.$$$");
  EXPECT_EQ(found.failure, HostFailure::None);
}

TEST(DosHostPaths, AMissingDriveOrUnknownDirectoryIsDeviceUnavailable) {
  DosDrives drives;
  EXPECT_EQ(raisedErrorNumber([] { normaliseFileName("q:\\files.bbs"); }),
            errors::DeviceUnavailable);
  drives.currentDirectories['C'] = {{}, HostFailure::NoSuchDevice};
  EXPECT_EQ(raisedErrorNumber([] { normaliseFileName("c:files.bbs"); }), errors::DeviceUnavailable);
  // A name from the root needs no current directory.
  EXPECT_EQ(normaliseFileName("c:\\files.bbs").fullName, "C:\\FILES.BBS");
}

// A drive whose device fails when asked for its current directory (a
// floppy drive with no disk) reports that failure, as opening a file there
// does, and not a drive that is missing.
TEST(DosHostPaths, ADeviceFailureAskingTheCurrentDirectoryStands) {
  DosDrives drives;
  const struct {
    HostFailure hostFailure;
    std::uint8_t runError;
  } cases[] = {
      {HostFailure::IoError, errors::DeviceIoError},
      {HostFailure::NoMedium, errors::DiskNotReady},
      {HostFailure::WrongMedium, errors::DiskMediaError},
      {HostFailure::AccessDenied, errors::DeviceUnavailable},
  };
  for (const auto& c : cases) {
    drives.currentDirectories['C'] = {{}, c.hostFailure};
    EXPECT_EQ(raisedErrorNumber([] { normaliseFileName("c:files.bbs"); }), c.runError)
        << static_cast<int>(c.hostFailure);
  }
}

}  // namespace
}  // namespace kolvex
