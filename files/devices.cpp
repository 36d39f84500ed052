/*
 * Decides which directions a device name serves and turns the name into an open host handle.
 * refuseUnservedDevice holds the checks and openDevice repeats none of them, so the refusal has to
 * come before the opening.
 */
#include "files/devices.h"

#include <string>

#include "errors/run_error.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"

namespace kolvex {
namespace {

bool serves(DeviceName device, LineFileMode mode) {
  switch (device) {
    case DeviceName::Kybd:
      return mode == LineFileMode::Reading;
    case DeviceName::Com1:
    case DeviceName::Com2:
      return true;
    default:
      return mode == LineFileMode::Writing;
  }
}

std::string hostDevicePath(DeviceName device) {
  switch (device) {
    case DeviceName::Com1:
      return hostSerialPortPath(1);
    case DeviceName::Com2:
      return hostSerialPortPath(2);
    case DeviceName::Lpt1:
      return hostPrinterPath(1);
    case DeviceName::Lpt2:
      return hostPrinterPath(2);
    // Stands for Lpt3. Pipe would land here too if it had not been refused before.
    default:
      return hostPrinterPath(3);
  }
}

}  // namespace

void refuseUnservedDevice(DeviceName device, LineFileMode mode) {
  // Tested first, because serves would accept a pipe for writing through its default case.
  if (device == DeviceName::Pipe) raiseRunError(errors::FeatureRemoved);
  if (!serves(device, mode)) raiseRunError(errors::BadFileMode);
}

DeviceHandle openDevice(DeviceName device, LineFileMode mode) {
  switch (device) {
    case DeviceName::Kybd:
      // Not owned, so that the holder leaves the process's standard stream open.
      return {standardInputHandle(), false};
    case DeviceName::Scrn:
    case DeviceName::Cons:
      return {standardOutputHandle(), false};
    default:
      break;
  }
  const std::string path = hostDevicePath(device);
  HostFileSystem& host = hostFileSystem();
  const auto opened =
      mode == LineFileMode::Reading ? host.openForReading(path) : host.openForWriting(path);
  if (opened.failure != HostFailure::None) {
    raiseRunError(runErrorForHostFailure(HostStep::OpenDevice, mode, Channel::CharacterDevice,
                                         opened.failure));
  }
  return {opened.value, true};
}

}  // namespace kolvex
