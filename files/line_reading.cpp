#include <cstring>

#include "errors/run_error.h"
#include "files/byte_scan.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"
#include "files/line_bytes.h"
#include "files/line_file_table.h"
#include "files/line_files.h"

namespace kolvex {
namespace {

using line_bytes::carriageReturn;
using line_bytes::ctrlZ;
using line_bytes::lineFeed;

LineFile& fileForReading(FileNumber number, std::uint8_t refusalWhenWriting) {
  LineFile* file = findOpenFile(number);
  if (file == nullptr) raiseRunError(errors::BadFileNameOrNumber);
  if (file->mode != LineFileMode::Reading) raiseRunError(refusalWhenWriting);
  return *file;
}

void setEndOfData(LineFile& file) {
  file.endOfData = true;
  file.nextPosition = file.validBytes;
}

// Reads the next block from the host into the used-up buffer; false at the
// end of the data.
bool refillFromHost(LineFile& file) {
  // A stream gives what it has one byte at a time, so that nothing is taken
  // from it that belongs to a later reader.
  const std::size_t wanted = file.isDevice ? 1 : transferBufferSize;
  // A device may wait for the user, who must first see every line so far.
  if (file.isDevice) beforeDeviceWait();
  const auto delivered = hostFileSystem().readBytes(file.handle, file.buffer.data(), wanted);
  if (delivered.failure != HostFailure::None) {
    raiseRunError(
        runErrorForHostFailure(HostStep::Read, file.mode, file.channel(), delivered.failure));
  }
  file.validBytes = delivered.value;
  file.nextPosition = 0;
  if (delivered.value == 0) {
    setEndOfData(file);
    return false;
  }
  return true;
}

// Makes at least one byte available; false at the end of the data. Runs
// several times for every line.
inline bool refill(LineFile& file) {
  if (file.nextPosition < file.validBytes) return true;
  if (file.endOfData) return false;
  return refillFromHost(file);
}

// Whether a byte can be read, without taking it; a Ctrl-Z in a disk file is
// the end and is never delivered.
inline bool byteWaiting(LineFile& file) {
  if (!refill(file)) return false;
  if (file.buffer[file.nextPosition] == ctrlZ && !file.isDevice) {
    setEndOfData(file);
    return false;
  }
  return true;
}

// The next byte, or -1 at the end of the data.
int nextByte(LineFile& file) {
  if (!byteWaiting(file)) return -1;
  return static_cast<unsigned char>(file.buffer[file.nextPosition++]);
}

// Only ever called right after nextByte delivered a byte, which is still in
// the buffer just before nextPosition.
void putBack(LineFile& file) {
  --file.nextPosition;
}

void appendToLine(std::string& line, const char* bytes, std::size_t count) {
  if (line.size() + count > longestLine) raiseRunError(errors::IllegalFunctionCall);
  line.append(bytes, count);
}

// A line that the buffer does not hold whole, or whose bytes are not all
// its own: collected into storage, block after block, from the next
// position on; ruleByte is the first byte there with a rule of its own, or
// the buffer's end.
LineText gatherLine(LineFile& file, std::string& storage, const char* ruleByte) {
  storage.clear();
  bool holdsLineBreaks = false;
  for (;;) {
    const char* const start = file.buffer.data() + file.nextPosition;
    const char* const end = file.buffer.data() + file.validBytes;
    appendToLine(storage, start, static_cast<std::size_t>(ruleByte - start));
    file.nextPosition = static_cast<std::size_t>(ruleByte - file.buffer.data());
    if (ruleByte != end) {
      // The usual line end: CR LF, both in the buffer.
      if (*ruleByte == carriageReturn && ruleByte + 1 != end && ruleByte[1] == lineFeed) {
        file.nextPosition += 2;
        break;
      }
      switch (nextByte(file)) {
        case -1:  // Ctrl-Z
          return {storage, holdsLineBreaks};
        case carriageReturn: {
          const int following = nextByte(file);
          if (following >= 0 && following != lineFeed) putBack(file);
          return {storage, holdsLineBreaks};
        }
        case lineFeed: {
          // LF is data, and so is a CR right after it.
          holdsLineBreaks = true;
          appendToLine(storage, &lineFeed, 1);
          const int following = nextByte(file);
          if (following == carriageReturn) {
            appendToLine(storage, &carriageReturn, 1);
          } else if (following >= 0) {
            putBack(file);
          }
          break;
        }
        default:  // NUL vanishes
          break;
      }
    }
    if (!refill(file)) break;
    ruleByte = findRuleByte(file.buffer.data() + file.nextPosition,
                            file.buffer.data() + file.validBytes, file.isDevice);
  }
  return {storage, holdsLineBreaks};
}

}  // namespace

int atEndOfFile(FileNumber number) {
  LineFile& file = fileForReading(number, errors::BadFileMode);
  return byteWaiting(file) ? 0 : -1;
}

LineText readLine(FileNumber number, std::string& storage) {
  LineFile& file = fileForReading(number, errors::InputPastEndOfFile);
  if (!byteWaiting(file)) raiseRunError(errors::InputPastEndOfFile);
  const char* const start = file.buffer.data() + file.nextPosition;
  const char* const end = file.buffer.data() + file.validBytes;
  const char* const ruleByte = findRuleByte(start, end, file.isDevice);
  // Most lines end in a CR whose next byte is in the buffer too: no refill
  // comes before the caller is done with them, so they stay where they lie.
  if (ruleByte != end && ruleByte + 1 != end && *ruleByte == carriageReturn) {
    file.nextPosition = static_cast<std::size_t>(ruleByte + 1 - file.buffer.data());
    if (ruleByte[1] == lineFeed) ++file.nextPosition;
    return {std::string_view(start, static_cast<std::size_t>(ruleByte - start)), false};
  }
  return gatherLine(file, storage, ruleByte);
}

}  // namespace kolvex
