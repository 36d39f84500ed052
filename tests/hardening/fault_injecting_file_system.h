// The real file system with one fault in it: the how-manieth call of one
// operation on one file fails the way a host reports it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/host_file_system.h"

namespace kolvex::testing {

enum class HostOperation {
  OpenForReading,
  OpenForWriting,
  CreateFile,
  ReadBytes,
  WriteBytes,
  CutToEmpty,
  CloseHandle,
};

struct HostFault {
  HostOperation operation = HostOperation::ReadBytes;
  std::string fileName;         // the last part of the host path the call is about
  int onCall = 1;               // counting that operation's calls on that file from 1
  int error = 0;                // errno; 0 with WriteBytes: fewer bytes stored, no reason given
  std::size_t storedBytes = 0;  // WriteBytes: how many reach the file before it fails
};

class FaultInjectingFileSystem final : public HostFileSystem {
 public:
  explicit FaultInjectingFileSystem(HostFault fault) : fault_(std::move(fault)) {}

  HostResult<int> openForReading(const std::string& path) override;
  HostResult<int> openForWriting(const std::string& path) override;
  HostResult<int> createFile(const std::string& path) override;
  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override;
  HostResult<std::size_t> writeBytes(int handle, const char* from, std::size_t size) override;
  HostResult<bool> cutToEmpty(int handle) override;
  HostResult<bool> closeHandle(int handle) override;
  HostResult<HostFileKind> handleKind(int handle) override;
  HostResult<HostFileKind> pathKind(const std::string& path) override;
  HostResult<std::vector<std::string>> listDirectory(const std::string& path) override;
  HostResult<std::string> currentDirectory() override;

 private:
  // Counts the call when it is about the fault's file; true when it is the one to fail.
  bool strikes(HostOperation operation, const std::string& path);
  std::string pathOf(int handle) const;
  HostResult<int> opened(HostResult<int> result, const std::string& path);

  HostFault fault_;
  int calls_ = 0;
  // Handles of opened files. The handle of a created file is not among
  // them: it is closed at once and the file opened afresh.
  std::map<int, std::string> openPaths_;
  HostFileSystem& real_ = posixFileSystem();
};

}  // namespace kolvex::testing
