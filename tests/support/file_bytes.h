// A file's bytes exactly, in and out, for tests that compare results byte
// for byte.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kolvex::testing {

// All of the file's bytes; empty when it cannot be read.
std::string readFileBytes(const std::filesystem::path& path);

// Replaces the file's content with exactly these bytes.
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kolvex::testing
