#include "host/posix/posix_host_errors.h"

#include <cerrno>

namespace kolvex {
namespace {

struct FailureMapping {
  int errorNumber;
  HostFailure failure;
};

// ENOMEDIUM and EMEDIUMTYPE are Linux's own: Linux is the only POSIX host
// KOLVEX is built for. EWOULDBLOCK is the same number as EAGAIN there; its
// row holds wherever it is not.
constexpr FailureMapping failureTable[] = {
    {0, HostFailure::None},
    {ENOENT, HostFailure::NotFound},
    {ENOTDIR, HostFailure::PathNotFound},
    {EMFILE, HostFailure::TooManyOpenFiles},
    {ENFILE, HostFailure::TooManyOpenFiles},
    {EACCES, HostFailure::AccessDenied},
    {EPERM, HostFailure::AccessDenied},
    {EISDIR, HostFailure::IsDirectory},
    {ENOSPC, HostFailure::NoSpace},
    {EDQUOT, HostFailure::QuotaExceeded},
    {EFBIG, HostFailure::FileTooLarge},
    {EROFS, HostFailure::WriteProtected},
    {ETXTBSY, HostFailure::InUse},
    {EBUSY, HostFailure::InUse},
    {EAGAIN, HostFailure::InUse},  // a lock another process holds
    {EWOULDBLOCK, HostFailure::InUse},
    {ENXIO, HostFailure::NoSuchDevice},
    {ENODEV, HostFailure::NoSuchDevice},
    {ENOMEDIUM, HostFailure::NoMedium},
    {EMEDIUMTYPE, HostFailure::WrongMedium},
    {ETIMEDOUT, HostFailure::TimedOut},
    {EIO, HostFailure::IoError},
    {ENOMEM, HostFailure::OutOfMemory},
    {ELOOP, HostFailure::LinkNotFollowed},  // O_NOFOLLOW's refusal, or a loop of links
    {ENOSYS, HostFailure::Unsupported},
};

}  // namespace

HostFailure hostFailureOfErrno(int errorNumber) {
  for (const FailureMapping& mapping : failureTable) {
    if (mapping.errorNumber == errorNumber) return mapping.failure;
  }
  return HostFailure::Other;
}

}  // namespace kolvex
