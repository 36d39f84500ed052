/*
 * Translates a Windows error code into a HostFailure by searching a constant table from the top.
 * It keeps no state and does not ask Windows for the last error itself, so the caller passes in
 * the code it has already fetched.
 */
#include "host/windows/windows_host_errors.h"

#include <windows.h>

namespace kolvex {
namespace {

// One table for every call.
struct FailureMapping {
  DWORD windowsError;
  HostFailure failure;
};

// Not in every SDK's headers.
constexpr DWORD errorDiskQuotaExceeded = 1295;

// Each code appears once, so row order does not affect the result; with a duplicate, the earlier
// row would win. Several codes may share one failure, as ERROR_DISK_FULL and
// ERROR_HANDLE_DISK_FULL both give NoSpace, so a failure cannot be turned back into its code.
constexpr FailureMapping failureTable[] = {
    {ERROR_FILE_NOT_FOUND, HostFailure::NotFound},
    {ERROR_INVALID_NAME, HostFailure::NotFound},
    {ERROR_PATH_NOT_FOUND, HostFailure::PathNotFound},
    {ERROR_BAD_PATHNAME, HostFailure::PathNotFound},
    {ERROR_DIRECTORY, HostFailure::PathNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, HostFailure::TooManyOpenFiles},
    {ERROR_ACCESS_DENIED, HostFailure::AccessDenied},
    {ERROR_PRIVILEGE_NOT_HELD, HostFailure::AccessDenied},
    {ERROR_SHARING_VIOLATION, HostFailure::InUse},
    {ERROR_LOCK_VIOLATION, HostFailure::InUse},
    {ERROR_WRITE_PROTECT, HostFailure::WriteProtected},
    {ERROR_NOT_READY, HostFailure::NoMedium},
    {ERROR_WRONG_DISK, HostFailure::WrongMedium},
    {ERROR_UNRECOGNIZED_MEDIA, HostFailure::WrongMedium},
    {ERROR_DISK_FULL, HostFailure::NoSpace},
    {ERROR_HANDLE_DISK_FULL, HostFailure::NoSpace},
    // The printer's driver says so when the paper runs out.
    {ERROR_OUT_OF_PAPER, HostFailure::NoSpace},
    {errorDiskQuotaExceeded, HostFailure::QuotaExceeded},
    {ERROR_FILE_TOO_LARGE, HostFailure::FileTooLarge},
    {ERROR_NOT_ENOUGH_MEMORY, HostFailure::OutOfMemory},
    {ERROR_OUTOFMEMORY, HostFailure::OutOfMemory},
    {ERROR_CRC, HostFailure::IoError},
    {ERROR_READ_FAULT, HostFailure::IoError},
    {ERROR_WRITE_FAULT, HostFailure::IoError},
    {ERROR_GEN_FAILURE, HostFailure::IoError},
    {ERROR_IO_DEVICE, HostFailure::IoError},
    {ERROR_SEEK, HostFailure::IoError},
    {ERROR_SECTOR_NOT_FOUND, HostFailure::IoError},
    {ERROR_DEV_NOT_EXIST, HostFailure::NoSuchDevice},
    {ERROR_BAD_UNIT, HostFailure::NoSuchDevice},
    {ERROR_BAD_NETPATH, HostFailure::NoSuchDevice},
    {ERROR_SEM_TIMEOUT, HostFailure::TimedOut},
    {ERROR_CANT_RESOLVE_FILENAME, HostFailure::LinkNotFollowed},
};

}  // namespace

// Zero, the code for success, has no row and also comes out as Other, so the result means
// something only after a call has failed.
HostFailure hostFailureOf(unsigned long windowsError) {
  for (const FailureMapping& mapping : failureTable) {
    if (mapping.windowsError == windowsError) return mapping.failure;
  }
  return HostFailure::Other;
}

}  // namespace kolvex
