// Arbitrary names through the file-name rules: every accepted name comes out
// as a drive path of upper-case 8.3 components of at most 128 characters
// that the rules give back unchanged, and only the refusals the rules name
// are ever raised. Case, an explicit current drive, a relative form and
// "." components never change which file a name denotes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_names.h"
#include "fuzz_support.h"
#include "memory_file_system.h"

namespace kolvex::fuzz {
namespace {

// The working directory, as the host reports it and in its DOS form.
constexpr std::string_view hostWorkingDirectory = "/BBS/AREA1";
// Has to name the same directory as hostWorkingDirectory. The closing backslash lets a relative
// name be appended directly.
constexpr std::string_view dosWorkingDirectory = "C:\\BBS\\AREA1\\";

// Either error is set or name holds the result; after a refusal name keeps its default value and
// must not be read.
struct Outcome {
  std::optional<int> error;
  NormalisedName name;
};

Outcome normalised(std::string_view name) {
  Outcome outcome;
  outcome.error = raisedError([&] { outcome.name = normaliseFileName(name); });
  return outcome;
}

// Two refusals are the same when their errors match; the names are compared only when both were
// accepted.
bool sameOutcome(const Outcome& a, const Outcome& b) {
  return a.error == b.error &&
         (a.error || (a.name.device == b.name.device && a.name.fullName == b.name.fullName));
}

std::string shownOutcome(const Outcome& outcome) {
  if (outcome.error) return shownError(outcome.error);
  if (outcome.name.device) return "a device";
  return shownBytes(outcome.name.fullName);
}

// The properties are checked against rules of the target's own, written
// out here rather than taken from the code under test, which could not
// then be caught getting them wrong.
char upperCase(char c) {
  // Only ASCII letters change, whatever the locale; bytes of 128 and above pass through.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperCase(c);
  return upper;
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isRefusedByte(char c) {
  // Without the cast, bytes of 128 and above would be negative where char is signed, and would
  // count as control characters.
  return static_cast<unsigned char>(c) < 32 ||
         std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

bool namesDevice(std::string_view name) {
  // The colon must be the fifth byte: "com1:9600" names a device, but "COM1" and "COM10:" do not.
  if (name.size() < 5 || name[4] != ':') return false;
  const std::string head = upperCased(name.substr(0, 4));
  for (const std::string_view device :
       {"KYBD", "SCRN", "CONS", "COM1", "COM2", "LPT1", "LPT2", "LPT3", "PIPE"}) {
    if (head == device) return true;
  }
  return false;
}

bool hasDrive(std::string_view name) {
  // Any first byte counts, letter or not, so "1:X" is expected to be refused as a drive other than
  // C.
  return name.size() >= 2 && name[1] == ':';
}

void checkComponent(std::string_view component, bool isLast, const std::string& detail) {
  // The root "C:\" and a name ending in a separator both leave an empty component, which has
  // nothing to check.
  if (component.empty()) return;
  require(component.front() != '.', "no component begins with a dot", detail);
  const std::size_t dot = component.find('.');
  // "FILES.BBS" has its dot at 5: a name of 5 characters and an extension of 3.
  const std::size_t nameLength = dot == std::string_view::npos ? component.size() : dot;
  require(nameLength <= 8, "a component's name has at most 8 characters", detail);
  if (dot != std::string_view::npos) {
    const std::string_view extension = component.substr(dot + 1);
    require(extension.find('.') == std::string_view::npos, "a component has at most one dot",
            detail);
    require(extension.size() <= 3, "an extension has at most 3 characters", detail);
  }
  // Wildcards are checked for here only, so one in an earlier component passes.
  if (isLast) {
    require(component.find_first_of("*?") == std::string_view::npos,
            "no wildcard in the last component", detail);
  }
}

void checkShape(const std::string& full, const std::string& detail) {
  require(full.size() <= longestNormalisedName, "at most 128 characters", detail);
  require(full.size() >= 3 && full[0] == 'C' && full[1] == ':' && isSeparator(full[2]),
          "begins with the drive, a colon and the root", detail);
  for (std::size_t at = 0; at < full.size(); ++at) {
    require(!(full[at] >= 'a' && full[at] <= 'z'), "no lower-case letter", detail);
    // Index 1 is the drive's colon, which is itself among the refused characters.
    if (at != 1) require(!isRefusedByte(full[at]), "no refused character", detail);
  }
  // Starts behind "C:\". In "C:\BBS\A.B" the components are 3 to 6 and 7 to 10, the end not
  // included; the second reaches the end of the string and is the last.
  std::size_t start = 3;
  for (;;) {
    std::size_t end = start;
    while (end < full.size() && !isSeparator(full[end])) ++end;
    const bool isLast = end == full.size();
    checkComponent(std::string_view(full).substr(start, end - start), isLast, detail);
    if (isLast) break;
    start = end + 1;
  }
}

// Compares whole outcomes, so if the first name was refused, the other must be refused with the
// same error.
void requireSame(const Outcome& expected, std::string_view otherName, std::string_view property,
                 const std::string& detail) {
  const Outcome other = normalised(otherName);
  require(sameOutcome(expected, other), property,
          detail + " gave " + shownOutcome(expected) + "; " + shownBytes(otherName) + " gave " +
              shownOutcome(other));
}

}  // namespace
}  // namespace kolvex::fuzz

using namespace kolvex::fuzz;

// The entry point libFuzzer calls, by its fixed name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
  static MemoryFileSystem host;
  // Set again for each input, so that no run depends on an earlier one.
  host.workingDirectory = std::string(hostWorkingDirectory);

  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string detail = shownBytes(name);
  const Outcome outcome = normalised(name);

