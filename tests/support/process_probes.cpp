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

namespace {

// The system call a sleeping process is in, and its first four arguments
// as the kernel shows them; number -1 while it runs or is in none.
struct CurrentCall {
  long number = -1;
  std::string arguments[4];
};

CurrentCall currentCall(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  CurrentCall call;
  syscall >> call.number;
  for (std::string& argument : call.arguments) syscall >> argument;
  return call;
}

// The state letter of /proc's stat line, or "" when the process is gone.
std::string processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number;
  std::string command;
  std::string state;
  // The number, the command in parentheses, the state; no command looked
  // at here holds a blank.
  if (!(stat >> number >> command >> state)) return "";
  return state;
}

}  // namespace

bool waitingForKey(pid_t pid) {
  const CurrentCall call = currentCall(pid);
  // The terminal, and the pipe a signal handler wakes the wait through.
  return call.number == KOLVEX_KERNEL_SYS_PPOLL && call.arguments[1] == "0x2" &&
         call.arguments[2] == "0x0";
}

bool waitingInPause(pid_t pid) {
  const CurrentCall call = currentCall(pid);
  if (call.number != KOLVEX_KERNEL_SYS_PPOLL || call.arguments[1] == "0x0") return false;
  return call.arguments[2] != "0x0" || call.arguments[1] == "0x2";
}

bool sleepsInWrite(pid_t pid) {
  return currentCall(pid).number == KOLVEX_KERNEL_SYS_WRITE;
}

long long bytesReadBy(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long count = 0;
  while (io >> name >> count) {
    if (name == "rchar:") return count;
  }
  return -1;
}

bool stillRunning(pid_t pid) {
  const std::string state = processState(pid);
  return !state.empty() && state != "Z" && state != "X";
}

bool stoppedForJobControl(pid_t pid) {
  return processState(pid) == "T";
}

pid_t childNamed(pid_t parent, const std::string& name) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                         "/children");
  pid_t child = 0;
  while (children >> child) {
    std::ifstream command("/proc/" + std::to_string(child) + "/comm");
    std::string found;
    if (command >> found && found == name) return child;
  }
  return 0;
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
