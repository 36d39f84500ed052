// The command tail as the program sees it: what the sysop typed after the
// program's name, upper-cased.
#pragma once

#include <string>
#include <string_view>

namespace kolvex {

// The words of the command line joined with single blanks.
std::string joinArguments(int argumentCount, const char* const* arguments);

// Hands over the raw tail once, before the driver runs.
void setPlatformCommandTail(std::string tail);

// The normalised tail; the same text every time it is asked for.
const std::string& readCommandTail();

// Normalisation on its own, for any raw tail.
std::string normaliseCommandTail(std::string_view rawTail);

}  // namespace kolvex
