// A fresh directory whose own name is already a short upper-case file name,
// so that the line-file layer finds it under its own name.
#pragma once

#include <filesystem>

namespace kolvex::testing {

std::filesystem::path makeShortScratchDirectory();

}  // namespace kolvex::testing
