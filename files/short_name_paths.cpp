// A host that keeps its files' 8.3 names itself, as DOS does: a normalised
// name is already the path the host is asked for, and the host keeps every
// name it has made, so nothing is learnt here and nothing is forgotten.
#include <string>

#include "errors/run_error.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"
#include "files/host_paths.h"

namespace kolvex {

std::string dosCurrentDirectory(char driveLetter) {
  HostFileSystem& host = hostFileSystem();
  const auto current = host.driveCurrentDirectory(driveLetter);
  const std::string root = host.driveRoot(driveLetter);
  if (current.failure != HostFailure::None || !current.value.starts_with(root)) {
    raiseRunError(runErrorForHostFailure(HostStep::CurrentDirectory, LineFileMode::Reading,
                                         Channel::DiskFile, current.failure));
  }
  return current.value.substr(root.size());
}

HostLookup findHostPath(std::string_view normalisedName) {
  // Whether the file or its directories are there is DOS's to say, when
  // the file is opened.
  const std::size_t entryAt = normalisedName.find_last_of("\\/") + 1;
  return {std::string(normalisedName), std::string(normalisedName.substr(0, entryAt)),
          std::string(normalisedName.substr(entryAt)), HostFailure::None};
}

void learnCreatedFile(const HostLookup& /*where*/) {}

void forgetLearntNames() {}

}  // namespace kolvex
