#include <algorithm>
#include <cstring>

#include "errors/run_error.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"
#include "files/line_file.h"
#include "files/line_files.h"

namespace kolvex {
namespace {

constexpr char ctrlZ = 26;

std::uint8_t writeFailure(const LineFile& file, int hostError) {
  return runErrorForHostError(HostStep::WriteOut, file.mode, file.channel(), hostError);
}

std::uint8_t writeDirectly(LineFile& file, const char* bytes, std::size_t count) {
  HostFileSystem& host = hostFileSystem();
  if (file.pendingCut) {
    // The first write-out cuts an existing file, which until now kept its
    // old content.
    file.pendingCut = false;
    const auto cut = host.cutToEmpty(file.handle);
    if (cut.error != 0) return writeFailure(file, cut.error);
  }
  if (count == 0) return 0;
  const auto stored = host.writeBytes(file.handle, bytes, count);
  if (stored.error != 0) return writeFailure(file, stored.error);
  if (stored.value < count) return writeFailure(file, 0);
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

void writeLine(FileNumber number, std::string_view text) {
  LineFile* const found = findOpenFile(number);
  if (found == nullptr) raiseRunError(errors::BadFileNameOrNumber);
  LineFile& file = *found;
  if (file.mode != LineFileMode::Writing) raiseRunError(errors::BadFileMode);
  static constexpr char lineEnd[] = {13, 10};
  // Most lines and their line end fit in what is left of a disk file's
  // buffer: one copy, no write-out.
  if (!file.isDevice && text.size() + sizeof lineEnd <= transferBufferSize - file.waitingBytes) {
    char* const into = file.buffer.data() + file.waitingBytes;
    std::memcpy(into, text.data(), text.size());
    std::memcpy(into + text.size(), lineEnd, sizeof lineEnd);
    file.waitingBytes += text.size() + sizeof lineEnd;
    return;
  }
  storeBytes(file, text.data(), text.size());
  storeBytes(file, lineEnd, sizeof lineEnd);
  // A device gets each line as soon as it is complete.
  if (file.isDevice && file.waitingBytes > 0) raiseIfFailed(file, writeOutBuffer(file));
}

}  // namespace kolvex
