// The worked example of the README, as a list and as its result: the same
// bytes for the Linux and the DOS whole-program tests.
#pragma once

#include <string>

namespace kolvex::testing {

inline const std::string workedExample =
    "NEWS0194.TXT    12345 01-15-94 January newsletter of the club\r\n"
    "                               with the meeting dates for spring\r\n"
    "A.ZIP             980 02-02-94 Small archive\r\n"
    "README\r\n"
    "\r\n";

inline const std::string workedExampleTrimmed =
    "NEWS0194.TXT  January newsletter of the club\r\n"
    "                               with the meeting dates for spring\r\n"
    "A.ZIP         Small archive\r\n"
    "README  \r\n"
    "  \r\n";

}  // namespace kolvex::testing
