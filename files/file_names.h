// Which file a name denotes: every name is turned into a full upper-case
// drive path of 8.3 components before anything opens or compares it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kolvex {

enum class DeviceName { Kybd, Scrn, Cons, Com1, Com2, Lpt1, Lpt2, Lpt3, Pipe };

struct NormalisedName {
  // Set for a device name with its colon; fullName is then empty.
  std::optional<DeviceName> device;
  std::string fullName;
};

inline constexpr std::size_t longestNormalisedName = 128;

// The bytes no DOS name holds: control bytes and " + , : ; < = > [ ] |.
bool isRefusedNameByte(char byte);

// Raises errors::BadFileNameOrNumber for an empty name,
// errors::DeviceUnavailable for a missing drive or an unknown current
// directory, errors::BadFileName for a name the rules refuse.
NormalisedName normaliseFileName(std::string_view name);

// One path component in its 8.3 upper-case form, or nothing when the rules
// refuse it. "." and ".." are refused here; the caller handles them.
std::optional<std::string> normaliseNameComponent(std::string_view component);

}  // namespace kolvex
