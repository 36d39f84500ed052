#include <cstring>

#include "files/byte_scan.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"
#include "files/line_file.h"
#include "files/line_files.h"
#include "runtime/run_error.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {

constexpr char carriageReturn = 13;
constexpr char lineFeed = 10;
constexpr char ctrlZ = 26;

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

// Makes at least one byte available; false at the end of the data.
bool refill(LineFile& file) {
  if (file.endOfData) return false;
  if (file.nextPosition < file.validBytes) return true;
  // A stream gives what it has one byte at a time, so that nothing is taken
  // from it that belongs to a later reader.
  const std::size_t wanted = file.isDevice ? 1 : transferBufferSize;
  // A device may wait for the user, who must first see every line so far.
  if (file.isDevice) screen::sendHeldOutput();
  const auto delivered = hostFileSystem().readBytes(file.handle, file.buffer.data(), wanted);
  if (delivered.error != 0) {
    raiseRunError(runErrorForHostError(HostStep::Read, file.mode, file.channel(), delivered.error));
  }
  file.validBytes = delivered.value;
  file.nextPosition = 0;
  if (delivered.value == 0) {
    setEndOfData(file);
    return false;
  }
  return true;
}

// The next byte, or -1 at the end of the data; a Ctrl-Z in a disk file is
// the end and is never delivered.
int nextByte(LineFile& file) {
  if (!refill(file)) return -1;
  const char byte = file.buffer[file.nextPosition];
  if (byte == ctrlZ && !file.isDevice) {
    setEndOfData(file);
    return -1;
  }
  ++file.nextPosition;
  return static_cast<unsigned char>(byte);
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

}  // namespace

int atEndOfFile(FileNumber number) {
  LineFile& file = fileForReading(number, errors::BadFileMode);
  if (nextByte(file) < 0) return -1;
  putBack(file);
  return 0;
}

void readLine(FileNumber number, std::string& line) {
  LineFile& file = fileForReading(number, errors::InputPastEndOfFile);
  if (nextByte(file) < 0) raiseRunError(errors::InputPastEndOfFile);
  putBack(file);
  line.clear();
  while (refill(file)) {
    const char* const start = file.buffer.data() + file.nextPosition;
    const char* const end = file.buffer.data() + file.validBytes;
    const char* const ruleByte = findRuleByte(start, end, file.isDevice);
    appendToLine(line, start, static_cast<std::size_t>(ruleByte - start));
    file.nextPosition = static_cast<std::size_t>(ruleByte - file.buffer.data());
    if (ruleByte == end) continue;

    switch (nextByte(file)) {
      case -1:  // Ctrl-Z
        return;
      case carriageReturn: {
        const int following = nextByte(file);
        if (following >= 0 && following != lineFeed) putBack(file);
        return;
      }
      case lineFeed: {
        // LF is data, and so is a CR right after it.
        appendToLine(line, &lineFeed, 1);
        const int following = nextByte(file);
        if (following == carriageReturn) {
          appendToLine(line, &carriageReturn, 1);
        } else if (following >= 0) {
          putBack(file);
        }
        break;
      }
      default:  // NUL vanishes
        break;
    }
  }
}

}  // namespace kolvex
