// Each test runs in a fresh directory of its own, made the working
// directory, with run errors raised as exceptions and every host call
// going through a recording file system.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_files.h"
#include "support/raised_run_error.h"
#include "support/recording_file_system.h"

namespace kolvex::testing {

// A test name made of the case's description, for table-driven cases.
std::string nameFromDescription(std::string_view description);

struct DescriptionName {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& param) const {
    return nameFromDescription(param.param.description) + "_" + std::to_string(param.index);
  }
};

// Failure messages show a case by its description.
template <typename Case>
requires requires(const Case& c) {
  c.description;
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.description;
}

class LineFileTest : public ::testing::Test {
 protected:
  LineFileTest();
  ~LineFileTest() override;
  void TearDown() override;

  // Also forgets the directories listed so far, as a new run would.
  static void writeHostFile(const std::filesystem::path& path, std::string_view bytes);
  static std::string hostFileContent(const std::filesystem::path& path);

  // Opens the file for reading under number 1 and reads it as the trimming
  // pass does, with the end test before every line; closes it afterwards.
  static std::vector<std::string> readAllLines(std::string_view name);

  // Opens the file for writing under number 1, writes the lines and closes it.
  static void writeAllLines(std::string_view name, const std::vector<std::string>& lines);

  // Whether the host's file names tell case apart (Linux does, Windows does
  // not): what a test of choosing among names that differ only in case, or
  // of the case a new file gets, needs.
  static bool hostNamesKeepCase();

  ThrowingRunErrors throwing;
  RecordingFileSystem host;
  std::filesystem::path directory;

 private:
  std::filesystem::path previousDirectory_;
};

}  // namespace kolvex::testing
