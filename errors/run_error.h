// The one way a failure leaves: every failing step raises a RunError and
// never returns. The handler installed by the run frame reports it and
// ends the program; tests install one that throws instead.
#pragma once

#include <cstdint>

namespace kolvex {

enum class MessageClass : std::uint8_t {
  RunTimeError = 16,
  ReportLabel = 128,
  FatalError = 144,
  NoLineFatal = 148,
  SystemFatal = 152,
  StartUpReport = 154,
};

struct RunError {
  MessageClass messageClass = MessageClass::RunTimeError;
  std::uint8_t number = 0;

  friend bool operator==(const RunError&, const RunError&) = default;
};

// Numbers of the run-time errors the program raises.
namespace errors {
inline constexpr std::uint8_t IllegalFunctionCall = 5;
inline constexpr std::uint8_t Overflow = 6;
inline constexpr std::uint8_t OutOfMemory = 7;
inline constexpr std::uint8_t DivisionByZero = 11;
inline constexpr std::uint8_t TypeMismatch = 13;
inline constexpr std::uint8_t OutOfStringSpace = 14;
inline constexpr std::uint8_t DeviceTimeout = 24;
inline constexpr std::uint8_t DeviceFault = 25;
inline constexpr std::uint8_t OutOfPaper = 27;
inline constexpr std::uint8_t BadFileNameOrNumber = 52;
inline constexpr std::uint8_t FileNotFound = 53;
inline constexpr std::uint8_t BadFileMode = 54;
inline constexpr std::uint8_t FileAlreadyOpen = 55;
inline constexpr std::uint8_t DeviceIoError = 57;
inline constexpr std::uint8_t DiskFull = 61;
inline constexpr std::uint8_t InputPastEndOfFile = 62;
inline constexpr std::uint8_t BadFileName = 64;
inline constexpr std::uint8_t TooManyFiles = 67;
inline constexpr std::uint8_t DeviceUnavailable = 68;
inline constexpr std::uint8_t PermissionDenied = 70;
inline constexpr std::uint8_t DiskNotReady = 71;
inline constexpr std::uint8_t DiskMediaError = 72;
inline constexpr std::uint8_t PathFileAccessError = 75;
inline constexpr std::uint8_t PathNotFound = 76;
inline constexpr std::uint8_t FeatureRemoved = 80;
inline constexpr std::uint8_t UnprintableError = 255;
}  // namespace errors

// Must not return.
using RunErrorHandler = void (*)(RunError error);

// Installs the handler and gives back the one it replaced.
RunErrorHandler setRunErrorHandler(RunErrorHandler handler);

[[noreturn]] void raiseRunError(RunError error);

[[noreturn]] inline void raiseRunError(std::uint8_t runTimeErrorNumber) {
  raiseRunError(RunError{MessageClass::RunTimeError, runTimeErrorNumber});
}

}  // namespace kolvex
