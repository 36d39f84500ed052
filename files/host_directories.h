// The host directories a run looks into, each listed once and its DOS names
// worked out at most once: a file area of ten thousand files must not cost
// ten thousand names again for every name the run resolves.
//
// What is learnt holds until the file system in use is replaced; the run
// itself changes its directories only by making its output file, which the
// path lookup (learnCreatedFile) reports here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_failure.h"

namespace kolvex {

struct HostDirectory {
  HostFailure failure = HostFailure::None;  // why the directory could not be listed
  // In the host's order until the DOS names are worked out, in byte order
  // after.
  std::vector<std::string> hostNames;
  // Only a name with a "~" can be an alias, and most lookups need no alias:
  // all of them are worked out at the first need of one (see
  // assignDosNames), parallel to hostNames. A run looks up a handful of
  // names, so they are searched, not indexed.
  bool dosNamesKnown = false;
  std::vector<std::string> dosNames;
};

// The directory at that host path, listed at its first use in the run; a
// listing that failed gives the same failure for the rest of the run.
HostDirectory& hostDirectory(const std::string& path);

// The entry a typed component (an upper-case 8.3 name) denotes: the one of
// exactly that host name, else the byte-wise smallest whose host name equals
// it with a-z and A-Z taken as equal, else the one whose DOS name it is.
std::optional<std::string> entryForComponent(HostDirectory& directory, std::string_view component);

// The DOS name of an entry; nothing when the directory has no entry of that
// host name, or gives it none.
std::optional<std::string> dosNameOfEntry(HostDirectory& directory, std::string_view hostName);

// A file the run has just made in that host directory (as the lookup named
// it), under that name: its own 8.3 form.
void rememberCreatedFile(const std::string& parent, const std::string& name);

void forgetHostDirectories();

}  // namespace kolvex
