// The record of one open line file and the table that owns them, shared by
// the opening, reading and writing code of this layer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/host_errors.h"
#include "files/host_file_system.h"
#include "files/line_files.h"

namespace kolvex {

inline constexpr FileNumber highestFileNumber = 255;

struct LineFile {
  FileNumber number = 0;
  LineFileMode mode = LineFileMode::Reading;
  int handle = -1;
  // Standard input and output are lent to KYBD:, SCRN: and CONS:, never closed.
  bool ownsHandle = true;
  // Opened by a device name with its colon: outside the already-open test.
  bool openedByDeviceName = false;
  // A stream rather than a disk file: byte-at-a-time transfers, Ctrl-Z is
  // data when read and dropped when written.
  bool isDevice = false;
  bool endOfData = false;
  // Set for a disk file opened for writing until its first write-out truncates it.
  bool pendingTruncate = false;
  std::string fullName;
  // The host file behind a disk file, where the host can tell.
  std::optional<HostFileIdentity> identity;
  std::size_t validBytes = 0;    // reading
  std::size_t nextPosition = 0;  // reading
  std::size_t waitingBytes = 0;  // writing
  std::array<char, transferBufferSize> buffer{};

  Channel channel() const { return isDevice ? Channel::CharacterDevice : Channel::DiskFile; }
};

// The open file with that number, or nothing.
LineFile* findOpenFile(FileNumber number);

// Takes the file out of the table and lets go of its handle, whatever the
// host says; gives back the host's failure from closing, None when none.
HostFailure releaseFile(FileNumber number);

// Writes the waiting bytes out (truncating the file first when that is still
// pending) and empties the buffer. Gives back 0, or the run error the
// failure maps to; the caller decides what happens to the file.
std::uint8_t writeOutBuffer(LineFile& file);

// Runs the hook set by setDeviceWaitHook, if any.
void beforeDeviceWait();

}  // namespace kolvex
