// A shell script on a fresh pseudo-terminal whose other side is a terminal
// emulator, keeping every byte the programs sent. It can also stay silent,
// as a terminal that answers no queries.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_terminal.h"

namespace kolvex::testing {

class RecordedTerminal {
 public:
  RecordedTerminal(int rows, int columns, bool answersQueries = true);
  ~RecordedTerminal();  // kills what still runs of the script
  RecordedTerminal(const RecordedTerminal&) = delete;
  RecordedTerminal& operator=(const RecordedTerminal&) = delete;

  // Runs script under /bin/sh in directory; "NAME=value" entries are added
  // to the inherited environment, "NAME" alone removes one.
  void start(const std::string& script, const std::vector<std::string>& environment,
             const std::string& directory);
  void sendKeys(std::string_view bytes);
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  std::optional<ExitResult> waitForExit(std::chrono::milliseconds timeout);

  const std::string& received() const { return received_; }
  VirtualTerminal& terminal() { return terminal_; }
  pid_t childPid() const { return child_; }

 private:
  bool drainOnce(std::chrono::milliseconds wait);
  void reapChild();

  VirtualTerminal terminal_;
  bool answersQueries_;
  std::string received_;
  int masterFd_ = -1;
  pid_t child_ = -1;
  std::optional<ExitResult> exit_;
  bool masterClosed_ = false;
};

}  // namespace kolvex::testing
