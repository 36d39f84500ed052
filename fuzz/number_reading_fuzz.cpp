// The description column read from arbitrary command-line text: the value
// always has a finite double form, only Overflow and Type mismatch are ever
// raised, blanks never change the value, and the column is the one the same
// roundings done in floating point give.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "driver/number_reading.h"
#include "fuzz_support.h"
#include "support/double_column.h"

namespace kolvex::fuzz {
namespace {

struct Reading {
  std::optional<int> error;
  ExactNumber value;
};

Reading readNumber(std::string_view text) {
  Reading reading;
  reading.error = raisedError([&] { reading.value = textToNumber(text); });
  return reading;
}

bool sameReading(const Reading& a, const Reading& b) {
  return a.error == b.error && (a.error || a.value == b.value);
}

std::string shownNumber(const ExactNumber& number) {
  return (number.negative ? "-" : "") + std::to_string(number.significand) + "E" +
         std::to_string(number.scale);
}

std::string shownReading(const Reading& reading) {
  return reading.error ? shownError(reading.error) : shownNumber(reading.value);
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

void checkColumn(const ExactNumber& number, std::string_view origin) {
  std::int16_t column = 0;
  const auto error = raisedError([&] { column = columnFromNumber(number); });
  const kolvex::testing::DoubleColumn expected = kolvex::testing::columnByDouble(number);
  const std::string detail = std::string(origin) + ": value " + shownNumber(number) + ", column " +
                             std::to_string(column) + ", " + shownError(error);
  if (!expected.column) {
    require(error == errors::Overflow, "a column outside -32768..32767 raises Overflow", detail);
    return;
  }
  require(!error, "a column in range raises nothing", detail);
  require(column == *expected.column, "the column is the one a double gives", detail);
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
    const auto value = static_cast<std::int16_t>(bits);
    return Reading{std::nullopt,
                   {value < 0, static_cast<std::uint64_t>(value < 0 ? -value : value), 0}};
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
  // Trailing zeros are digits like any other; leading ones are not.
  const std::uint64_t digits = std::stoull(std::string(whole) + std::string(fraction));
  const ExactNumber value =
      digits == 0 ? ExactNumber{}
                  : ExactNumber{false, digits, -static_cast<std::int32_t>(fraction.size())};
  const bool whole16 = point == std::string_view::npos && digits <= 32767;
  const bool whole32 = point == std::string_view::npos && digits <= 2147483647;
  const bool fits = (typeCharacter != '%' || whole16) && (typeCharacter != '&' || whole32) &&
                    (typeCharacter != '@' || fraction.size() <= 4);
  return fits ? Reading{std::nullopt, value} : Reading{13, {}};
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
    const kolvex::ExactNumber& value = reading.value;
    require(value.significand < 10000000000000000000u, "at most 19 digits are kept", shownText);
    require(!kolvex::testing::columnByDouble(value).infinite, "a number read has a finite double",
            shownText + " gave " + shownReading(reading));
    require(!(value.significand == 0 && value.negative), "zero is never negative", shownText);
    checkColumn(value, shownText);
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
      kolvex::ExactNumber opposite = reading.value;
      opposite.negative = opposite.significand != 0;
      require(negated.value == opposite, "a minus sign negates the value",
              shownText + " gave " + shownReading(reading) + ", negated " + shownReading(negated));
    }
  }

  // The column of any exact number, not only of those a text can give.
  if (size >= sizeof(std::uint64_t) + sizeof(std::int32_t)) {
    std::uint64_t bits = 0;
    kolvex::ExactNumber raw;
    std::memcpy(&bits, data, sizeof bits);
    std::memcpy(&raw.scale, data + sizeof bits, sizeof raw.scale);
    raw.negative = (bits >> 63) != 0;
    raw.significand = bits & ~(std::uint64_t{1} << 63);  // below 2^63, so below 10^19
    checkColumn(raw, "the first twelve input bytes as an exact number");
  }
  return 0;
}
