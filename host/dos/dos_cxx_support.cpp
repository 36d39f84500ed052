// What compiled C++ expects of its library, for a program that has none:
// the allocation operators over the DOS heap and the few entry points the
// standard headers call on a failure. With no exceptions, a failure of the
// library ends the run through the out-of-memory hook.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "host/dos/dos_cxx_support.h"
#include "host/dos/dos_heap.h"

namespace kolvex::dos {
namespace {
LibraryFailureHook libraryFailureHook = nullptr;
}  // namespace

void setLibraryFailureHook(LibraryFailureHook hook) {
  libraryFailureHook = hook;
}

[[noreturn]] void libraryFailure() {
  if (libraryFailureHook != nullptr) libraryFailureHook();
  // No hook yet: nothing of the run has started, so nothing is lost.
  std::_Exit(255);
}

}  // namespace kolvex::dos

void* operator new(std::size_t size) {
  void* block = kolvex::dos::allocate(size);
  if (block == nullptr) kolvex::dos::libraryFailure();
  return block;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return kolvex::dos::allocate(size);
}
void operator delete(void* block) noexcept {
  kolvex::dos::release(block);
}
void operator delete[](void* block) noexcept {
  kolvex::dos::release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  kolvex::dos::release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  kolvex::dos::release(block);
}

namespace std {
[[noreturn]] void __throw_bad_alloc() {
  kolvex::dos::libraryFailure();
}
[[noreturn]] void __throw_length_error(const char*) {
  kolvex::dos::libraryFailure();
}
[[noreturn]] void __throw_out_of_range(const char*) {
  kolvex::dos::libraryFailure();
}
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
  kolvex::dos::libraryFailure();
}
[[noreturn]] void __throw_logic_error(const char*) {
  kolvex::dos::libraryFailure();
}
[[noreturn]] void __throw_bad_optional_access() {
  kolvex::dos::libraryFailure();
}
[[noreturn]] void __throw_bad_array_new_length() {
  kolvex::dos::libraryFailure();
}
}  // namespace std

extern "C" {
void* __dso_handle = nullptr;
// Static objects live until the process ends; DOS frees the memory.
int __cxa_atexit(void (*)(void*), void*, void*) {
  return 0;
}
[[noreturn]] void __cxa_pure_virtual() {
  kolvex::dos::libraryFailure();
}
}
