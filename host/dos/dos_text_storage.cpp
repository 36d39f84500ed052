#include "host/dos/dos_heap.h"
#include "host/text_storage.h"

namespace kolvex {

// DOS has no exceptions: the heap is asked before the text grows.
bool makeRoomForText(std::string& text, std::size_t size) {
  if (size > text.capacity() && size + 1 > dos::largestFreeBlock()) return false;
  text.reserve(size);
  return true;
}

}  // namespace kolvex
