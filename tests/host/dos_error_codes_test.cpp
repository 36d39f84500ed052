// What a user sees for each failure DOS reports: the codes its calls give
// back and the critical errors its INT 24h hook is handed, each at a step
// where DOS gives it.
#include "host/dos/dos_error_codes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "errors/run_error.h"
#include "files/host_errors.h"

namespace kolvex {
namespace {

using enum HostStep;
using enum LineFileMode;
using enum Channel;

// One row ties a DOS code, at one step and in one mode, to the run error expected for it. There is
// no channel here because the test passes DiskFile for each row, so a case about an open character
// device belongs in the critical error table further down.
struct DosErrorCase {
  const char* name;
  std::uint16_t dosError;
  // The code alone does not settle the run error: 0x03 in Writing mode is PathNotFound at
  // OpenExisting but TooManyFiles at CreateFile. A new row therefore needs the step at which DOS
  // really gives the code.
  HostStep step;
  LineFileMode mode;
  std::uint8_t runError;
};

// Rows that share a code show what matters for it. The three for 0x03 keep PathNotFound in both
// modes at OpenExisting and change only at CreateFile, while the two for 0x05 give
// PathFileAccessError at either step.
constexpr DosErrorCase dosErrorCases[] = {
    {"file not found", 0x02, OpenExisting, Reading, errors::FileNotFound},
    {"path not found", 0x03, OpenExisting, Reading, errors::PathNotFound},
    {"path not found for the result", 0x03, OpenExisting, Writing, errors::PathNotFound},
    {"path not found when making the file", 0x03, CreateFile, Writing, errors::TooManyFiles},
    {"too many open files", 0x04, OpenExisting, Reading, errors::TooManyFiles},
    {"access denied", 0x05, OpenExisting, Writing, errors::PathFileAccessError},
    {"access denied when making the file", 0x05, CreateFile, Writing, errors::PathFileAccessError},
    {"sharing violation", 0x20, OpenExisting, Reading, errors::PermissionDenied},
    {"lock violation", 0x21, Read, Reading, errors::PermissionDenied},
    {"full directory", 0x52, CreateFile, Writing, errors::TooManyFiles},
    {"invalid handle", 0x06, Read, Reading, errors::PathFileAccessError},
    {"not enough memory", 0x08, OpenExisting, Reading, errors::OutOfMemory},
    {"invalid drive", 0x0F, OpenExisting, Reading, errors::DeviceUnavailable},
    {"disk full", 0x27, WriteOut, Writing, errors::DiskFull},
    {"network name gone", 0x35, OpenExisting, Reading, errors::DeviceUnavailable},
    {"function not supported for the drive", 0x01, OpenExisting, Reading, errors::FileNotFound},
    // A code the table does not hold is a failure below the files.
    {"unknown code", 0x7F, Read, Reading, errors::DeviceIoError},
};

// Each row runs through two mappings: hostFailureOfDosError turns the code into a host failure,
// and runErrorForHostFailure weighs that failure with step, mode and channel. A wrong result may
// come from either one. EXPECT_EQ lets the loop go on, so one run reports all rows that differ.
TEST(DosErrorTable, EachCodeGivesItsRunError) {
  for (const DosErrorCase& c : dosErrorCases) {
    // The casts to int make GoogleTest print the run errors as numbers, since it would treat an
    // 8-bit value as a character. The DOS code in the message comes out in decimal, so the row for
    // 0x52 reads 82.
    EXPECT_EQ(
        int{runErrorForHostFailure(c.step, c.mode, DiskFile, hostFailureOfDosError(c.dosError))},
        int{c.runError})
        << c.name << " (" << c.dosError << ")";
  }
}

// AH as DOS sets it for a handle call of DOS 3.3: Fail, Retry and Ignore
// allowed; bit 0 for a write, bit 7 for a device other than a disk.
constexpr std::uint8_t diskRead = 0x38;
// 0x38 is bits 3, 4 and 5, for Fail, Retry and Ignore; bit 0 on top of them makes 0x39.
constexpr std::uint8_t diskWrite = 0x39;
// 0x39 with bit 7 added: 0x80 + 0x39 = 0xB9.
constexpr std::uint8_t deviceWrite = 0xB9;
// The attribute word from the header of the failing device, with bit 15 clear for a block device.
// Bit 7 of AH cannot stand in for it: the damaged FAT row has 0xB8, bit 7 set, and still comes
// from a block device.
constexpr std::uint16_t blockDevice = 0x0000;
constexpr std::uint16_t characterDevice = 0x8000;

// One critical error as the hook is handed it, with what the file system was doing at that moment
// and the run error expected. Two tests walk these rows, so a new row must hold for the disk reset
// check as well.
struct CriticalErrorCase {
  const char* name;
  // Filled in the order AH byte, error code, attribute word of the device.
  CriticalError failure;
  HostStep step;
  LineFileMode mode;
  // The channel as the file system knows it at that step, which can disagree with the device that
  // failed. A printer opened by its plain name is still DiskFile here while the attribute word
  // says characterDevice, and the expected DeviceTimeout follows the attribute word.
  Channel channel;
  std::uint8_t runError;
};

// The same error code can mean different things on a disk and on a device: 0x02 is DiskNotReady or
// DeviceTimeout, and 0x07 is DiskMediaError or DeviceIoError. Others do not care, such as 0x0A,
// which is DeviceFault on both. When changing one of a pair, check the other.
constexpr CriticalErrorCase criticalErrorCases[] = {
    {"write-protected disk",
     {diskWrite, 0x00, blockDevice},
     WriteOut,
     Writing,
     DiskFile,
     errors::PermissionDenied},
    {"write-protected disk when making the file",
     {diskWrite, 0x00, blockDevice},
     CreateFile,
     Writing,
     DiskFile,
     errors::PermissionDenied},
    {"unknown unit",
     {diskRead, 0x01, blockDevice},
     OpenExisting,
     Reading,
     DiskFile,
     errors::DeviceUnavailable},
    {"drive not ready",
     {diskRead, 0x02, blockDevice},
     OpenExisting,
     Reading,
     DiskFile,
     errors::DiskNotReady},
    {"drive not ready at a write",
     {diskWrite, 0x02, blockDevice},
     WriteOut,
     Writing,
     DiskFile,
     errors::DiskNotReady},
    {"unknown command",
     {diskRead, 0x03, blockDevice},
     Read,
     Reading,
     DiskFile,
     errors::DeviceIoError},
    {"data error", {diskRead, 0x04, blockDevice}, Read, Reading, DiskFile, errors::DeviceIoError},
    {"seek error", {diskRead, 0x06, blockDevice}, Read, Reading, DiskFile, errors::DeviceIoError},
    {"unknown medium",
     {diskRead, 0x07, blockDevice},
     OpenExisting,
     Reading,
     DiskFile,
     errors::DiskMediaError},
    {"sector not found",
     {diskRead, 0x08, blockDevice},
     Read,
     Reading,
     DiskFile,
     errors::DeviceIoError},
    {"write fault on a disk",
     {diskWrite, 0x0A, blockDevice},
     WriteOut,
     Writing,
     DiskFile,
     errors::DeviceFault},
    {"read fault", {diskRead, 0x0B, blockDevice}, Read, Reading, DiskFile, errors::DeviceIoError},
    {"general failure",
     {diskRead, 0x0C, blockDevice},
     Close,
     Writing,
     DiskFile,
     errors::DeviceIoError},
    {"sharing violation",
     {diskRead, 0x0D, blockDevice},
     OpenExisting,
     Reading,
     DiskFile,
     errors::PermissionDenied},
    {"lock violation",
     {diskRead, 0x0E, blockDevice},
     Read,
     Reading,
     DiskFile,
     errors::PermissionDenied},
    {"invalid disk change",
     {diskRead, 0x0F, blockDevice},
     Read,
     Reading,
     DiskFile,
     errors::DeviceIoError},
    // A non-disk error on a block device: its FAT in memory is damaged.
    {"damaged FAT", {0xB8, 0x0C, blockDevice}, Read, Reading, DiskFile, errors::DeviceIoError},
    {"printer out of paper",
     {deviceWrite, 0x09, characterDevice},
     WriteOut,
     Writing,
     CharacterDevice,
     errors::OutOfPaper},
    {"printer out of paper at the opening",
     {deviceWrite, 0x09, characterDevice},
     OpenDevice,
     Writing,
     CharacterDevice,
     errors::OutOfPaper},
    {"printer not ready",
     {deviceWrite, 0x02, characterDevice},
     WriteOut,
     Writing,
     CharacterDevice,
     errors::DeviceTimeout},
    // A device reached by an ordinary name is a disk file until it is open.
    {"printer not ready when opened by its plain name",
     {deviceWrite, 0x02, characterDevice},
     OpenExisting,
     Writing,
     DiskFile,
     errors::DeviceTimeout},
    {"write fault on a device",
     {deviceWrite, 0x0A, characterDevice},
     WriteOut,
     Writing,
     CharacterDevice,
     errors::DeviceFault},
    {"unknown medium on a device",
     {deviceWrite, 0x07, characterDevice},
     WriteOut,
     Writing,
     CharacterDevice,
     errors::DeviceIoError},
    {"general failure on a device",
     {deviceWrite, 0x0C, characterDevice},
     WriteOut,
     Writing,
     CharacterDevice,
     errors::DeviceIoError},
    {"unknown unit on a device",
     {deviceWrite, 0x01, characterDevice},
     OpenDevice,
     Writing,
     CharacterDevice,
     errors::DeviceUnavailable},
};

TEST(CriticalErrors, EachGivesItsRunError) {
  for (const CriticalErrorCase& c : criticalErrorCases) {
    // hostFailureOfCriticalError sees only what DOS reported; step, mode and channel join in the
    // second call, the same one that serves the codes of failed DOS calls.
    EXPECT_EQ(int{runErrorForHostFailure(c.step, c.mode, c.channel,
                                         hostFailureOfCriticalError(c.failure))},
              int{c.runError})
        << c.name;
  }
}

TEST(CriticalErrors, OnlyAWriteProtectedDiskIsReset) {
  for (const CriticalErrorCase& c : criticalErrorCases) {
    // PermissionDenied alone would be too wide, because the sharing violation 0x0D and the lock
    // violation 0x0E give it too and must not ask for a reset. Of the rows above, just the two
    // with code 0x00 expect true.
    EXPECT_EQ(needsDiskReset(c.failure),
              c.runError == errors::PermissionDenied && c.failure.errorCode == 0x00)
        << c.name;
  }
}

TEST(CriticalErrors, AnswerFailWhereDosAllowsIt) {
  // The AH byte handed to the hook and the answer expected back for it.
  struct AnswerCase {
    const char* name;
    std::uint8_t what;
    std::uint8_t answer;
  };
  // Answers are the values an INT 24h handler returns in AL: 0 is Ignore and 3 is Fail.
  constexpr std::uint8_t ignore = 0;
  constexpr std::uint8_t fail = 3;
  // Bit 3 decides first: 0x99 has bits 3 and 4 set, so the answer is Fail, whatever bits 0 and 7
  // say. Without bit 3, bit 5 gives Ignore, as in 0x31, which is bits 0, 4 and 5. With neither, as
  // in 0x10, the answer is Fail again.
  constexpr AnswerCase answerCases[] = {
      {"every answer allowed", 0x38, fail},
      {"only Fail", 0x08, fail},
      {"Fail and Retry on a device", 0x99, fail},
      // Fail would become Abort, which ends the program with its keyboard
      // and timer vectors still pointing into it.
      {"Ignore but no Fail", 0x20, ignore},
      {"Retry and Ignore", 0x31, ignore},
      // Nothing better to give: DOS ends the program.
      {"Retry only", 0x10, fail},
      {"nothing allowed", 0x00, fail},
  };
  for (const AnswerCase& c : answerCases) {
    // Error code and device stay the same for each row, even for 0x99 with its device bit, so only
    // the AH byte can make the answers differ.
    EXPECT_EQ(int{criticalErrorAnswer({c.what, 0x02, blockDevice})}, int{c.answer}) << c.name;
  }
}

}  // namespace
}  // namespace kolvex
