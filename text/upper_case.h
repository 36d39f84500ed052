// Upper case as KOLVEX knows it: a to z become A to Z and no other byte
// changes, 128 to 255 included. The command tail and every file name are
// upper-cased by this one rule, so a name compares the same whatever the
// host's locale or code page.
#pragma once

namespace kolvex {

inline char upperCase(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - ('a' - 'A')) : byte;
}

}  // namespace kolvex
