// A file system for tests: every call goes to the real one and is recorded,
// and chosen calls can be made to fail the way a host would.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/host_file_system.h"

namespace kolvex::testing {

struct HostCall {
  std::string operation;  // the HostFileSystem member's name
  // The path the call takes, or the one its handle was opened by (a created
  // file's handle is closed at once and has none).
  std::string path;
  std::size_t size = 0;  // bytes asked for by readBytes and writeBytes
  std::string bytes;     // what writeBytes was given
};

struct InjectedFault {
  std::string operation;
  // None with writeBytes: a write that stores less without a reason.
  HostFailure failure = HostFailure::None;
  // The how-manieth call of that operation fails, counting from 1; 0 makes
  // every call fail.
  int onCall = 1;
  // writeBytes: how many of the bytes really reach the file first.
  std::size_t storeAtMost = 0;
  // When set, only calls about the file of that name (the last part of its
  // host path) count and fail.
  std::string fileName;
};

class RecordingFileSystem final : public HostFileSystem {
 public:
  // Puts itself in use; the destructor restores the file system it replaced.
  RecordingFileSystem();
  ~RecordingFileSystem() override;
  RecordingFileSystem(const RecordingFileSystem&) = delete;
  RecordingFileSystem& operator=(const RecordingFileSystem&) = delete;

  std::vector<HostCall> calls;
  std::vector<InjectedFault> faults;
  // Reported as the working directory instead of the real one; a path of a
  // host without drive letters (C: alone, its root "/") on every host.
  std::optional<std::string> workingDirectory;
  // Opened regular files are reported as streams.
  bool handlesAreStreams = false;
  // Opening the key path opens the value path instead.
  std::map<std::string, std::string> redirectedPaths;

  std::vector<HostCall> callsOf(std::string_view operation) const;
  std::vector<std::size_t> sizesOf(std::string_view operation) const;

  HostResult<int> openForReading(const std::string& path) override;
  HostResult<int> openForWriting(const std::string& path) override;
  HostResult<int> createFile(const std::string& path) override;
  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override;
  HostResult<std::size_t> writeBytes(int handle, const char* from, std::size_t size) override;
  HostResult<bool> truncate(int handle) override;
  HostResult<bool> closeHandle(int handle) override;
  HostResult<HostFileKind> handleKind(int handle) override;
  HostResult<HostFileIdentity> handleIdentity(int handle) override;
  HostResult<HostFileKind> pathKind(const std::string& path) override;
  HostResult<HostFileIdentity> pathIdentity(const std::string& path) override;
  HostResult<std::vector<std::string>> listDirectory(const std::string& path) override;
  HostResult<std::string> currentDirectory() override;
  // The real drives; the current drive's directory is currentDirectory's.
  char currentDrive() override;
  bool driveExists(char driveLetter) override;
  std::string driveRoot(char driveLetter) override;
  HostResult<std::string> driveCurrentDirectory(char driveLetter) override;

 private:
  // Records the call and gives the fault that hits it, if any.
  const InjectedFault* record(HostCall call);
  std::string realPath(const std::string& path) const;
  std::string pathOf(int handle) const;
  HostResult<int> opened(HostResult<int> result, const std::string& path);

  std::map<int, std::string> openPaths_;

  HostFileSystem& previous_;
  HostFileSystem& real_;
};

}  // namespace kolvex::testing
