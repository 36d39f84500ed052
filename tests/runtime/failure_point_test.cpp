/*
 * Checks how a statement point is written as an address, and which message classes follow their
 * message with that address. The first test compares the text directly; the second runs once for
 * each class in a table and compares the wording of the location only where the class has one.
 */
#include "runtime/failure_point.h"

#include <gtest/gtest.h>

namespace kolvex {
namespace {

using enum MessageClass;

TEST(FailurePointText, IsFourUpperCaseHexDigitsOnEachSide) {
  EXPECT_EQ(failurePointText(StatementPoint{0x0000}), "1000:0000");
  EXPECT_EQ(failurePointText(StatementPoint{0x00EC}), "1000:00EC");
  EXPECT_EQ(failurePointText(StatementPoint{0x0A3F}), "1000:0A3F");
  EXPECT_EQ(failurePointText(StatementPoint{0xFFFF}), "1000:FFFF");
}

struct Location {
  MessageClass messageClass;
  bool located;
  // Null for the classes without a location; the test's condition keeps it out of the comparison.
  const char* part;  // for located classes
};

class LocationOfClass : public ::testing::TestWithParam<Location> {};

TEST_P(LocationOfClass, FollowsTheMessageAsTheClassAsks) {
  const Location& location = GetParam();
  EXPECT_EQ(reportCarriesLocation(location.messageClass), location.located);
  if (location.located) {
    EXPECT_EQ(locationPart(location.messageClass, StatementPoint{0x012E}), location.part);
  }
}

// The class without a line number starts directly at "module", with neither the line wording nor a
// leading space.
INSTANTIATE_TEST_SUITE_P(
    Classes, LocationOfClass,
    ::testing::Values(Location{RunTimeError, true,
                               " in line No line number in module KOLVEX   at address 1000:012E"},
                      Location{FatalError, true,
                               " in line No line number in module KOLVEX   at address 1000:012E"},
                      Location{NoLineFatal, true, "module KOLVEX   at address 1000:012E"},
                      Location{SystemFatal, false, nullptr},
                      Location{StartUpReport, false, nullptr}));

}  // namespace
}  // namespace kolvex
