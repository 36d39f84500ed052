#include "host/windows/windows_host_errors.h"

#include <windows.h>

#include <cerrno>

#include "host/host_error_numbers.h"

namespace kolvex {
namespace {

// Windows' error codes as the errno values the layer tells failures apart
// by; one table for every call.
struct ErrorMapping {
  DWORD windowsError;
  int hostError;
};

// Not in every SDK's headers.
constexpr DWORD errorDiskQuotaExceeded = 1295;

constexpr ErrorMapping errorTable[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOTDIR},
    {ERROR_BAD_PATHNAME, ENOTDIR},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_NOT_READY, host_errno::noMedium},
    {ERROR_WRONG_DISK, host_errno::wrongMedium},
    {ERROR_UNRECOGNIZED_MEDIA, host_errno::wrongMedium},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    // The printer's driver says so when the paper runs out.
    {ERROR_OUT_OF_PAPER, ENOSPC},
    {errorDiskQuotaExceeded, host_errno::quotaExceeded},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_CRC, EIO},
    {ERROR_READ_FAULT, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_IO_DEVICE, EIO},
    {ERROR_SEEK, EIO},
    {ERROR_SECTOR_NOT_FOUND, EIO},
    {ERROR_DEV_NOT_EXIST, ENODEV},
    {ERROR_BAD_UNIT, ENODEV},
    {ERROR_BAD_NETPATH, ENODEV},
    {ERROR_SEM_TIMEOUT, ETIMEDOUT},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_INVALID_HANDLE, EBADF},
};

}  // namespace

int hostErrorOf(unsigned long windowsError) {
  for (const ErrorMapping& mapping : errorTable) {
    if (mapping.windowsError == windowsError) return mapping.hostError;
  }
  return EINVAL;
}

}  // namespace kolvex
