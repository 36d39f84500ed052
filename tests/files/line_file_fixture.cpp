#include "line_file_fixture.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "files/host_paths.h"

namespace kolvex::testing {

std::string nameFromDescription(std::string_view description) {
  std::string name;
  bool startWord = true;
  for (const char byte : description) {
    const bool letterOrDigit = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                               (byte >= '0' && byte <= '9');
    if (!letterOrDigit) {
      startWord = true;
      continue;
    }
    name += startWord && byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
    startWord = false;
  }
  return name;
}

namespace {

// A new directory "kv" and six letters or digits in the host's directory
// for temporary files, made by this call alone.
std::filesystem::path makeScratchDirectory() {
  constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "kv";
    for (int at = 0; at < 6; ++at) name += letters[pick(random)];
    if (std::filesystem::create_directory(temporary / name)) return temporary / name;
  }
  throw std::runtime_error("no scratch directory in " + temporary.string());
}

}  // namespace

LineFileTest::LineFileTest() : previousDirectory_(std::filesystem::current_path()) {
  // A short name of letters and digits has an 8.3 form of its own, so the
  // relative names of a test find their way back into this directory.
  directory = makeScratchDirectory();
  std::filesystem::current_path(directory);
}

LineFileTest::~LineFileTest() {
  std::filesystem::current_path(previousDirectory_);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

void LineFileTest::TearDown() {
  host.faults.clear();
  host.handlesAreStreams = false;
  // A failing close releases its file, so this ends with none open.
  for (int attempt = 0; attempt <= 255; ++attempt) {
    try {
      closeAllFiles();
      return;
    } catch (const RaisedRunError&) {
    }
  }
}

bool LineFileTest::hostNamesKeepCase() {
  writeHostFile("case", "");
  const bool kept = !std::filesystem::exists("CASE");
  std::filesystem::remove("case");
  return kept;
}

void LineFileTest::writeHostFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
  // A run lists each directory once; the names opened after this are those
  // a new run would see.
  forgetLearntNames();
}

std::string LineFileTest::hostFileContent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> LineFileTest::readAllLines(std::string_view name) {
  openLineFile(name, 1, LineFileMode::Reading);
  std::vector<std::string> lines;
  std::string storage;
  for (;;) {
    const int atEnd = atEndOfFile(1);
    EXPECT_TRUE(atEnd == 0 || atEnd == -1) << atEnd;
    if (atEnd != 0) break;
    const LineText line = readLine(1, storage);
    // What the reader says of CR and LF bytes is what the echo relies on.
    const bool holdsLineBreaks = line.text.find_first_of("\r\n") != std::string_view::npos;
    EXPECT_EQ(line.holdsLineBreaks, holdsLineBreaks) << "line " << lines.size() + 1;
    lines.emplace_back(line.text);
  }
  closeAllFiles();
  return lines;
}

void LineFileTest::writeAllLines(std::string_view name, const std::vector<std::string>& lines) {
  openLineFile(name, 1, LineFileMode::Writing);
  for (const std::string& line : lines) writeLine(1, line);
  closeAllFiles();
}

}  // namespace kolvex::testing
