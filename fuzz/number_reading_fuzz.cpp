// The description column read from arbitrary command-line text: the value
// is always finite, only Overflow and Type mismatch are ever raised, blanks
// never change the value, and the column is the value rounded half to even.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "driver/number_reading.h"
#include "fuzz_support.h"

namespace kolvex::fuzz {
namespace {

struct Reading {
  std::optional<int> error;
  double value = 0;
};

Reading readNumber(std::string_view text) {
  Reading reading;
  reading.error = raisedError([&] { reading.value = textToNumber(text); });
  return reading;
}

bool sameReading(const Reading& a, const Reading& b) {
  return a.error == b.error && (a.error || a.value == b.value);
}

std::string shownReading(const Reading& reading) {
  return reading.error ? shownError(reading.error) : std::to_string(reading.value);
}

// Ignored inside a decimal number, wherever they stand.
bool isDecimalFiller(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string withoutFillers(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (!isDecimalFiller(c)) kept += c;
  }
  return kept;
}

// Round half to even, worked out from the fraction rather than the
// floating-point environment.
double halfEvenRounded(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;  // exact for every finite double
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

void checkColumn(double value, std::string_view origin) {
  std::int16_t column = 0;
  const auto error = raisedError([&] { column = columnFromNumber(value); });
  const double expected = halfEvenRounded(value);
  const bool fits = std::isfinite(value) && expected >= -32768 && expected <= 32767;
  const std::string detail = std::string(origin) + ": value " + std::to_string(value) +
                             ", column " + std::to_string(column) + ", " + shownError(error);
  if (!fits) {
    require(error == errors::Overflow, "a column outside -32768..32767 raises Overflow", detail);
    return;
  }
  require(!error, "a column in range raises nothing", detail);
  require(column == expected, "the column is the value rounded half to even", detail);
}

// Texts whose reading follows from the description directly: up to 15
// decimal digits with an optional fraction and type character, and "&H"
// with one to four hex digits, which read as a signed 16-bit value.
std::optional<Reading> obviousReading(std::string_view text) {
  constexpr std::size_t exactDecimalDigits = 15;
  if (text.size() >= 3 && text.size() <= 6 && text[0] == '&' &&
      (text[1] == 'H' || text[1] == 'h') &&
      text.find_first_not_of("0123456789ABCDEFabcdef", 2) == std::string_view::npos) {
    const auto bits =
        static_cast<std::uint16_t>(std::stoul(std::string(text.substr(2)), nullptr, 16));
    return Reading{std::nullopt, static_cast<double>(static_cast<std::int16_t>(bits))};
  }
  std::string_view number = text;
  char typeCharacter = 0;
  if (!number.empty() && std::string_view("%&@#!").find(number.back()) != std::string_view::npos) {
    typeCharacter = number.back();
    number.remove_suffix(1);
  }
  const std::size_t point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
  const auto allDigits = [](std::string_view digits) {
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.size() + fraction.size() == 0 || whole.size() + fraction.size() > exactDecimalDigits ||
      !allDigits(whole) || !allDigits(fraction)) {
    return std::nullopt;
  }
  // With so few digits the correctly rounded double is the value.
  const double value = std::strtod(std::string(number).c_str(), nullptr);
  const bool whole16 = point == std::string_view::npos && value <= 32767;
  const bool whole32 = point == std::string_view::npos && value <= 2147483647.0;
  const bool fits = (typeCharacter != '%' || whole16) && (typeCharacter != '&' || whole32) &&
                    (typeCharacter != '@' || fraction.size() <= 4);
  return fits ? Reading{std::nullopt, value} : Reading{13, 0};
}

}  // namespace
}  // namespace kolvex::fuzz

using namespace kolvex::fuzz;

// The entry point libFuzzer calls, by its fixed name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string shownText = shownBytes(text);

  const Reading reading = readNumber(text);
  if (reading.error) {
    require(*reading.error == kolvex::errors::Overflow ||
                *reading.error == kolvex::errors::TypeMismatch,
            "reading a number raises only Overflow or Type mismatch",
            shownText + " gave " + shownError(reading.error));
  } else {
    require(std::isfinite(reading.value), "a number read is finite", shownText);
    require(!(reading.value == 0 && std::signbit(reading.value)), "zero is never negative",
            shownText);
    checkColumn(reading.value, shownText);
  }

  if (const auto expected = obviousReading(text)) {
    require(sameReading(reading, *expected), "plain numbers read as written",
            shownText + " gave " + shownReading(reading) + ", not " + shownReading(*expected));
  }

  const Reading afterBlanks = readNumber(" \t\n " + std::string(text));
  require(sameReading(reading, afterBlanks), "leading blanks, tabs and line feeds change nothing",
          shownText + " gave " + shownReading(reading) + ", with blanks before it " +
              shownReading(afterBlanks));

  // A prefixed number ends at a blank, so only decimal numbers ignore them
  // throughout.
  const std::string compact = withoutFillers(text);
  if (compact.empty() || compact.front() != '&') {
    const Reading compactReading = readNumber(compact);
    require(sameReading(reading, compactReading),
            "blanks, tabs, CR and LF inside a decimal number change nothing",
            shownText + " gave " + shownReading(reading) + ", without them " +
                shownReading(compactReading));
  }

  // Negating the text negates the value; only the type character's range
  // check may tell them apart (-32768% fits, 32768% does not).
  if (compact.empty() ||
      (compact.front() != '+' && compact.front() != '-' && compact.front() != '&')) {
    const Reading negated = readNumber("-" + std::string(text));
    require(
        (reading.error == kolvex::errors::Overflow) == (negated.error == kolvex::errors::Overflow),
        "a sign does not change overflow",
        shownText + " gave " + shownReading(reading) + ", negated " + shownReading(negated));
    if (!reading.error && !negated.error) {
      require(negated.value == -reading.value, "a minus sign negates the value",
              shownText + " gave " + shownReading(reading) + ", negated " + shownReading(negated));
    }
  }

  // The column of any double, not only of those a text can give.
  if (size >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    checkColumn(raw, "the first eight input bytes as a double");
  }
  return 0;
}
