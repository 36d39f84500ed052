// A pipe the screen layer writes into by a descriptor number, read back
// without waiting. It holds all a test writes before it reads.
//
// On Windows the layer's descriptor numbers are the standard handles, so
// the pipe stands in for standard error while it lives: one at a time.
#pragma once

#include <cstdint>
#include <string>

namespace kolvex::testing {

class OutputPipe {
 public:
  OutputPipe();
  ~OutputPipe();
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;

  // The descriptor number to give the screen layer.
  int writeFd() const { return writeFd_; }
  // What was written since the last look.
  std::string readAvailable();

 private:
  int writeFd_ = -1;
  // The host's descriptors, or on Windows its handles as numbers.
  std::intptr_t readEnd_ = -1;
  std::intptr_t writeEnd_ = -1;
};

}  // namespace kolvex::testing
