// A host file system held in memory for the fuzz targets: a few files in
// one directory tree, read back in deliveries of chosen sizes. It puts
// itself in use for as long as it lives. Nothing can be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "files/host_file_system.h"

namespace kolvex::fuzz {

class MemoryFileSystem final : public HostFileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // Host path (from "/") to content; the directories are those the paths imply.
  std::map<std::string, std::string> files;
  std::string workingDirectory = "/";
  // What an opened file says it is; a Stream stands for a character device.
  HostFileKind openedFileKind = HostFileKind::RegularFile;
  // 0: every read delivers as much as asked. Otherwise a seed for reads
  // that deliver between one byte and the amount asked, as a pipe or a
  // slow disk might.
  std::uint32_t shortReadSeed = 0;

  HostResult<int> openForReading(const std::string& path) override;
  HostResult<int> openForWriting(const std::string& path) override;
  HostResult<int> createFile(const std::string& path) override;
  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override;
  HostResult<std::size_t> writeBytes(int handle, const char* from, std::size_t size) override;
  HostResult<bool> truncate(int handle) override;
  HostResult<bool> closeHandle(int handle) override;
  HostResult<HostFileKind> handleKind(int handle) override;
  HostResult<HostFileKind> pathKind(const std::string& path) override;
  HostResult<std::vector<std::string>> listDirectory(const std::string& path) override;
  HostResult<std::string> currentDirectory() override;

  std::size_t openHandles() const { return open_.size(); }

 private:
  struct OpenFile {
    std::string path;
    std::size_t position = 0;
  };

  bool isDirectory(const std::string& path) const;

  HostFileSystem& previous_;
  std::map<int, OpenFile> open_;
  int nextHandle_ = 3;
  std::uint32_t readState_ = 0;
};

}  // namespace kolvex::fuzz
