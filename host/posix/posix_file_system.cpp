#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

#include "host/file_system.h"
#include "host/posix/posix_calls.h"
#include "host/posix/posix_host_errors.h"

namespace kolvex {
namespace {

using posix::retryInterrupted;

// Why the call just made failed.
HostFailure lastFailure() {
  return hostFailureOfErrno(errno);
}

HostFileKind kindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return HostFileKind::RegularFile;
  if (S_ISDIR(status.st_mode)) return HostFileKind::Directory;
  return HostFileKind::Stream;
}

HostFileIdentity identityOf(const struct stat& status) {
  return {static_cast<unsigned long long>(status.st_dev),
          static_cast<unsigned long long>(status.st_ino)};
}

HostResult<int> openWith(const std::string& path, int flags, mode_t mode = 0) {
  const int handle = posix::openHandle(path.c_str(), flags, mode);
  if (handle < 0) return {-1, lastFailure()};
  return {handle, HostFailure::None};
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

class PosixFileSystem final : public HostFileSystem {
 public:
  HostResult<int> openForReading(const std::string& path) override {
    return openWith(path, O_RDONLY);
  }

  HostResult<int> openForWriting(const std::string& path) override {
    // No O_TRUNC: an existing file keeps its content until the first write-out.
    return openWith(path, O_WRONLY | O_NOFOLLOW);
  }

  HostResult<int> createFile(const std::string& path) override {
    // O_NOFOLLOW also keeps a dangling link from creating the file it names.
    return openWith(path, O_WRONLY | O_CREAT | O_NOFOLLOW, 0666);
  }

  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override {
    const ssize_t delivered = posix::readSome(handle, into, size);
    if (delivered < 0) return {0, lastFailure()};
    return {static_cast<std::size_t>(delivered), HostFailure::None};
  }

  HostResult<std::size_t> writeBytes(int handle, const char* from, std::size_t size) override {
    const auto [stored, failed] = posix::writeAll(handle, from, size);
    if (failed) return {stored, lastFailure()};
    return {stored, HostFailure::None};
  }

  HostResult<bool> truncate(int handle) override {
    // A file truncated to nothing is written out in full when it is closed (ext4
    // does so to guard a file replaced by truncating and rewriting), and the
    // close waits for the disk. A file that is empty already, as a newly
    // created one is, has nothing to guard.
    struct stat found {};
    if (::fstat(handle, &found) == 0 && S_ISREG(found.st_mode) && found.st_size == 0) {
      return {true, HostFailure::None};
    }
    if (retryInterrupted([&] { return ::ftruncate(handle, 0); }) < 0) return {false, lastFailure()};
    return {true, HostFailure::None};
  }

  HostResult<bool> closeHandle(int handle) override {
    // On Linux the handle is gone even when close reports EINTR; calling it
    // again could close a handle opened meanwhile.
    if (::close(handle) < 0 && errno != EINTR) return {false, lastFailure()};
    return {true, HostFailure::None};
  }

  HostResult<HostFileKind> handleKind(int handle) override {
    struct stat status {};
    if (::fstat(handle, &status) < 0) return {HostFileKind::Stream, lastFailure()};
    return {kindOf(status), HostFailure::None};
  }

  HostResult<HostFileIdentity> handleIdentity(int handle) override {
    struct stat status {};
    if (::fstat(handle, &status) < 0) return {{}, lastFailure()};
    return {identityOf(status), HostFailure::None};
  }

  HostResult<HostFileIdentity> pathIdentity(const std::string& path) override {
    struct stat status {};
    if (retryInterrupted([&] { return ::stat(path.c_str(), &status); }) < 0) {
      return {{}, lastFailure()};
    }
    return {identityOf(status), HostFailure::None};
  }

  HostResult<HostFileKind> pathKind(const std::string& path) override {
    struct stat status {};
    if (retryInterrupted([&] { return ::stat(path.c_str(), &status); }) < 0) {
      return {HostFileKind::Stream, lastFailure()};
    }
    return {kindOf(status), HostFailure::None};
  }

  HostResult<std::vector<std::string>> listDirectory(const std::string& path) override {
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(path.c_str()));
    if (!directory) return {{}, lastFailure()};
    HostResult<std::vector<std::string>> result;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(directory.get());
      if (entry == nullptr) {
        result.failure = lastFailure();
        return result;
      }
      const std::string name = entry->d_name;
      if (name != "." && name != "..") result.value.push_back(name);
    }
  }

  HostResult<std::string> currentDirectory() override {
    std::string path(PATH_MAX, '\0');
    if (::getcwd(path.data(), path.size()) == nullptr) return {{}, lastFailure()};
    path.resize(path.find('\0'));
    return {path, HostFailure::None};
  }
};

}  // namespace

HostFileSystem& platformFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

int standardInputHandle() {
  return STDIN_FILENO;
}

int standardOutputHandle() {
  return STDOUT_FILENO;
}

std::string hostSerialPortPath(int number) {
  return "/dev/ttyS" + std::to_string(number - 1);
}

std::string hostPrinterPath(int number) {
  return "/dev/lp" + std::to_string(number - 1);
}

}  // namespace kolvex
