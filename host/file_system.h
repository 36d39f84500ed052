// Every operating-system call the line-file layer makes goes through this
// one interface, so that tests can put a recording or failing file system
// in place of the real one. Results carry why a call failed as the
// platform's table names it; nothing here raises a run error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/host_failure.h"

namespace kolvex {

// What a handle or a path is. Anything that is neither a regular file nor a
// directory (character device, pipe, socket) is a stream: it cannot be truncated
// and is read a byte at a time.
enum class HostFileKind { RegularFile, Directory, Stream };

// Which file a handle reaches, whatever name it was opened by (links
// included).
struct HostFileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;

  friend bool operator==(const HostFileIdentity&, const HostFileIdentity&) = default;
};

template <typename Value>
struct HostResult {
  Value value{};
  HostFailure failure = HostFailure::None;
};

class HostFileSystem {
 public:
  virtual ~HostFileSystem() = default;

  // Opens an existing file; never creates one.
  virtual HostResult<int> openForReading(const std::string& path) = 0;
  // Never writes through a symbolic link that is the last component of the
  // path: LinkNotFollowed refuses one, dangling or not. Links in the
  // directories on the way are followed.
  virtual HostResult<int> openForWriting(const std::string& path) = 0;
  // Makes the file when it is missing; an existing one keeps its content.
  // A symbolic link as the last component is refused as by openForWriting.
  virtual HostResult<int> createFile(const std::string& path) = 0;
  // value: bytes delivered, 0 at the physical end.
  virtual HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) = 0;
  // value: bytes stored, also on a failure; fewer than size with no
  // failure means the host would take no more.
  virtual HostResult<std::size_t> writeBytes(int handle, const char* from, std::size_t size) = 0;
  virtual HostResult<bool> truncate(int handle) = 0;
  virtual HostResult<bool> closeHandle(int handle) = 0;
  virtual HostResult<HostFileKind> handleKind(int handle) = 0;
  // A file system that cannot tell gives Unsupported, and only names are
  // compared.
  virtual HostResult<HostFileIdentity> handleIdentity(int /*handle*/) {
    return {{}, HostFailure::Unsupported};
  }
  // Follows symbolic links; NotFound when nothing is there.
  virtual HostResult<HostFileKind> pathKind(const std::string& path) = 0;
  // The file a path reaches through its links; Unsupported as for
  // handleIdentity.
  virtual HostResult<HostFileIdentity> pathIdentity(const std::string& /*path*/) {
    return {{}, HostFailure::Unsupported};
  }
  // Entry names without "." and "..", in the host's order.
  virtual HostResult<std::vector<std::string>> listDirectory(const std::string& path) = 0;
  virtual HostResult<std::string> currentDirectory() = 0;

  // The drives. A host without drive letters has one, C:, whose root is
  // "/" and whose current directory is the working directory; a host with
  // drive letters gives its own, each drive with the current directory the
  // host keeps for it, in host paths: separated by "/" where the layer finds
  // the names itself, DOS's own paths ("D:\BBS") on DOS.
  virtual char currentDrive() { return 'C'; }
  virtual bool driveExists(char driveLetter) { return driveLetter == 'C'; }
  virtual std::string driveRoot(char /*driveLetter*/) { return "/"; }
  virtual HostResult<std::string> driveCurrentDirectory(char /*driveLetter*/) {
    return currentDirectory();
  }
};

// The host's own file system.
HostFileSystem& platformFileSystem();

// The host's handles of standard input and output, which KYBD:, SCRN: and
// CONS: borrow.
int standardInputHandle();
int standardOutputHandle();

// The host's path of a serial port (COM1 is number 1) or of a printer
// (LPT1 is number 1).
std::string hostSerialPortPath(int number);
std::string hostPrinterPath(int number);

}  // namespace kolvex
