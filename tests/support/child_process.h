// Runs a piece of the run-time frame in a child process, since every way
// out of it ends the process. The child has no controlling terminal, reads
// an empty standard input and writes its standard output into a pipe.
//
// Where there is no fork (Windows) the child is the test program itself,
// started again on the same test: it runs the test from its start up to
// the same call of runInChild, and there runs body. What the test does
// before that call it does twice, once in each process.
#pragma once

#include <functional>
#include <string>

namespace kolvex::testing {

struct ChildOutcome {
  std::string output;
  int exitStatus = -1;  // -1 when a signal ended the child
  int endingSignal = 0;
};

// body is not expected to return; a child whose body returns exits with 99.
ChildOutcome runInChild(const std::function<void()>& body);

// Whether this process is a child that runInChild started by running the
// test program again.
bool isRunningAsChild();

}  // namespace kolvex::testing
