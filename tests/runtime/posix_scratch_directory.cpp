/*
 * Makes a new directory under /tmp with an eight-character name built from the process id and a
 * running counter. A name already taken leads to the next one, any other failure to an exception,
 * and removing the directory is left to the caller.
 */
#include "scratch_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace kolvex::testing {

std::filesystem::path makeShortScratchDirectory() {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The remainder keeps the tag to six digits: process 1234 with the counter at 5 gives 1234005,
    // hence KR234005.
    const unsigned tag = (static_cast<unsigned>(::getpid()) * 1000U + counter++) % 1000000U;
    char name[16];
    std::snprintf(name, sizeof name, "KR%06u", tag);
    std::filesystem::path path = std::filesystem::path("/tmp") / name;
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) break;
  }
  throw std::runtime_error("no scratch directory could be made");
}

}  // namespace kolvex::testing
