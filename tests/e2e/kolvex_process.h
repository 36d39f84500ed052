// Runs the real kolvex binary in a scratch directory, the way a sysop's
// shell would, and collects what it left behind.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace kolvex::testing {

struct KolvexRun {
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;
  // A pseudo-terminal as the controlling terminal, as for a sysop at a
  // shell prompt. Standard output goes to a file, or with outputIntoPipe to
  // a pipe, so the run never waits for a key.
  bool withTerminal = true;
  bool outputIntoPipe = false;
  std::string standardInput;
  std::vector<std::string> extraEnvironment;
};

struct KolvexResult {
  int exitStatus = -1;  // -1 when the process ended by a signal
  int termSignal = 0;
  std::string standardOutput;
  // From the moment the closing message's last line was first seen in the
  // output to the program's end; empty when it never showed.
  std::optional<std::chrono::milliseconds> closingMessageToEnd;
};

KolvexResult runKolvex(const KolvexRun& run);

// A fresh, empty directory under the system's temporary directory.
std::filesystem::path makeScratchDirectory();

}  // namespace kolvex::testing
