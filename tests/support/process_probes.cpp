#include "support/process_probes.h"

#include <sys/syscall.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kolvex::testing {

namespace fs = std::filesystem;

std::string terminalSettings(const std::string& device) {
  const std::string command = "stty -g -F " + device + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string settings;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) settings += buffer;
  ::pclose(pipe);
  return settings;
}

std::string terminalDeviceOf(pid_t pid) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/0", error).string();
}

bool waitingForKey(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string pollFds;
  std::string descriptorCount;
  std::string timeLimit;
  syscall >> number >> pollFds >> descriptorCount >> timeLimit;
  // The terminal, and the pipe a signal handler wakes the wait through.
  return number == KOLVEX_KERNEL_SYS_PPOLL && descriptorCount == "0x2" && timeLimit == "0x0";
}

bool catchesSignal(pid_t pid, int signalNumber) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
    return ((caught >> (signalNumber - 1)) & 1U) != 0;
  }
  return false;
}

}  // namespace kolvex::testing
