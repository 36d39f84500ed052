// Puts one end of a fresh pipe in place of standard input or standard
// output for as long as it lives, for the tests of KYBD:, SCRN: and CONS:,
// which borrow those handles. Nothing may print to a replaced standard
// output meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kolvex::testing {

enum class StandardStream { Input, Output };

class StandardHandlePipe {
 public:
  explicit StandardHandlePipe(StandardStream stream);
  ~StandardHandlePipe();
  StandardHandlePipe(const StandardHandlePipe&) = delete;
  StandardHandlePipe& operator=(const StandardHandlePipe&) = delete;

  // Standard input: gives it the bytes, then the end of the input.
  void feed(std::string_view bytes);
  // Standard output: what was written to it and not yet drained.
  std::string drain() const;
  // Whether standard input or output is still open, as the program must
  // leave it.
  bool standardHandleIsOpen() const;

 private:
  StandardStream stream_;
  // The host's descriptors, or on Windows its handles as numbers.
  std::intptr_t saved_ = -1;
  std::intptr_t placed_ = -1;
  std::intptr_t other_ = -1;
};

}  // namespace kolvex::testing
