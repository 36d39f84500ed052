#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "scratch_directory.h"
#include "support/child_process.h"

namespace kolvex::testing {
namespace {

// The last directory made, in the environment, where a child started by
// runInChild finds it: the child runs its test again from the start and
// must reach the directory its parent made and will look into.
constexpr const char* lastMadeVariable = "KOLVEX_TEST_SCRATCH";

}  // namespace

std::filesystem::path makeShortScratchDirectory() {
  if (isRunningAsChild()) {
    if (const char* parents = std::getenv(lastMadeVariable)) return parents;
  }
  static unsigned counter = 0;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const unsigned tag =
        (static_cast<unsigned>(::GetCurrentProcessId()) * 1000U + counter++) % 1000000U;
    char name[16];
    std::snprintf(name, sizeof name, "KR%06u", tag);
    std::filesystem::path path = temporary / name;
    if (::CreateDirectoryW(path.c_str(), nullptr) != 0) {
      ::SetEnvironmentVariableA(lastMadeVariable, path.string().c_str());
      return path;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("no scratch directory could be made");
}

}  // namespace kolvex::testing
