// The heap of KOLVEX.EXE: what the data segment holds between the program's
// variables and its stack.
#pragma once

#include <cstddef>

namespace kolvex::dos {

void* allocate(std::size_t size);  // nullptr when there is no room
void release(void* block);

// The largest block allocate can give now.
std::size_t largestFreeBlock();

}  // namespace kolvex::dos
