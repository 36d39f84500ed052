#include "files/host_paths.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "errors/run_error.h"
#include "files/file_names.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"

namespace kolvex {
namespace {

bool equalIgnoringCase(std::string_view hostName, std::string_view component) {
  if (hostName.size() != component.size()) return false;
  for (std::size_t at = 0; at < hostName.size(); ++at) {
    if (upperCase(hostName[at]) != upperCase(component[at])) return false;
  }
  return true;
}

std::string joinHostPath(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += entry;
  return path;
}

// Keeps the byte-wise smallest candidate of a tier.
void keepSmallest(std::optional<std::string>& best, const std::string& candidate) {
  if (!best || candidate < *best) best = candidate;
}

struct EntrySearch {
  std::optional<std::string> entry;
  int error = 0;
};

// One directory on the way from the root to the working directory.
struct WorkingDirectoryStep {
  std::string parent;  // host path of the directory that holds it
  std::string shortForm;
  std::string hostName;
};

// The working directory split into its steps, as far as each has an 8.3
// form; complete when every one has.
struct WorkingDirectory {
  std::vector<WorkingDirectoryStep> steps;
  bool complete = false;
  int error = 0;  // from the host, when it could not tell
};

WorkingDirectory workingDirectory(char driveLetter) {
  WorkingDirectory result;
  HostFileSystem& host = hostFileSystem();
  const auto working = host.driveCurrentDirectory(driveLetter);
  result.error = working.error;
  std::string parent = host.driveRoot(driveLetter);
  if (working.error != 0 || !working.value.starts_with(parent)) return result;
  std::string_view rest = std::string_view(working.value).substr(parent.size());
  while (!rest.empty()) {
    const std::size_t slashAt = rest.find('/');
    const std::string_view hostName = rest.substr(0, slashAt);
    rest.remove_prefix(slashAt == std::string_view::npos ? rest.size() : slashAt + 1);
    if (hostName.empty()) continue;
    const auto shortForm = normaliseNameComponent(hostName);
    if (!shortForm || shortForm->empty()) return result;
    std::string next = joinHostPath(parent, hostName);
    result.steps.push_back({std::move(parent), *shortForm, std::string(hostName)});
    parent = std::move(next);
  }
  result.complete = true;
  return result;
}

EntrySearch findEntry(const std::string& directory, std::string_view component,
                      const std::vector<WorkingDirectoryStep>& working) {
  for (const WorkingDirectoryStep& step : working) {
    if (step.parent == directory && step.shortForm == component) return {step.hostName, 0};
  }
  auto listing = hostFileSystem().listDirectory(directory);
  if (listing.error != 0) return {std::nullopt, listing.error};
  std::optional<std::string> caseInsensitive;
  std::optional<std::string> byShortForm;
  for (const std::string& name : listing.value) {
    if (name == component) return {name, 0};
    if (equalIgnoringCase(name, component)) {
      keepSmallest(caseInsensitive, name);
    } else if (!caseInsensitive) {
      const auto shortForm = normaliseNameComponent(name);
      if (shortForm && *shortForm == component) keepSmallest(byShortForm, name);
    }
  }
  return {caseInsensitive ? caseInsensitive : byShortForm, 0};
}

[[noreturn]] void unknownCurrentDirectory(int hostError) {
  raiseRunError(runErrorForHostError(HostStep::CurrentDirectory, LineFileMode::Reading,
                                     Channel::DiskFile, hostError));
}

}  // namespace

char currentDrive() {
  return hostFileSystem().currentDrive();
}

bool driveExists(char driveLetter) {
  return hostFileSystem().driveExists(driveLetter);
}

std::string dosCurrentDirectory(char driveLetter) {
  const WorkingDirectory working = workingDirectory(driveLetter);
  if (!working.complete) unknownCurrentDirectory(working.error);
  std::string result;
  for (const WorkingDirectoryStep& step : working.steps) {
    if (!result.empty()) result += '\\';
    result += step.shortForm;
  }
  return result;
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
    if (isLast && component.empty()) return {directory, 0};

    const EntrySearch search =
        component.empty() ? EntrySearch{} : findEntry(directory, component, working);
    if (search.error != 0) return {directory, search.error};
    if (isLast) {
      if (!search.entry) return {joinHostPath(directory, component), ENOENT};
      return {joinHostPath(directory, *search.entry), 0};
    }
    if (!search.entry) return {directory, ENOTDIR};
    std::string next = joinHostPath(directory, *search.entry);
    const auto kind = hostFileSystem().pathKind(next);
    if (kind.error != 0 && kind.error != ENOENT && kind.error != ELOOP) return {next, kind.error};
    if (kind.error != 0 || kind.value != HostFileKind::Directory) return {next, ENOTDIR};
    directory = std::move(next);
    rest.remove_prefix(separatorAt + 1);
  }
}

}  // namespace kolvex
