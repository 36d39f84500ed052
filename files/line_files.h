// Numbered sequential text files read or written front to back, one line
// at a time, through 512-byte transfer buffers. Every failure is raised as
// a run error; nothing is returned to the caller.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "errors/run_error.h"
#include "text/line_pieces.h"

namespace kolvex {

// 1 to 255 name an open file.
using FileNumber = std::int16_t;

enum class LineFileMode { Reading, Writing };

inline constexpr std::size_t transferBufferSize = 512;
inline constexpr std::size_t longestLine = 32766;

// The lowest number no open file carries; 256 when all are taken.
FileNumber nextFreeFileNumber();

void openLineFile(std::string_view name, FileNumber number, LineFileMode mode);

// -1 when the file has no further data, 0 otherwise.
int atEndOfFile(FileNumber number);

// A line as readLine delivers it. Its bytes stay valid until the next
// operation on the same file or on the storage given to readLine.
struct LineText {
  std::string_view text;
  // Whether an LF, or a CR right after one, is part of the line; a line
  // without them holds no CR or LF byte at all.
  bool holdsLineBreaks = false;
};

// The next line, without its terminator. A line that lies whole in the
// file's buffer is delivered where it lies; any other (one that runs into
// the next block, holds an LF or loses a NUL) is gathered into storage.
LineText readLine(FileNumber number, std::string& storage);

// Appends the pieces, one after the other, and CR LF: the line they make
// is written as one text.
void writeLine(FileNumber number, LinePieces pieces);

// Appends text and CR LF.
inline void writeLine(FileNumber number, std::string_view text) {
  writeLine(number, LinePieces({&text, 1}, text.size()));
}

// What closing does with a failure, once the failing file has left the
// table. Raising it, the layer's rule, leaves the files after it open for
// the report's end to close; the run's end reports each failure and goes on.
using CloseFailureHandler = void (*)(std::uint8_t runTimeError);

// Writes out and closes every open file, in the order of their numbers.
void closeAllFiles(CloseFailureHandler onFailure = raiseRunError);

// Runs before each read that may wait for the user (a device such as the
// keyboard), so that whoever holds output back can let it go first: the
// user must see every line so far. Start-up sets it; until then nothing
// runs.
using DeviceWaitHook = void (*)();
void setDeviceWaitHook(DeviceWaitHook hook);

}  // namespace kolvex
