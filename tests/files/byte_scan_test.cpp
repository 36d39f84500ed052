#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "files/byte_scan.h"

namespace kolvex::testing {
namespace {

// Whatever kernel the build picked, wide steps and the bytes they leave over
// must agree with the reading rules at every position and alignment.
struct ScanCase {
  const char* description;
  char ruleByte;
  bool ctrlZIsData;
  bool found;
};

class LineRuleScan : public ::testing::TestWithParam<ScanCase> {};

// Bytes one bit away from a rule byte, and bytes whose borrows a word-wide
// zero test could mistake for one.
const std::string nearMisses("\x8d\x8a\x80\x9a\x0c\x0e\x0b\x09\x1b\x19\x01\xff\x7f\x20", 14);

TEST_P(LineRuleScan, FindsTheFirstRuleByteAtEveryPositionAndAlignment) {
  const ScanCase& scan = GetParam();
  for (std::size_t alignment = 0; alignment < 16; ++alignment) {
    for (std::size_t length = 0; length <= 48; ++length) {
      for (std::size_t position = 0; position <= length; ++position) {
        std::vector<char> buffer(alignment + length + 16, '\r');
        char* const from = buffer.data() + alignment;
        for (std::size_t i = 0; i < length; ++i) from[i] = nearMisses[(i + position) % 14];
        // A Ctrl-Z that is data must never end the scan, wherever it stands.
        if (scan.ctrlZIsData && scan.ruleByte != '\x1a' && position > 0) from[0] = '\x1a';
        if (position < length) from[position] = scan.ruleByte;
        // Another rule byte behind the first: the first one counts.
        if (position + 1 < length) from[position + 1] = '\0';

        // Where the rule byte is data, the scan stops at the NUL behind it.
        const std::size_t stop = scan.found ? position : position + 1;
        const std::size_t expected = stop < length ? stop : length;
        ASSERT_EQ(findRuleByte(from, from + length, scan.ctrlZIsData) - from,
                  static_cast<std::ptrdiff_t>(expected))
            << scan.description << ", alignment " << alignment << ", length " << length
            << ", position " << position;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    LineFiles, LineRuleScan,
    ::testing::Values(ScanCase{"CR", '\r', false, true}, ScanCase{"LF", '\n', false, true},
                      ScanCase{"NUL", '\0', false, true},
                      ScanCase{"Ctrl-Z in a file", '\x1a', false, true},
                      ScanCase{"CR from a device", '\r', true, true},
                      ScanCase{"Ctrl-Z from a device is data", '\x1a', true, false}),
    [](const ::testing::TestParamInfo<ScanCase>& testCase) {
      std::string name;
      for (const char* c = testCase.param.description; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      }
      return name;
    });

}  // namespace
}  // namespace kolvex::testing
