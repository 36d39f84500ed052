// How the drive paths of normalised names map onto this host, which has no
// drive letters and case-sensitive names.
//
// Drive C: is the host's root directory and the only drive; it is also the
// current drive, and its current directory is the process's working
// directory, each host component written as its DOS name (see
// assignDosNames), so that every working directory has a DOS form.
//
// A normalised name is found one component at a time in the host's
// directories. An entry matches a component when, in this order of tiers:
//   0. it is the working directory or one above it, and the component is
//      the DOS name the current directory shows for it, so that the current
//      directory always is the working directory;
//   1. its name is the component exactly;
//   2. its name equals the component with a-z and A-Z taken as equal, the
//      byte-wise smallest of those winning;
//   3. the component is its DOS name, so that a host directory "accounting"
//      is found as ACCOUNTI.NG and "files.v2.d" as FILESV~1.D.
// The first tier that has a match decides, so the same directory contents
// always give the same file.
#pragma once

#include <string>
#include <string_view>

namespace kolvex {

char currentDrive();

bool driveExists(char driveLetter);

// The drive's current directory below its root, components separated by
// "\", empty at the root. Raises errors::DeviceUnavailable when the host
// cannot tell it.
std::string dosCurrentDirectory(char driveLetter);

struct HostLookup {
  // The host path found; when the last component is missing, the path a
  // new file of that name gets (in the directory found).
  std::string path;
  // The host directory that holds it and its name there, when the lookup
  // reached the last component.
  std::string directory;
  std::string entry;
  // 0 when found; ENOENT when only the last component is missing; ENOTDIR
  // when a directory of the path is missing or is no directory; another
  // errno value when a directory could not be searched.
  int error = 0;
};

// normalisedName as normaliseFileName gives it, on a drive that exists. A name ending in
// a separator denotes the directory itself.
HostLookup findHostPath(std::string_view normalisedName);

}  // namespace kolvex
