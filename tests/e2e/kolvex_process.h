// Runs the real kolvex binary in a scratch directory, the way a sysop's
// shell would, and collects what it left behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace kolvex::testing {

struct KolvexRun {
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;
  // A pseudo-terminal as the controlling terminal, on which a key is pressed
  // once the closing message is out, as a sysop cuts the pause short.
  // Standard output goes to a file either way.
  bool withTerminal = true;
  std::string standardInput;
  std::vector<std::string> extraEnvironment;
};

struct KolvexResult {
  int exitStatus = -1;  // -1 when the process ended by a signal
  int termSignal = 0;
  std::string standardOutput;
};

KolvexResult runKolvex(const KolvexRun& run);

// A fresh, empty directory under the system's temporary directory.
std::filesystem::path makeScratchDirectory();

}  // namespace kolvex::testing
