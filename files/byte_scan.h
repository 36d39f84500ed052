#pragma once

namespace kolvex {

// The first byte in [from, to) that has a reading rule of its own: CR, LF,
// NUL, and Ctrl-Z unless a Ctrl-Z is data; `to` when there is none. Every
// byte of the input passes through here, so each processor gets the fastest
// kernel it has; the build picks one file per architecture.
const char* findRuleByte(const char* from, const char* to, bool ctrlZIsData);

}  // namespace kolvex