  if (outcome.error) {
    const int error = *outcome.error;
    require(error == kolvex::errors::BadFileNameOrNumber || error == kolvex::errors::BadFileName ||
                error == kolvex::errors::DeviceUnavailable,
            "only Bad file name or number, Bad file name or Device unavailable",
            detail + " gave " + shownError(outcome.error));
    // Comparing the two truth values checks both directions: an empty name must give this error,
    // and no other name may.
    require((error == kolvex::errors::BadFileNameOrNumber) == name.empty(),
            "Bad file name or number exactly for an empty name", detail);
  } else {
    require(!name.empty(), "an empty name is refused", detail);
  }
  // Worked out from the input alone, so it can be held against what the normaliser reports.
  const bool device = namesDevice(name);
  require(!outcome.error || !device, "a device name is never refused", detail);
  if (!outcome.error) {
    require(outcome.name.device.has_value() == device,
            "a device exactly for a device name with its colon in fifth place", detail);
  }
  const bool otherDrive = !device && hasDrive(name) && upperCase(name[0]) != 'C';
  // An accepted name has no error and compares as false. "D:X" must therefore be refused with this
  // error, while "c:x" must not.
  require((outcome.error == kolvex::errors::DeviceUnavailable) == otherDrive,
          "Device unavailable exactly for a drive other than C",
          detail + " gave " + shownOutcome(outcome));

  if (!outcome.error && !device) {
    const std::string& full = outcome.name.fullName;
    checkShape(full, detail + " gave " + shownBytes(full));
    requireSame(outcome, full, "a normalised name normalises to itself", detail);
  }

  // Runs for refused names and devices too: their error or device must not depend on case either.
  requireSame(outcome, upperCased(name), "case does not matter", detail);

  if (!name.empty() && !device) {
    const std::string directory = std::string(name) + "\\";
    // The comparison starts from the name with its separator and not from the bare name, because
    // adding a separator may change the outcome by itself.
    requireSame(normalised(directory), directory + ".", "a \".\" component changes nothing",
                shownBytes(directory));
    // Not at the very front, where it would take the place of a drive.
    const std::size_t separator = name.find_first_of("\\/", 1);
    if (separator != std::string_view::npos) {
      std::string withDot(name);
      // "AREA\X" has its separator at 4, so the insertion at 5 gives "AREA\.\X".
      withDot.insert(separator + 1, ".\\");
      requireSame(outcome, withDot, "a \".\" component changes nothing", detail);
    }
  }

  // Names with a drive are left out, as a second "C:" in front would make a different name.
  if (!name.empty() && !device && !hasDrive(name)) {
    requireSame(outcome, "C:" + std::string(name), "the current drive named or not is the same",
                detail);
    // A leading separator already starts at the root. Otherwise "X.TXT" must match
    // "C:\BBS\AREA1\X.TXT".
    if (!isSeparator(name.front())) {
      requireSame(outcome, std::string(dosWorkingDirectory) + std::string(name),
                  "a relative name is the same as its absolute form", detail);
    }
  }
  return 0;
}
