// How the drive paths of normalised names reach the host's files.
//
// On DOS the normalised name is DOS's own path: DOS finds its 8.3 names
// itself, case-insensitively, and keeps them itself, so there is nothing
// to look up and nothing to learn.
//
// The hosts with long names (host_paths.cpp) have no drive letters, or
// drive letters of their own, and case-sensitive names. There drive C: is
// the host's root directory and the only drive (Windows gives its own
// drives); it is also the current drive, and its current directory is the
// process's working directory, each host component written as its DOS name
// (see assignDosNames), so that every working directory has a DOS form.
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

#include "host/host_failure.h"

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
  // None when found; NotFound when only the last component is missing;
  // PathNotFound when a directory of the path is missing or is no
  // directory; the host's failure when a directory could not be searched.
  HostFailure failure = HostFailure::None;
};

// normalisedName as normaliseFileName gives it, on a drive that exists. A name ending in
// a separator denotes the directory itself.
HostLookup findHostPath(std::string_view normalisedName);

// The run has just made the file a lookup found missing (where.failure
// NotFound): a later lookup in the run finds it under the name it was asked
// for, without listing its directory again.
void learnCreatedFile(const HostLookup& where);

// What lookups learnt of the host's directories is forgotten: the file
// system in use has been replaced.
void forgetLearntNames();

}  // namespace kolvex
