// First fit over one list of blocks in address order, free neighbours
// merged at release. A run allocates a few dozen blocks, the largest the
// line store, so nothing smarter pays for its code.
#include "host/dos/dos_heap.h"

#include <cstdint>

extern "C" char __heap_start[];
extern "C" char __heap_end[];

namespace kolvex::dos {
namespace {

struct Block {
  std::size_t size;  // bytes after the header
  bool free;
  Block* next;
};

constexpr std::size_t alignment = 4;
Block* first = nullptr;

std::size_t rounded(std::size_t size) {
  return (size + alignment - 1) & ~(alignment - 1);
}

Block* blocks() {
  if (first == nullptr) {
    first = reinterpret_cast<Block*>(__heap_start);
    first->size = static_cast<std::size_t>(__heap_end - __heap_start) - sizeof(Block);
    first->free = true;
    first->next = nullptr;
  }
  return first;
}

}  // namespace

void* allocate(std::size_t size) {
  // Nothing larger fits in the data segment; a larger size would also wrap
  // the sums below.
  if (size > 0xFFF0) return nullptr;
  size = rounded(size == 0 ? 1 : size);
  for (Block* block = blocks(); block != nullptr; block = block->next) {
    if (!block->free || block->size < size) continue;
    if (block->size >= size + sizeof(Block) + alignment) {
      auto* rest = reinterpret_cast<Block*>(reinterpret_cast<char*>(block + 1) + size);
      rest->size = block->size - size - sizeof(Block);
      rest->free = true;
      rest->next = block->next;
      block->next = rest;
      block->size = size;
    }
    block->free = false;
    return block + 1;
  }
  return nullptr;
}

void release(void* memory) {
  if (memory == nullptr) return;
  static_cast<Block*>(memory)[-1].free = true;
  for (Block* block = blocks(); block != nullptr; block = block->next) {
    while (block->free && block->next != nullptr && block->next->free) {
      block->size += sizeof(Block) + block->next->size;
      block->next = block->next->next;
    }
  }
}

std::size_t largestFreeBlock() {
  std::size_t largest = 0;
  for (Block* block = blocks(); block != nullptr; block = block->next) {
    if (block->free && block->size > largest) largest = block->size;
  }
  return largest;
}

}  // namespace kolvex::dos
