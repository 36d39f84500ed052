/*
 * Stands between the code under test and the platform's file system. The operations that can be
 * made to fail first pass through record, which logs the call and looks for a matching fault;
 * without one, the call goes on to real_, or for the current directory to a value the test set.
 * Queries about kinds, identities and drives leave no log entry of their own. Handles are tied to
 * the paths they were opened by through openPaths_, so that reads, writes and closes can be
 * matched by file name. The log also serves as the fault counter.
 */
#include "support/recording_file_system.h"

#include <algorithm>

namespace kolvex::testing {

// Calls are forwarded to the platform's file system, not to previous_, so a recorder made while
// another is in use bypasses that one. Such recorders must end in reverse order, or the wrong file
// system is put back.
RecordingFileSystem::RecordingFileSystem()
    : previous_(useHostFileSystem(*this)), real_(platformFileSystem()) {}

RecordingFileSystem::~RecordingFileSystem() {
  useHostFileSystem(previous_);
}

std::vector<HostCall> RecordingFileSystem::callsOf(std::string_view operation) const {
  std::vector<HostCall> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
               [&](const HostCall& call) { return call.operation == operation; });
  return found;
}

// Sizes as asked for, in call order, even where a fault or a short transfer moved fewer bytes.
std::vector<std::size_t> RecordingFileSystem::sizesOf(std::string_view operation) const {
  std::vector<std::size_t> sizes;
  for (const HostCall& call : callsOf(operation)) sizes.push_back(call.size);
  return sizes;
}

namespace {

std::string_view lastPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An empty fileName matches any path. A call logged without a path, such as currentDirectory, is
// never hit by a fault that names a file.
bool isAbout(const HostCall& call, const InjectedFault& fault) {
  return call.operation == fault.operation &&
         (fault.fileName.empty() || lastPart(call.path) == fault.fileName);
}

}  // namespace

// The result points into faults, so it holds only until that vector changes. When several faults
// match, the first in the vector wins.
const InjectedFault* RecordingFileSystem::record(HostCall call) {
  // Logged before counting, so the call counts itself: with onCall 2 and a fileName, one earlier
  // call on that file gives 2 here and the fault hits, while calls on other files add nothing.
  // Emptying calls starts the count again.
  calls.push_back(std::move(call));
  const HostCall& latest = calls.back();
  for (const InjectedFault& fault : faults) {
    if (!isAbout(latest, fault)) continue;
    const auto callNumber = std::count_if(
        calls.begin(), calls.end(), [&](const HostCall& made) { return isAbout(made, fault); });
    if (fault.onCall == 0 || fault.onCall == callNumber) return &fault;
  }
  return nullptr;
}

std::string RecordingFileSystem::pathOf(int handle) const {
  const auto found = openPaths_.find(handle);
  return found == openPaths_.end() ? std::string() : found->second;
}

HostResult<int> RecordingFileSystem::opened(HostResult<int> result, const std::string& path) {
  // Keeps the path the caller asked for, not the redirected one, so faults and the log go by the
  // name the program used.
  if (result.failure == HostFailure::None) openPaths_[result.value] = path;
  return result;
}

std::string RecordingFileSystem::realPath(const std::string& path) const {
  const auto redirected = redirectedPaths.find(path);
  return redirected == redirectedPaths.end() ? path : redirected->second;
}

HostResult<int> RecordingFileSystem::openForReading(const std::string& path) {
  if (const InjectedFault* fault = record({"openForReading", path, 0, {}})) {
    return {-1, fault->failure};
  }
  return opened(real_.openForReading(realPath(path)), path);
}

HostResult<int> RecordingFileSystem::openForWriting(const std::string& path) {
  if (const InjectedFault* fault = record({"openForWriting", path, 0, {}})) {
    return {-1, fault->failure};
  }
  return opened(real_.openForWriting(realPath(path)), path);
}

HostResult<int> RecordingFileSystem::createFile(const std::string& path) {
  if (const InjectedFault* fault = record({"createFile", path, 0, {}})) return {-1, fault->failure};
  return real_.createFile(realPath(path));
}

