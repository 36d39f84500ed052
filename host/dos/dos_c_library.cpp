// The C library functions the compiled code calls, for a program that
// links none. The compiler itself emits calls to the memory ones.
#include <cstddef>
#include <cstdint>

#include "host/dos/dos_far_memory.h"
#include "host/dos/dos_program.h"

extern "C" {

void* memcpy(void* to, const void* from, std::size_t size) {
  auto destination = reinterpret_cast<std::uintptr_t>(to);
  auto source = reinterpret_cast<std::uintptr_t>(from);
  // Four bytes a step, then the rest: every line passes through here
  // several times.
  std::size_t words = size / 4;
  // What the doublewords leave over, 0 to 3 bytes: a size of 11 moves 2 doublewords, then 3 bytes.
  std::size_t bytes = size % 4;
  // EDI and ESI carry on from the first move into the second, so only the count is loaded again.
  // The copy runs upwards, which memmove relies on.
  asm volatile("rep movsl\n\tmovl %3, %%ecx\n\trep movsb"
               : "+D"(destination), "+S"(source), "+c"(words)
               : "r"(bytes)
               : "memory");
  return to;
}

void* memmove(void* to, const void* from, std::size_t size) {
  auto* destination = static_cast<unsigned char*>(to);
  const auto* source = static_cast<const unsigned char*>(from);
  // An upward copy is right when the target starts at or below the source, or past its end.
  // Otherwise the bytes go from the last one down: moving 8 bytes from offset 0 to 1 upwards would
  // overwrite offset 4 with the first doubleword before it was read.
  if (destination <= source || destination >= source + size) return memcpy(to, from, size);
  while (size-- != 0) destination[size] = source[size];
  return to;
}

void* memset(void* to, int value, std::size_t size) {
  auto destination = reinterpret_cast<std::uintptr_t>(to);
  std::size_t count = size;
  // Only AL is stored, so 0x120 fills with 0x20.
  asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, std::size_t size) {
  const auto* left = static_cast<const unsigned char*>(a);
  const auto* right = static_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < size; ++i) {
    // Bytes compare as unsigned: 0x80 ranks above 0x7F.
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* in, int value, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(in);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(bytes + i);
  }
  return nullptr;
}

std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// The environment block stays in its own segment; an entry's value is
// copied out, and lasts until the next call.
char* getenv(const char* name) {
  static char value[128];
  const std::uint16_t segment = kolvex::dos::environmentSegment();
  if (segment == 0) return nullptr;
  const std::size_t nameLength = strlen(name);
  std::uint16_t offset = 0;
  // Entries are NAME=value texts, each ended by a zero byte; an empty one ends the block.
  while (kolvex::dos::peekByte({segment, offset}) != 0) {
    std::size_t matched = 0;
    // A zero byte matches no character of the name, so the comparison stops at the entry's end.
    while (matched < nameLength &&
           kolvex::dos::peekByte({segment, static_cast<std::uint16_t>(offset + matched)}) ==
               static_cast<unsigned char>(name[matched])) {
      ++matched;
    }
    auto at = static_cast<std::uint16_t>(offset + matched);
    // The '=' must follow at once, or PATH would match an entry PATHS=.
    const bool found = matched == nameLength && kolvex::dos::peekByte({segment, at}) == '=';
    if (found) ++at;
    std::size_t length = 0;
    while (kolvex::dos::peekByte({segment, at}) != 0) {
      // One place is kept for the terminator: a longer value is cut to 127 characters.
      if (found && length + 1 < sizeof value)
        value[length++] = static_cast<char>(kolvex::dos::peekByte({segment, at}));
      ++at;
    }
    if (found) {
      value[length] = '\0';
      return value;
    }
    offset = static_cast<std::uint16_t>(at + 1);
  }
  return nullptr;
}

int* __errno_location() {
  static int error = 0;
  return &error;
}

[[noreturn]] void _Exit(int status) {
  // DOS takes the exit code in AL, so a status of 256 ends as 0.
  asm volatile("movb $0x4c, %%ah\n\tint $0x21" : : "a"(status & 0xFF) : "memory");
  __builtin_unreachable();
}

[[noreturn]] void abort() {
  _Exit(255);
}

}  // extern "C"
