// Where a report says the failure happened: " in line No line number in
// module KOLVEX   at address SSSS:OOOO".
#pragma once

#include <cstdint>
#include <string>

#include "errors/run_error.h"
#include "runtime/statement_check.h"

namespace kolvex {

// The program has no load segment of its own. This fixed number stands in
// for it so that the same statement is always shown at the same address;
// the offset is the one of the latest statement check.
inline constexpr std::uint16_t reportCodeSegment = 0x1000;

// "SSSS:OOOO", four upper-case hexadecimal digits each.
std::string failurePointText(StatementPoint point);

// Whether a report of this class names the failure point at all.
bool reportCarriesLocation(MessageClass messageClass);

// The text that follows the message of a located report.
std::string locationPart(MessageClass messageClass, StatementPoint point);

}  // namespace kolvex
