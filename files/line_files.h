// Numbered sequential text files read or written front to back, one line
// at a time, through 512-byte transfer buffers. Every failure is raised as
// a run error; nothing is returned to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Replaces line with the next line, without its terminator.
void readLine(FileNumber number, std::string& line);

// Appends text and CR LF.
void writeLine(FileNumber number, std::string_view text);

void closeAllFiles();

// Runs before each read that may wait for the user (a device such as the
// keyboard), so that whoever holds output back can let it go first: the
// user must see every line so far. The run-time frame sets it at start-up;
// until then nothing runs.
using DeviceWaitHook = void (*)();
void setDeviceWaitHook(DeviceWaitHook hook);

}  // namespace kolvex
