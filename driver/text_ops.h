// Operations on the program's text strings: 8-bit characters, at most
// 32,767 of them, positions counted from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvex {

inline constexpr std::size_t longestText = 32767;

// The first n characters of s (all of s when n reaches its length).
std::string_view textLeft(std::string_view s, std::int32_t n);

// Up to n characters of s from position start; empty beyond its end.
std::string_view textMid(std::string_view s, std::int32_t start, std::int32_t n);

// Position of the first occurrence of pattern in s, or 0.
std::int32_t textFind(std::string_view s, std::string_view pattern);

std::string_view textTrimLeft(std::string_view s);
std::string_view textTrimRight(std::string_view s);

std::string textJoin(std::string_view a, std::string_view b);

}  // namespace kolvex
