/*
 * Turns a typed file name into either a device or a full upper-case drive path, raising a run
 * error when neither is possible. The device check comes first, then the drive is settled, then a
 * root or current directory is laid down as the start of the path. Components are added to it one
 * at a time, each cut to 8.3 form, with "." and ".." resolved on the way. The file itself is never
 * looked for.
 */
#include "files/file_names.h"

#include <array>
#include <utility>

#include "errors/run_error.h"
#include "files/host_paths.h"
#include "text/upper_case.h"

namespace kolvex {
namespace {

constexpr std::size_t nameLength = 8;
constexpr std::size_t extensionLength = 3;

bool isSeparator(char byte) {
  return byte == '\\' || byte == '/';
}

std::optional<DeviceName> deviceNameOf(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, DeviceName>, 9> devices{{
      {"KYBD", DeviceName::Kybd},
      {"SCRN", DeviceName::Scrn},
      {"CONS", DeviceName::Cons},
      {"COM1", DeviceName::Com1},
      {"COM2", DeviceName::Com2},
      {"LPT1", DeviceName::Lpt1},
      {"LPT2", DeviceName::Lpt2},
      {"LPT3", DeviceName::Lpt3},
      {"PIPE", DeviceName::Pipe},
  }};
  // Only the first four characters and the colon count: "com1:9600" gives Com1, while "COM1"
  // without a colon goes on as a file name.
  if (name.size() < 5 || name[4] != ':') return std::nullopt;
  std::string head(name.substr(0, 4));
  for (char& byte : head) byte = upperCase(byte);
  for (const auto& [text, device] : devices) {
    if (head == text) return device;
  }
  return std::nullopt;
}

[[noreturn]] void refuseName() {
  raiseRunError(errors::BadFileName);
}

// Drops the last component of result, which ends in its separator, keeping
// the separator before it.
void dropLastComponent(std::string& result, std::size_t rootLength) {
  // At the bare root, such as "C:\", there is nothing left to drop, so a ".." there is refused.
  // Otherwise "C:\A\B\" becomes "C:\A\".
  if (result.size() <= rootLength) refuseName();
  result.pop_back();
  result.erase(result.find_last_of("\\/") + 1);
}

}  // namespace

bool isRefusedNameByte(char byte) {
  // Where char is signed, bytes from 128 up would be negative and count as control bytes without
  // the cast.
  if (static_cast<unsigned char>(byte) < 32) return true;
  switch (byte) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
      return true;
    default:
      return false;
  }
}

// Overlong parts are cut, not refused: "abcdefghijklm" gives "ABCDEFGH.IJK" and "a.text" gives
// "A.TEX". But "abcdefghi.txt" is refused, because the ninth character has already opened the
// extension and the dot is then a second one. Wildcards pass, and an empty component gives an
// empty string.
std::optional<std::string> normaliseNameComponent(std::string_view component) {
  if (!component.empty() && component.front() == '.') return std::nullopt;
  std::string result;
  std::size_t nameCharacters = 0;
  std::size_t extensionCharacters = 0;
  bool inExtension = false;
  for (const char byte : component) {
    if (isRefusedNameByte(byte)) return std::nullopt;
    if (byte == '.') {
      if (inExtension) return std::nullopt;
      inExtension = true;
      result += '.';
    } else if (!inExtension && nameCharacters == nameLength) {
      // A ninth name character is kept: it starts the extension.
      inExtension = true;
      result += '.';
      result += upperCase(byte);
      extensionCharacters = 1;
    } else if (!inExtension) {
      result += upperCase(byte);
      ++nameCharacters;
    } else if (extensionCharacters < extensionLength) {
      result += upperCase(byte);
      ++extensionCharacters;
    }
  }
  return result;
}

NormalisedName normaliseFileName(std::string_view name) {
  if (name.empty()) raiseRunError(errors::BadFileNameOrNumber);
  if (const auto device = deviceNameOf(name)) return {device, {}};

  std::string_view rest = name;
  char drive = currentDrive();
  if (name.size() >= 2 && name[1] == ':') {
    drive = upperCase(name[0]);
    rest.remove_prefix(2);
  }
  if (!driveExists(drive)) raiseRunError(errors::DeviceUnavailable);

  std::string result{drive, ':'};
  if (rest.empty() || !isSeparator(rest.front())) {
    result += '\\';
    result += dosCurrentDirectory(drive);
    // At the root the current directory is empty and result already ends in its separator; a
    // second one must not follow.
    if (result.back() != '\\') result += '\\';
  } else {
    result += rest.front();
    rest.remove_prefix(1);
  }
  constexpr std::size_t rootLength = 3;
  if (result.size() > longestNormalisedName) refuseName();

  // Each pass takes one component and the separator after it, if any; the
  // result always ends in a separator before a component is added.
  bool lastHasWildcard = false;
  for (bool more = true; more;) {
    const std::size_t separatorAt = rest.find_first_of("\\/");
    more = separatorAt != std::string_view::npos;
    const std::string_view component = rest.substr(0, separatorAt);
    const std::string_view separator = more ? rest.substr(separatorAt, 1) : std::string_view{};
    rest.remove_prefix(more ? separatorAt + 1 : rest.size());

    lastHasWildcard = false;
    // The separator after "." goes with it, since result already ends in one.
    if (component == ".") continue;
    if (component == "..") {
      dropLastComponent(result, rootLength);
      continue;
    }
    const auto normalised = normaliseNameComponent(component);
    if (!normalised) refuseName();
    result += *normalised;
    result += separator;
    // Checked after each component, so a path that grows too long is refused even if a later ".."
    // would shorten it.
    if (result.size() > longestNormalisedName) refuseName();
    // Dropped extension characters count too: a wildcard never opens a file.
    lastHasWildcard = component.find_first_of("*?") != std::string_view::npos;
  }
  if (lastHasWildcard) refuseName();
  return {std::nullopt, result};
}

}  // namespace kolvex
