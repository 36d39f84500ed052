// The two fixed texts the program prints: the usage text and the closing
// message, and the maker's notice they share with the title.
#pragma once

#include <span>
#include <string_view>

namespace kolvex {

// Exactly 33 characters: it fills a fixed field of the usage text and the title.
inline constexpr std::string_view makerNotice = "Copyright 2026 the KOLVEX project";
static_assert(makerNotice.size() == 33);

std::span<const std::string_view> usageText();
std::span<const std::string_view> closingMessage();

void printUsage();
void printClosingMessage();

}  // namespace kolvex
