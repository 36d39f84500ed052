#include <algorithm>
#include <cstring>
#include <string>

#include "errors/run_error.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"
#include "files/line_bytes.h"
#include "files/line_file_table.h"
#include "files/line_files.h"
#include "host/text_storage.h"
#include "text/line_pieces.h"

namespace kolvex {
namespace {

using line_bytes::carriageReturn;
using line_bytes::ctrlZ;
using line_bytes::lineFeed;

std::uint8_t writeFailure(const LineFile& file, HostFailure failure) {
  return runErrorForHostFailure(HostStep::WriteOut, file.mode, file.channel(), failure);
}

std::uint8_t writeDirectly(LineFile& file, const char* bytes, std::size_t count) {
  HostFileSystem& host = hostFileSystem();
  if (file.pendingTruncate) {
    // The first write-out truncates an existing file, which until now kept its
    // old content.
    file.pendingTruncate = false;
    const auto truncated = host.truncate(file.handle);
    if (truncated.failure != HostFailure::None) return writeFailure(file, truncated.failure);
  }
  if (count == 0) return 0;
  const auto stored = host.writeBytes(file.handle, bytes, count);
  if (stored.failure != HostFailure::None) return writeFailure(file, stored.failure);
  if (stored.value < count) return writeFailure(file, HostFailure::None);
  return 0;
}

// A full disk closes the file before the error is raised; any other failure
// leaves it open.
void raiseIfFailed(LineFile& file, std::uint8_t failure) {
  if (failure == 0) return;
  if (failure == errors::DiskFull) releaseFile(file.number);
  raiseRunError(failure);
}

void storeBytes(LineFile& file, const char* bytes, std::size_t count) {
  while (count > 0) {
    if (file.waitingBytes == transferBufferSize) {
      raiseIfFailed(file, writeOutBuffer(file));
      if (count >= transferBufferSize && !file.isDevice) {
        raiseIfFailed(file, writeDirectly(file, bytes, count));
        return;
      }
    }
    char* const into = file.buffer.data() + file.waitingBytes;
    const std::size_t room = transferBufferSize - file.waitingBytes;
    if (file.isDevice) {
      // A Ctrl-Z would end the data for whatever reads the device.
      std::size_t taken = 0;
      std::size_t kept = 0;
      for (; taken < count && kept < room; ++taken) {
        if (bytes[taken] != ctrlZ) into[kept++] = bytes[taken];
      }
      file.waitingBytes += kept;
      bytes += taken;
      count -= taken;
    } else {
      const std::size_t taken = std::min(room, count);
      std::memcpy(into, bytes, taken);
      file.waitingBytes += taken;
      bytes += taken;
      count -= taken;
    }
  }
}

}  // namespace

std::uint8_t writeOutBuffer(LineFile& file) {
  const std::size_t waiting = file.waitingBytes;
  // The bytes are given up even when the host refuses them: nothing retries.
  file.waitingBytes = 0;
  return writeDirectly(file, file.buffer.data(), waiting);
}

void writeLine(FileNumber number, LinePieces pieces) {
  LineFile* const found = findOpenFile(number);
  if (found == nullptr) raiseRunError(errors::BadFileNameOrNumber);
  LineFile& file = *found;
  if (file.mode != LineFileMode::Writing) raiseRunError(errors::BadFileMode);
  static constexpr char lineEnd[] = {carriageReturn, lineFeed};
  const std::size_t length = pieces.length() + sizeof lineEnd;
  // Most lines and their line end fit in what is left of a disk file's
  // buffer: each piece copied once, no write-out.
  if (!file.isDevice && length <= transferBufferSize - file.waitingBytes) {
    copyPiecesAndLineEnd(pieces, file.buffer.data() + file.waitingBytes);
    file.waitingBytes += length;
    return;
  }
  // A remainder of 512 bytes or more after a write-out leaves in one write,
  // which may take in several pieces: such a line is joined first. A
  // shorter one fills the buffer byte for byte as its joined text would.
  // Where the memory cannot hold the line twice (the DOS build's data
  // segment, for a line of some 30,000 characters) its pieces leave one
  // after another: the same bytes, in a write or two more.
  const std::size_t textLength = length - sizeof lineEnd;
  std::string joined;
  if (pieces.size() > 1 && textLength >= transferBufferSize &&
      makeRoomForText(joined, textLength)) {
    joinPieces(pieces, joined);
    storeBytes(file, joined.data(), joined.size());
  } else {
    for (const std::string_view piece : pieces) storeBytes(file, piece.data(), piece.size());
  }
  storeBytes(file, lineEnd, sizeof lineEnd);
  // A device gets each line as soon as it is complete.
  if (file.isDevice && file.waitingBytes > 0) raiseIfFailed(file, writeOutBuffer(file));
}

}  // namespace kolvex
