#include "host/dos/dos_critical_errors.h"

#include <cstdint>

#include "host/critical_errors.h"
#include "host/dos/dos_far_memory.h"
#include "host/dos/dos_interrupt_handlers.h"

namespace kolvex {
namespace {

constexpr std::uint8_t criticalErrorVector = 0x24;
// The attribute word's place in a device header.
constexpr std::uint16_t deviceAttributesOffset = 4;

// Written by the handler inside a DOS call, read after it returns.
volatile bool failureRecorded = false;
volatile std::uint8_t recordedWhat = 0;
volatile std::uint8_t recordedErrorCode = 0;
volatile std::uint16_t recordedAttributes = 0;

dos::AfterInterrupt answerCriticalError(dos::InterruptFrame& frame) {
  CriticalError failure;
  failure.what = static_cast<std::uint8_t>(frame.ax() >> 8);
  failure.errorCode = static_cast<std::uint8_t>(frame.di() & 0xFFU);
  failure.deviceAttributes =
      dos::peekWord({frame.bp(), static_cast<std::uint16_t>(frame.si() + deviceAttributesOffset)});
  // A call that meets several (DOS going on after an Ignore) is raised for
  // the first.
  if (!failureRecorded) {
    recordedWhat = failure.what;
    recordedErrorCode = failure.errorCode;
    recordedAttributes = failure.deviceAttributes;
    failureRecorded = true;
  }
  frame.setAx(static_cast<std::uint16_t>((frame.ax() & 0xFF00U) | criticalErrorAnswer(failure)));
  return dos::AfterInterrupt::Return;
}

}  // namespace

void takeCriticalErrors() {
  failureRecorded = false;
  dos::takeInterrupt(criticalErrorVector, answerCriticalError);
}

void giveCriticalErrorsBack() {
  dos::giveInterruptBack(criticalErrorVector);
}

std::optional<CriticalError> takeRecordedCriticalError() {
  if (!failureRecorded) return std::nullopt;
  CriticalError failure;
  failure.what = recordedWhat;
  failure.errorCode = recordedErrorCode;
  failure.deviceAttributes = recordedAttributes;
  failureRecorded = false;
  return failure;
}

}  // namespace kolvex
