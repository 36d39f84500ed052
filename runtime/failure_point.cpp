/*
 * Builds the location tail of a report: locationPart joins catalogue labels, the padded module
 * name and the address from failurePointText. Ask reportCarriesLocation first, because
 * locationPart returns text for any class it is given.
 */
#include "runtime/failure_point.h"

#include <array>
#include <string_view>

#include "errors/message_catalogue.h"

namespace kolvex {
namespace {

// The name is padded to eight characters, which leaves three blanks
// before "at".
constexpr std::string_view moduleName = "KOLVEX  ";

// Takes the highest four bits first and keeps leading zeros, so 0x00A3 gives "00A3".
void appendHex4(std::string& text, std::uint16_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    text += digits[(value >> shift) & 0xFU];
  }
}

// The number must have a catalogue entry, since the lookup result is dereferenced at once.
std::string_view label(std::uint8_t number) {
  return *findMessage(MessageClass::ReportLabel, number);
}

}  // namespace

std::string failurePointText(StatementPoint point) {
  std::string text;
  appendHex4(text, reportCodeSegment);
  text += ':';
  appendHex4(text, point.offset);
  return text;
}

bool reportCarriesLocation(MessageClass messageClass) {
  return messageClass == MessageClass::RunTimeError || messageClass == MessageClass::FatalError ||
         messageClass == MessageClass::NoLineFatal;
}

std::string locationPart(MessageClass messageClass, StatementPoint point) {
  std::string text;
  // No statement carries a line number, so " of " never appears.
  if (messageClass != MessageClass::NoLineFatal) {
    text += label(labels::In);
    text += label(labels::Line);
    text += *findMessage(MessageClass::NoLineFatal, 0);
  }
  // For NoLineFatal the text starts here, with the module.
  text += label(labels::Module);
  text += moduleName;
  text += label(labels::AtAddress);
  text += failurePointText(point);
  return text;
}

}  // namespace kolvex
