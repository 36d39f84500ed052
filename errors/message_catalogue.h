// Every text a report, a prompt or the start-up checks may show, keyed by
// message class and number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "errors/run_error.h"

namespace kolvex {

namespace labels {
inline constexpr std::uint8_t KeyPrompt = 7;
inline constexpr std::uint8_t In = 8;
inline constexpr std::uint8_t Of = 9;
inline constexpr std::uint8_t Line = 10;
inline constexpr std::uint8_t Module = 11;
inline constexpr std::uint8_t AtAddress = 12;
inline constexpr std::uint8_t Break = 13;
}  // namespace labels

std::optional<std::string_view> findMessage(MessageClass messageClass, std::uint8_t number);

// The catalogue text, or "Unprintable error" where there is none.
std::string_view messageText(RunError error);

}  // namespace kolvex
