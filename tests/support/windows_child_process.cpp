#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace kolvex::testing {
namespace {

// Set in the child's environment: which call of runInChild runs the body,
// and the pipe its standard output goes to.
constexpr const wchar_t* callVariable = L"KOLVEX_TEST_CHILD_CALL";
constexpr const wchar_t* outputVariable = L"KOLVEX_TEST_CHILD_OUTPUT";

std::wstring environmentValue(const wchar_t* name) {
  std::array<wchar_t, 64> value{};
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), value.size());
  if (length == 0 || length >= value.size()) return {};
  return std::wstring(value.data(), length);
}

HANDLE openNullDevice(bool inheritable) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, inheritable ? TRUE : FALSE};
  return ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &attributes, OPEN_EXISTING, 0, nullptr);
}

// In the child: the body's standard output is the parent's pipe, its input
// empty. The test program's own output (GoogleTest's) goes to NUL, so that
// only what the body writes reaches the parent.
[[noreturn]] void runBody(const std::function<void()>& body) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle value passed as a number
  const auto output = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(
      std::wcstoull(environmentValue(outputVariable).c_str(), nullptr, 10)));
  ::SetStdHandle(STD_OUTPUT_HANDLE, output);
  ::SetStdHandle(STD_INPUT_HANDLE, openNullDevice(false));
  body();
  ::ExitProcess(99);
}

std::wstring ownProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), path.size());
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring currentTestName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) throw std::runtime_error("runInChild outside a test");
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  return std::wstring(name.begin(), name.end());
}

}  // namespace

bool isRunningAsChild() {
  return !environmentValue(callVariable).empty();
}

ChildOutcome runInChild(const std::function<void()>& body) {
  // Counted per test: the child runs its one test alone, so a count carried
  // over from the tests before it would never match.
  static std::wstring countedTest;
  static int calls = 0;
  if (currentTestName() != countedTest) {
    countedTest = currentTestName();
    calls = 0;
  }
  const int call = ++calls;
  if (isRunningAsChild()) {
    if (std::wcstol(environmentValue(callVariable).c_str(), nullptr, 10) == call) runBody(body);
    // An earlier call, which the parent runs itself.
    return {};
  }

  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (::CreatePipe(&readEnd, &writeEnd, &inheritable, 0) == 0) {
    throw std::runtime_error("CreatePipe failed");
  }
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const HANDLE nullDevice = openNullDevice(true);

  std::wstring commandLine = L"\"" + ownProgram() + L"\" --gtest_filter=" + currentTestName();
  ::SetEnvironmentVariableW(callVariable, std::to_wstring(call).c_str());
  ::SetEnvironmentVariableW(outputVariable,
                            std::to_wstring(reinterpret_cast<std::uintptr_t>(writeEnd)).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullDevice;
  startup.hStdOutput = nullDevice;
  startup.hStdError = nullDevice;
  PROCESS_INFORMATION child{};
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &child);
  ::SetEnvironmentVariableW(callVariable, nullptr);
  ::SetEnvironmentVariableW(outputVariable, nullptr);
  ::CloseHandle(writeEnd);
  ::CloseHandle(nullDevice);
  if (started == 0) {
    ::CloseHandle(readEnd);
    throw std::runtime_error("CreateProcess failed");
  }

  ChildOutcome outcome;
  std::array<char, 4096> buffer{};
  DWORD got = 0;
  while (::ReadFile(readEnd, buffer.data(), buffer.size(), &got, nullptr) != 0 && got > 0) {
    outcome.output.append(buffer.data(), got);
  }
  ::CloseHandle(readEnd);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(child.hProcess, &status);
  outcome.exitStatus = static_cast<int>(status);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  return outcome;
}

}  // namespace kolvex::testing
