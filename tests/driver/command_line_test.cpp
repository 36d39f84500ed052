/*
 * Follows a command line from typed text to a trim request. Arguments are joined with single
 * blanks, the tail is normalised to upper case, the help checks look at it, and parsing splits it
 * into input name, column and output name. The dispatch and parse tables pass their rows through
 * normaliseCommandTail first, so rows hold text as typed while expected names are in capitals.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/command_tail.h"
#include "driver/trim_request.h"
#include "support/raised_run_error.h"

namespace kolvex {
namespace {

using testing::raisedErrorNumber;

TEST(CommandTail, NormalisesAsTyped) {
  struct Case {
    std::string raw;
    std::string expected;
  };
  // The row with the NUL gives its length of 10, since a std::string built from the bare literal
  // would end at the NUL and lose the part that must be cut.
  const Case cases[] = {
      {"", ""},
      {"    ", ""},
      {"  files.bbs 32", "FILES.BBS 32"},
      {"files.bbs 32  ", "FILES.BBS 32  "},  // trailing blanks stay
      {"\tfiles.bbs", "\tFILES.BBS"},        // a tab is no blank
      {"a.b 3\rjunk", "A.B 3"},              // the tail ends at CR
      {std::string("a.b 3\0junk", 10), "A.B 3"},
      {"\xe4x\x84 q", "\xe4X\x84 Q"},  // only a to z change
      {"{az}", "{AZ}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normaliseCommandTail(c.raw), c.expected) << c.raw;
  }
}

TEST(CommandTail, JoinsArgumentsWithSingleBlanks) {
  const char* const argv[] = {"kolvex", "files.bbs", "3", "2"};
  EXPECT_EQ(joinArguments(4, argv), "files.bbs 3 2");
  // A count of 1 covers the program name alone, so the result is empty, which the dispatch table
  // below treats as a request for help.
  EXPECT_EQ(joinArguments(1, argv), "");
}

TEST(Dispatch, HelpWordsAndTailsWithoutBlank) {
  struct Case {
    std::string typed;
    bool usage;     // the usage text is shown
    bool helpWord;  // ... because it was asked for, so the run succeeds
  };
  // What counts is a blank left after normalising: "   " loses its leading blanks and becomes
  // empty, so it is help, while "? " keeps its trailing blank and is left for the parser to
  // refuse.
  const Case cases[] = {
      {"", true, true},
      {"   ", true, true},
      {"?", true, true},
      {"-?", true, true},
      {"/?", true, true},
      {"-h", true, true},
      {"/h", true, true},
      {"-H", true, true},
      {"files.bbs", true, false},
      {"files.bbs\t32", true, false},
      {"-h1", true, false},
      {"? ", false, false},
      {"files.bbs 32", false, false},
      {"-h 1", false, false},
  };
  for (const Case& c : cases) {
    const std::string tail = normaliseCommandTail(c.typed);
    EXPECT_EQ(isHelpRequest(tail), c.usage) << '|' << c.typed << '|';
    EXPECT_EQ(isHelpWord(tail), c.helpWord) << '|' << c.typed << '|';
  }
}

TEST(ParseTrimRequest, DerivesNamesAndColumn) {
  struct Case {
    std::string typed;
    std::string inputName;
    int descColumn;
    std::string outputName;
  };
  // The name ends at the first blank, and blanks inside the number are skipped, so 32 5 reads as
  // 325. Halves round to the even column: 32.5 gives 32, 33.5 gives 34. The output name is cut at
  // the first dot of the whole path, even one in a directory name.
  const Case cases[] = {
      {"c:\\files\\accounting\\files.bbs 32", "C:\\FILES\\ACCOUNTING\\FILES.BBS", 32,
       "C:\\FILES\\ACCOUNTING\\FILES.$$$"},
      {"FILES.BBS   32   ", "FILES.BBS", 32, "FILES.$$$"},
      {"FILES.BBS 3 2", "FILES.BBS", 32, "FILES.$$$"},
      {"FILES.BBS 32 5", "FILES.BBS", 325, "FILES.$$$"},
      {"FILES.BBS 32 TO 40", "FILES.BBS", 32, "FILES.$$$"},
      {"FILES.BBS 31.5", "FILES.BBS", 32, "FILES.$$$"},
      {"FILES.BBS 32.5", "FILES.BBS", 32, "FILES.$$$"},
      {"FILES.BBS 33.5", "FILES.BBS", 34, "FILES.$$$"},
      {"FILES.BBS 3E1", "FILES.BBS", 30, "FILES.$$$"},
      {"FILES.BBS &H20", "FILES.BBS", 32, "FILES.$$$"},
      {"FILES.BBS X", "FILES.BBS", 0, "FILES.$$$"},
      {"FILES.BBS -5", "FILES.BBS", -5, "FILES.$$$"},
      {"FILES.BBS 32767", "FILES.BBS", 32767, "FILES.$$$"},
      {"FILES.BBS 32%", "FILES.BBS", 32, "FILES.$$$"},
      {"C:\\BBS.OLD\\FILES.BBS 32", "C:\\BBS.OLD\\FILES.BBS", 32, "C:\\BBS.$$$"},
      {"..\\FILES.BBS 32", "..\\FILES.BBS", 32, ".$$$"},
      {"X.$$$ 32", "X.$$$", 32, "X.$$$"},
  };
  for (const Case& c : cases) {
    testing::ThrowingRunErrors throwing;
    const TrimRequest request = parseTrimRequest(normaliseCommandTail(c.typed));
    EXPECT_EQ(request.inputName, c.inputName) << c.typed;
    EXPECT_EQ(request.descColumn, c.descColumn) << c.typed;
    EXPECT_EQ(request.outputName, c.outputName) << c.typed;
  }
}

TEST(ParseTrimRequest, FailuresInTheirOrder) {
  struct Case {
    std::string typed;
    int error;
  };
  // FILES 1.5% also lacks a dot, yet reports the column's error. -32768.6 rounds to -32769, one
  // below the 16-bit range.
  const Case cases[] = {
      {"? ", errors::IllegalFunctionCall},  // ? has no "."; the empty column text reads as 0 first
      {"FILES 32", errors::IllegalFunctionCall},  // no "." in the input name
      {"FILES.BBS 32768", errors::Overflow},     {"FILES.BBS 1E5", errors::Overflow},
      {"FILES 40000", errors::Overflow},  // the column is read before the output name
      {"FILES.BBS 1.5%", errors::TypeMismatch},  {"FILES 1.5%", errors::TypeMismatch},
      {"FILES.BBS -32768.6", errors::Overflow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raisedErrorNumber([&] { parseTrimRequest(normaliseCommandTail(c.typed)); }), c.error)
        << c.typed;
  }
}

}  // namespace
}  // namespace kolvex
