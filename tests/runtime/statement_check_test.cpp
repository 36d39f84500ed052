#include "runtime/statement_check.h"

#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include "host/run_signals.h"
#include "runtime/run_frame.h"
#include "support/child_process.h"

namespace kolvex {
namespace {

// The check runs before every statement of the per-line loop. With no event
// waiting it must not enter the kernel at all: under strict seccomp any
// system call but read, write and exit kills the child.
TEST(StatementCheck, WithNoEventMakesNoSystemCall) {
  const testing::ChildOutcome outcome = testing::runInChild([] {
    takeOverSignals();
    enterRunning(/*inputRedirected=*/true);
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) ::_exit(98);
    for (std::uint16_t offset = 0; offset < 1000; ++offset) statementCheck(StatementPoint{offset});
    ::syscall(SYS_exit, currentStatementPoint().offset == 999 ? 0 : 1);
  });
  EXPECT_EQ(outcome.endingSignal, 0) << "killed by signal " << outcome.endingSignal;
  EXPECT_EQ(outcome.exitStatus, 0);
}

}  // namespace
}  // namespace kolvex
