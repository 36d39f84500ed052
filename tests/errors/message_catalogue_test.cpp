/*
 * Checks that a message is found by its class and number together, and what stands in where that
 * pair has no entry. A table of lookups drives findMessage, which must give the exact text or an
 * empty optional. A separate test puts whole errors through messageText, which must give a text
 * either way.
 */
#include "errors/message_catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvex {
namespace {

using enum MessageClass;

struct Lookup {
  MessageClass messageClass;
  std::uint8_t number;
  const char* text;  // nullptr: no entry
};

class CatalogueLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(CatalogueLookup, FindsTheEntryOfClassAndNumber) {
  const Lookup& lookup = GetParam();
  const std::optional<std::string_view> found = findMessage(lookup.messageClass, lookup.number);
  // A gap must show as an empty optional, not as the fallback: RunTimeError 1 has no value here,
  // yet messageText turns it into "Unprintable error".
  if (lookup.text == nullptr) {
    EXPECT_FALSE(found.has_value());
  } else {
    // Ends this case before the dereference below, which is undefined on an empty optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::string(*found), lookup.text);
  }
}

// Without a name generator gtest numbers the cases from 0 in table order, so a row added in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Entries, CatalogueLookup,
    ::testing::Values(Lookup{RunTimeError, 53, "File not found"},
                      Lookup{RunTimeError, 5, "Illegal function call"},
                      Lookup{RunTimeError, 255, "Unprintable error"},
                      // The same number means another text in another class.
                      Lookup{RunTimeError, 2, "Syntax error"},
                      Lookup{SystemFatal, 2, "Out of memory"},
                      Lookup{RunTimeError, 7, "Out of memory"},
                      Lookup{FatalError, 7, "Out of stack space"},
                      // Blanks at either end belong to the text.
                      Lookup{ReportLabel, 8, " in "}, Lookup{ReportLabel, 12, " at address "},
                      Lookup{NoLineFatal, 0, "No line number in "},
                      Lookup{StartUpReport, 4, "R6004\r\n- DOS 3.10 or later required"},
                      Lookup{StartUpReport, 2, "R6002\r\n- floating point not loaded\r\n"},
                      Lookup{StartUpReport, 255, "\r\nrun-time error "},
                      // Gaps in the numbering and numbers of another class's range.
                      Lookup{RunTimeError, 1, nullptr}, Lookup{RunTimeError, 60, nullptr},
                      Lookup{RunTimeError, 254, nullptr}, Lookup{SystemFatal, 0, nullptr},
                      Lookup{StartUpReport, 1, nullptr}, Lookup{ReportLabel, 2, nullptr}));

TEST(MessageText, FallsBackToUnprintableErrorWhereTheCatalogueHasNone) {
  EXPECT_EQ(messageText(RunError{RunTimeError, 1}), "Unprintable error");
  EXPECT_EQ(messageText(RunError{FatalError, 1}), "Unprintable error");
  EXPECT_EQ(messageText(RunError{SystemFatal, 0}), "Unprintable error");
  // A number with an entry keeps its own text; a messageText that always fell back would pass the
  // checks above.
  EXPECT_EQ(messageText(RunError{RunTimeError, 61}), "Disk full");
}

}  // namespace
}  // namespace kolvex
