/*
 * Copies whole files through binary streams, so no newline translation changes a byte, and
 * truncates before writing, so no old tail survives.
 */
#include "support/file_bytes.h"

#include <fstream>
#include <sstream>

namespace kolvex::testing {

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kolvex::testing
