#include "files/host_directories.h"

#include <algorithm>
#include <functional>
#include <map>

#include "files/host_dos_names.h"
#include "files/host_file_system.h"
#include "text/upper_case.h"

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

void keepSmallest(const std::string*& smallest, const std::string& candidate) {
  if (smallest == nullptr || candidate < *smallest) smallest = &candidate;
}

// The byte-wise smallest entry whose own 8.3 form is dosName; nothing when
// none has it. Its name part is the host name's beginning in upper case, so
// only entries that begin so need their form worked out.
const std::string* firstWithOwnForm(const HostDirectory& directory, std::string_view dosName) {
  const std::string_view namePart = dosName.substr(0, dosName.find('.'));
  const std::string* first = nullptr;
  for (const std::string& name : directory.hostNames) {
    if (name.size() < namePart.size() ||
        !equalIgnoringCase(std::string_view(name).substr(0, namePart.size()), namePart)) {
      continue;
    }
    if (ownDosForm(name) == dosName) keepSmallest(first, name);
  }
  return first;
}

void workOutDosNames(HostDirectory& directory) {
  if (directory.dosNamesKnown) return;
  std::sort(directory.hostNames.begin(), directory.hostNames.end());
  directory.dosNames = assignDosNames(directory.hostNames);
  directory.dosNamesKnown = true;
}

std::optional<std::size_t> sortedIndexOf(const HostDirectory& directory,
                                         std::string_view hostName) {
  const auto& names = directory.hostNames;
  const auto found = std::lower_bound(names.begin(), names.end(), hostName);
  if (found == names.end() || *found != hostName) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

}  // namespace

HostDirectory& hostDirectory(const std::string& path) {
  if (const auto found = knownDirectories.find(path); found != knownDirectories.end()) {
    return found->second;
  }
  auto listing = hostFileSystem().listDirectory(path);
  HostDirectory& directory = knownDirectories[path];
  directory.failure = listing.failure;
  if (listing.failure == HostFailure::None) directory.hostNames = std::move(listing.value);
  return directory;
}

std::optional<std::string> entryForComponent(HostDirectory& directory, std::string_view component) {
  const std::string* caseInsensitive = nullptr;
  for (const std::string& name : directory.hostNames) {
    if (name == component) return name;
    if (equalIgnoringCase(name, component)) keepSmallest(caseInsensitive, name);
  }
  if (caseInsensitive != nullptr) return *caseInsensitive;
  // Every alias has a "~": a name without one is an own form, and the first
  // entry in byte order that has it keeps it.
  if (!directory.dosNamesKnown && component.find('~') == std::string_view::npos) {
    const std::string* first = firstWithOwnForm(directory, component);
    if (first == nullptr) return std::nullopt;
    return *first;
  }
  workOutDosNames(directory);
  const auto found = std::find(directory.dosNames.begin(), directory.dosNames.end(), component);
  if (found == directory.dosNames.end()) return std::nullopt;
  return directory.hostNames[static_cast<std::size_t>(found - directory.dosNames.begin())];
}

std::optional<std::string> dosNameOfEntry(HostDirectory& directory, std::string_view hostName) {
  if (!directory.dosNamesKnown) {
    // An entry keeps its own form unless an earlier one has it too.
    if (auto own = ownDosForm(hostName)) {
      const std::string* first = firstWithOwnForm(directory, *own);
      if (first == nullptr) return std::nullopt;  // not an entry of the directory
      if (*first == hostName) return own;
    } else if (std::find(directory.hostNames.begin(), directory.hostNames.end(), hostName) ==
               directory.hostNames.end()) {
      return std::nullopt;
    }
    workOutDosNames(directory);
  }
  const auto at = sortedIndexOf(directory, hostName);
  if (!at || directory.dosNames[*at].empty()) return std::nullopt;
  return directory.dosNames[*at];
}

void rememberCreatedFile(const std::string& parent, const std::string& name) {
  const auto found = knownDirectories.find(parent);
  if (found == knownDirectories.end() || found->second.failure != HostFailure::None) return;
  HostDirectory& directory = found->second;
  if (!directory.dosNamesKnown) {
    if (std::find(directory.hostNames.begin(), directory.hostNames.end(), name) ==
        directory.hostNames.end()) {
      directory.hostNames.push_back(name);
    }
    return;
  }
  if (sortedIndexOf(directory, name)) return;
  const auto at = std::lower_bound(directory.hostNames.begin(), directory.hostNames.end(), name);
  const auto index = at - directory.hostNames.begin();
  directory.hostNames.insert(at, name);
  // The run makes a file only under a name that no entry had as its DOS
  // name, so it keeps its own form and every other entry keeps its name.
  // Anything else is worked out again.
  const auto own = ownDosForm(name);
  if (!own || std::find(directory.dosNames.begin(), directory.dosNames.end(), *own) !=
                  directory.dosNames.end()) {
    directory.dosNamesKnown = false;
    return;
  }
  directory.dosNames.insert(directory.dosNames.begin() + index, *own);
}

void forgetHostDirectories() {
  knownDirectories.clear();
}

}  // namespace kolvex
