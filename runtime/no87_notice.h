// The NO87 switch: the program has no coprocessor choice to make, but the
// switch's value is still shown the way it always was.
#pragma once

#include <string>

namespace kolvex {

// What the program writes first for the NO87 entry's value (nullptr: no
// entry): the value after its leading blanks and CR LF, or nothing when
// that is empty.
std::string no87Notice(const char* no87Value);

}  // namespace kolvex
