#include "files/host_directories.h"

#include <algorithm>
#include <functional>
#include <map>

#include "files/dos_names.h"
#include "files/file_names.h"
#include "files/host_file_system.h"

namespace kolvex {
namespace {

// Node-based, so the directories handed out stay where they are while
// others are added.
std::map<std::string, HostDirectory, std::less<>> knownDirectories;

bool equalIgnoringCase(std::string_view hostName, std::string_view component) {
  if (hostName.size() != component.size()) return false;
  for (std::size_t at = 0; at < hostName.size(); ++at) {
    if (upperCase(hostName[at]) != upperCase(component[at])) return false;
  }
  return true;
}

std::optional<std::size_t> indexOf(const HostDirectory& directory, std::string_view hostName) {
  const auto& names = directory.hostNames;
  const auto found = std::lower_bound(names.begin(), names.end(), hostName);
  if (found == names.end() || *found != hostName) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

void indexDosNames(HostDirectory& directory) {
  directory.entryByDosName.clear();
  directory.entryByDosName.reserve(directory.dosNames.size());
  for (std::size_t at = 0; at < directory.dosNames.size(); ++at) {
    if (!directory.dosNames[at].empty())
      directory.entryByDosName.emplace(directory.dosNames[at], at);
  }
}

void workOutDosNames(HostDirectory& directory) {
  if (directory.dosNamesKnown) return;
  directory.dosNames = assignDosNames(directory.hostNames);
  indexDosNames(directory);
  directory.dosNamesKnown = true;
}

}  // namespace

HostDirectory& hostDirectory(const std::string& path) {
  if (const auto found = knownDirectories.find(path); found != knownDirectories.end()) {
    return found->second;
  }
  auto listing = hostFileSystem().listDirectory(path);
  HostDirectory& directory = knownDirectories[path];
  directory.error = listing.error;
  if (listing.error == 0) {
    directory.hostNames = std::move(listing.value);
    std::sort(directory.hostNames.begin(), directory.hostNames.end());
  }
  return directory;
}

std::optional<std::string> entryForComponent(HostDirectory& directory, std::string_view component) {
  if (indexOf(directory, component)) return std::string(component);
  // In byte order, so the first match is the smallest.
  for (const std::string& name : directory.hostNames) {
    if (equalIgnoringCase(name, component)) return name;
  }
  workOutDosNames(directory);
  const auto found = directory.entryByDosName.find(std::string(component));
  if (found == directory.entryByDosName.end()) return std::nullopt;
  return directory.hostNames[found->second];
}

std::optional<std::string> dosNameOfEntry(HostDirectory& directory, std::string_view hostName) {
  const auto at = indexOf(directory, hostName);
  if (!at) return std::nullopt;
  workOutDosNames(directory);
  if (directory.dosNames[*at].empty()) return std::nullopt;
  return directory.dosNames[*at];
}

void rememberCreatedFile(const std::string& path) {
  const std::size_t slashAt = path.rfind('/');
  if (slashAt == std::string::npos) return;
  const std::string parent = slashAt == 0 ? "/" : path.substr(0, slashAt);
  const auto found = knownDirectories.find(parent);
  if (found == knownDirectories.end() || found->second.error != 0) return;
  HostDirectory& directory = found->second;
  const std::string name = path.substr(slashAt + 1);
  if (indexOf(directory, name)) return;
  const auto at = std::lower_bound(directory.hostNames.begin(), directory.hostNames.end(), name);
  const auto index = at - directory.hostNames.begin();
  directory.hostNames.insert(at, name);
  if (!directory.dosNamesKnown) return;
  // The run makes a file only under a name that no entry had as its DOS
  // name, so it keeps its own form and every other entry keeps its name.
  // Anything else is worked out again.
  const auto own = ownDosForm(name);
  if (!own || directory.entryByDosName.contains(*own)) {
    directory.dosNamesKnown = false;
    return;
  }
  directory.dosNames.insert(directory.dosNames.begin() + index, *own);
  indexDosNames(directory);
}

void forgetHostDirectories() {
  knownDirectories.clear();
}

}  // namespace kolvex
