/*
 * Checks assignDosNames, which takes the host names of one directory and returns a DOS name for
 * each at the same position. The table covers names that keep their own 8.3 form, names that need
 * a numbered alias and the collisions between the two. The names are sorted before each call,
 * because byte order decides who keeps a shared form and who gets which number. A last test with
 * ten thousand names shows that aliases stay distinct as their numbers grow.
 */
#include "files/host_dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "line_file_fixture.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

// One directory: each host name with the DOS name it must get there.
struct DirectoryCase {
  const char* description;
  std::vector<std::pair<std::string, std::string>> names;
};

class DosNames : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DosNames, EveryEntryGetsOneNameOfItsOwn) {
  auto names = GetParam().names;
  // Sorting the pairs, not the host names alone, keeps each expected name beside its host name.
  // Without it the two lists built below would no longer match by position.
  std::sort(names.begin(), names.end());
  std::vector<std::string> hostNames;
  std::vector<std::string> expected;
  for (const auto& [hostName, dosName] : names) {
    hostNames.push_back(hostName);
    expected.push_back(dosName);
  }
  EXPECT_EQ(assignDosNames(hostNames), expected);
}

// Names "programs.v01.d" to "programs.v12.d": one basis, one extension.
std::vector<std::pair<std::string, std::string>> twelveVersions() {
  std::vector<std::pair<std::string, std::string>> names;
  for (int version = 1; version <= 12; ++version) {
    // The leading zero makes byte order agree with version order. Without it v10 would sort before
    // v2 and take a lower alias number than the one expected here.
    const std::string number = (version < 10 ? "0" : "") + std::to_string(version);
    // The number takes its room from the basis: six letters and ~1 make eight characters, and so
    // do five letters and ~10.
    names.emplace_back("programs.v" + number + ".d",
                       (version < 10 ? "PROGRA~" : "PROGR~") + std::to_string(version) + ".D");
  }
  return names;
}

// An alias drops blanks and all dots but the one before the extension, replaces refused characters
// with an underscore and cuts the basis to make room for the number. Numbers are counted per basis
// and extension, so REPORT~1.TXT and REPORT~1.DOC live side by side. Own forms must be settled
// before any alias: files.v2.d sorts before filesv~1.d, yet has to leave FILESV~1.D to it and take
// FILESV~2.D. The cut counts bytes, so the accented letter in CAF fills two of the six places.
INSTANTIATE_TEST_SUITE_P(
    FileNames, DosNames,
    ::testing::Values(
        DirectoryCase{"names with an 8.3 form keep it",
                      {{"FILES.BBS", "FILES.BBS"},
                       {"accounting", "ACCOUNTI.NG"},
                       {"Area1", "AREA1"},
                       {"downloads", "DOWNLOAD.S"},
                       {"readme.text", "README.TEX"}}},
        DirectoryCase{"names the rules refuse get an alias",
                      {{"kolvex-try.r93GT2", "KOLVEX~1.R93"},
                       {"files.v2.d", "FILESV~1.D"},
                       {"mystic.1.12", "MYSTIC~1.12"},
                       {"downloads.old", "DOWNLO~1.OLD"},
                       {".bbs", "BBS~1"},
                       {"c++", "C__~1"},
                       {"area,2", "AREA_2~1"},
                       {"[games]", "_GAMES~1"},
                       {"a=b", "A_B~1"}}},
        DirectoryCase{"the exact upper-case name keeps its form, the other gets an alias",
                      {{"files.bbs", "FILES~1.BBS"}, {"FILES.BBS", "FILES.BBS"}}},
        DirectoryCase{"of names sharing an 8.3 form the first in byte order keeps it",
                      {{"ACCOUNTING", "ACCOUNTI.NG"},
                       {"accounti.ng", "ACCOUN~1.NG"},
                       {"accounting", "ACCOUN~1"}}},
        DirectoryCase{"long names sharing a basis are numbered in byte order",
                      {{"report.2024.txt", "REPORT~1.TXT"},
                       {"report.2025.txt", "REPORT~2.TXT"},
                       {"report.draft.txt", "REPORT~3.TXT"},
                       {"report.final.doc", "REPORT~1.DOC"},
                       {"reports.2023.old", "REPORT~1.OLD"}}},
        DirectoryCase{"past 9 the basis gives up a character", twelveVersions()},
        DirectoryCase{"a short basis is not shortened",
                      {{"c++", "C__~1"},
                       {"c+,", "C__~2"},
                       {"c+;", "C__~3"},
                       {"c+<", "C__~4"},
                       {"c+=", "C__~5"},
                       {"c+>", "C__~6"},
                       {"c+[", "C__~7"},
                       {"c+]", "C__~8"},
                       {"c+|", "C__~9"},
                       {"c,+", "C__~10"}}},
        DirectoryCase{"an alias that another entry has as its own form is skipped",
                      {{"files.v2.d", "FILESV~2.D"},
                       {"filesv~1.d", "FILESV~1.D"},
                       {"files.v3.d", "FILESV~3.D"}}},
        DirectoryCase{
            "wildcards and backslashes give no own form",
            {{"what?", "WHAT_~1"}, {"a*b.txt", "A_B~1.TXT"}, {"back\\slash", "BACK_S~1"}}},
        DirectoryCase{"blanks and dots leave the alias",
                      {{"read me first.txt", "README~1.TXT"},
                       {".config.old", "CONFIG~1.OLD"},
                       {"x.y.", "XY~1"},
                       {"...", "_~1"}}},
        DirectoryCase{"bytes from 128 up stay",
                      {{"caf\xc3\xa9-men\xc3\xbc.txt", "CAF\xc3\xa9-~1.TXT"}}}),
    DescriptionName{});

// A plain TEST that shares just the suite name: gtest lists it under DosNames and the table's
// cases under FileNames/DosNames, which matters when filtering.
TEST(DosNames, TenThousandNamesOfOneBasisAreAllDifferent) {
  std::vector<std::string> hostNames;
  hostNames.reserve(10000);
  for (int number = 0; number < 10000; ++number) {
    // Starting at 100000 gives every number six digits, so byte order is also numeric order and
    // the positions checked below are predictable.
    hostNames.push_back("area.v" + std::to_string(100000 + number) + ".d");
  }
  std::sort(hostNames.begin(), hostNames.end());
  const std::vector<std::string> dosNames = assignDosNames(hostNames);
  EXPECT_EQ(dosNames.front(), "AREAV1~1.D");
  // Index 9 holds the tenth name. Each further digit costs the basis one letter, from AREAV1~1
  // down to AR~10000, always eight characters.
  EXPECT_EQ(dosNames[9], "AREAV~10.D");
  EXPECT_EQ(dosNames[99], "AREA~100.D");
  EXPECT_EQ(dosNames[999], "ARE~1000.D");
  EXPECT_EQ(dosNames.back(), "AR~10000.D");
  std::vector<std::string> sorted = dosNames;
  std::sort(sorted.begin(), sorted.end());
  // Equal names become neighbours once sorted, so finding no equal pair proves that there is no
  // duplicate.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

}  // namespace
}  // namespace kolvex::testing