HostResult<std::size_t> RecordingFileSystem::readBytes(int handle, char* into, std::size_t size) {
  if (const InjectedFault* fault = record({"readBytes", pathOf(handle), size, {}}))
    return {0, fault->failure};
  return real_.readBytes(handle, into, size);
}

HostResult<std::size_t> RecordingFileSystem::writeBytes(int handle, const char* from,
                                                        std::size_t size) {
  if (const InjectedFault* fault =
          record({"writeBytes", pathOf(handle), size, std::string(from, size)})) {
    // With size 512 and storeAtMost 100, 100 bytes really reach the file and 100 is reported along
    // with the fault's failure. With storeAtMost 0 the file gains nothing.
    const auto stored = real_.writeBytes(handle, from, std::min(size, fault->storeAtMost));
    return {stored.value, fault->failure};
  }
  return real_.writeBytes(handle, from, size);
}

HostResult<bool> RecordingFileSystem::truncate(int handle) {
  if (const InjectedFault* fault = record({"truncate", pathOf(handle), 0, {}}))
    return {false, fault->failure};
  return real_.truncate(handle);
}

HostResult<bool> RecordingFileSystem::closeHandle(int handle) {
  // Must come before the erase, which would leave pathOf nothing to find.
  const InjectedFault* fault = record({"closeHandle", pathOf(handle), 0, {}});
  openPaths_.erase(handle);
  // The handle is released either way, as a host does.
  const auto closed = real_.closeHandle(handle);
  if (fault != nullptr) return {false, fault->failure};
  return closed;
}

HostResult<HostFileKind> RecordingFileSystem::handleKind(int handle) {
  auto kind = real_.handleKind(handle);
  if (handlesAreStreams && kind.value == HostFileKind::RegularFile) {
    kind.value = HostFileKind::Stream;
  }
  return kind;
}

HostResult<HostFileIdentity> RecordingFileSystem::handleIdentity(int handle) {
  return real_.handleIdentity(handle);
}

HostResult<HostFileKind> RecordingFileSystem::pathKind(const std::string& path) {
  return real_.pathKind(path);
}

HostResult<HostFileIdentity> RecordingFileSystem::pathIdentity(const std::string& path) {
  return real_.pathIdentity(realPath(path));
}

HostResult<std::vector<std::string>> RecordingFileSystem::listDirectory(const std::string& path) {
  if (const InjectedFault* fault = record({"listDirectory", path, 0, {}})) {
    return {{}, fault->failure};
  }
  return real_.listDirectory(path);
}

HostResult<std::string> RecordingFileSystem::currentDirectory() {
  // Checked before workingDirectory, so a fault hits even when the test has set a directory.
  if (const InjectedFault* fault = record({"currentDirectory", {}, 0, {}})) {
    return {{}, fault->failure};
  }
  if (workingDirectory) return {*workingDirectory, HostFailure::None};
  return real_.currentDirectory();
}

// A working directory given by the test is a path of a host with no drive
// letters, whatever the host the tests run on.
char RecordingFileSystem::currentDrive() {
  return workingDirectory ? HostFileSystem::currentDrive() : real_.currentDrive();
}

bool RecordingFileSystem::driveExists(char driveLetter) {
  // The qualified name calls the base class's own version, bypassing virtual dispatch.
  return workingDirectory ? HostFileSystem::driveExists(driveLetter)
                          : real_.driveExists(driveLetter);
}

std::string RecordingFileSystem::driveRoot(char driveLetter) {
  return workingDirectory ? HostFileSystem::driveRoot(driveLetter) : real_.driveRoot(driveLetter);
}

HostResult<std::string> RecordingFileSystem::driveCurrentDirectory(char driveLetter) {
  // Goes through currentDirectory, so the current drive's query is logged, can fail and honours
  // workingDirectory; other drives go straight to real_.
  if (driveLetter == currentDrive()) return currentDirectory();
  return real_.driveCurrentDirectory(driveLetter);
}

}  // namespace kolvex::testing
