#include "files/host_paths.h"

#include <optional>
#include <vector>

#include "errors/run_error.h"
#include "files/host_directories.h"
#include "files/host_dos_names.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"

namespace kolvex {
namespace {

// directory must not be empty, since its last byte is read. The root "/" already ends in a
// separator, so "/" and "srv" give "/srv".
std::string joinHostPath(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += entry;
  return path;
}

struct EntrySearch {
  std::optional<std::string> entry;
  HostFailure failure = HostFailure::None;
};

// One directory on the way from the root to the working directory.
struct WorkingDirectoryStep {
  std::string parent;  // host path of the directory that holds it
  std::string dosName;
  std::string hostName;
};

// The working directory split into its steps; empty and with the host's
// failure when the host cannot tell where it is.
struct WorkingDirectory {
  std::vector<WorkingDirectoryStep> steps;
  bool known = false;
  HostFailure failure = HostFailure::None;
};

std::optional<std::string> dosNameOfStep(const std::string& parent, std::string_view hostName) {
  HostDirectory& directory = hostDirectory(parent);
  if (directory.failure == HostFailure::None) {
    if (auto dosName = dosNameOfEntry(directory, hostName)) return dosName;
  }
  // A parent that cannot be listed (search rights only) or that does not
  // show the step: the name it would have there alone. Relative names still
  // work, since the steps are found as themselves before any listing.
  return assignDosNames({std::string(hostName)}).front();
}

WorkingDirectory workingDirectory(char driveLetter) {
  WorkingDirectory result;
  HostFileSystem& host = hostFileSystem();
  const auto working = host.driveCurrentDirectory(driveLetter);
  result.failure = working.failure;
  std::string parent = host.driveRoot(driveLetter);
  if (working.failure != HostFailure::None || !working.value.starts_with(parent)) return result;
  std::string_view rest = std::string_view(working.value).substr(parent.size());
  while (!rest.empty()) {
    const std::size_t slashAt = rest.find('/');
    const std::string_view hostName = rest.substr(0, slashAt);
    rest.remove_prefix(slashAt == std::string_view::npos ? rest.size() : slashAt + 1);
    if (hostName.empty()) continue;
    auto dosName = dosNameOfStep(parent, hostName);
    if (!dosName || dosName->empty()) return {};
    std::string next = joinHostPath(parent, hostName);
    result.steps.push_back({std::move(parent), std::move(*dosName), std::string(hostName)});
    parent = std::move(next);
  }
  result.known = true;
  return result;
}

EntrySearch findEntry(const std::string& directory, std::string_view component,
                      const std::vector<WorkingDirectoryStep>& working) {
  for (const WorkingDirectoryStep& step : working) {
    if (step.parent == directory && step.dosName == component) {
      return {step.hostName, HostFailure::None};
    }
  }
  HostDirectory& listed = hostDirectory(directory);
  if (listed.failure != HostFailure::None) return {std::nullopt, listed.failure};
  return {entryForComponent(listed, component), HostFailure::None};
}

[[noreturn]] void unknownCurrentDirectory(HostFailure failure) {
  raiseRunError(runErrorForHostFailure(HostStep::CurrentDirectory, LineFileMode::Reading,
                                       Channel::DiskFile, failure));
}

}  // namespace

std::string dosCurrentDirectory(char driveLetter) {
  const WorkingDirectory working = workingDirectory(driveLetter);
  if (!working.known) unknownCurrentDirectory(working.failure);
  std::string result;
  for (const WorkingDirectoryStep& step : working.steps) {
    if (!result.empty()) result += '\\';
    result += step.dosName;
  }
  return result;
}

void learnCreatedFile(const HostLookup& where) {
  rememberCreatedFile(where.directory, where.entry);
}

void forgetLearntNames() {
  forgetHostDirectories();
}

HostLookup findHostPath(std::string_view normalisedName) {
  // Past the drive and the root separator.
  const char driveLetter = normalisedName.front();
  std::string_view rest = normalisedName.substr(3);
  std::string directory = hostFileSystem().driveRoot(driveLetter);
  const std::vector<WorkingDirectoryStep> working = workingDirectory(driveLetter).steps;
  for (;;) {
    const std::size_t separatorAt = rest.find_first_of("\\/");
    const std::string_view component = rest.substr(0, separatorAt);
    const bool isLast = separatorAt == std::string_view::npos;
    if (isLast && component.empty()) return {directory, {}, {}, HostFailure::None};

    const EntrySearch search =
        component.empty() ? EntrySearch{} : findEntry(directory, component, working);
    if (search.failure != HostFailure::None) return {directory, {}, {}, search.failure};
    if (isLast) {
      const std::string entry = search.entry ? *search.entry : std::string(component);
      return {joinHostPath(directory, entry), directory, entry,
              search.entry ? HostFailure::None : HostFailure::NotFound};
    }
    if (!search.entry) return {directory, {}, {}, HostFailure::PathNotFound};
    std::string next = joinHostPath(directory, *search.entry);
    const auto kind = hostFileSystem().pathKind(next);
    if (kind.failure != HostFailure::None && kind.failure != HostFailure::NotFound &&
        kind.failure != HostFailure::LinkNotFollowed) {
      return {next, {}, {}, kind.failure};
    }
    if (kind.failure != HostFailure::None || kind.value != HostFileKind::Directory) {
      return {next, {}, {}, HostFailure::PathNotFound};
    }
    directory = std::move(next);
    rest.remove_prefix(separatorAt + 1);
  }
}

}  // namespace kolvex
