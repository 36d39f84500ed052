/*
 * Reserves a string's capacity ahead, answering false when the allocation throws std::bad_alloc.
 */
#include <new>

#include "host/text_storage.h"

namespace kolvex {

bool makeRoomForText(std::string& text, std::size_t size) {
  try {
    text.reserve(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace kolvex
