#include "host/dos/dos_interrupt_handlers.h"

#include <array>

#include "host/dos/dos_interrupts.h"

extern "C" {
// In the code segment: written through far stores.
extern char dosHandlerDataSegment[];
extern char dosPreviousHandlers[];
void dosInterruptEntry0();
void dosInterruptEntry1();
void dosInterruptEntry2();
void dosInterruptEntry3();
void dosInterruptEntry4();
void dosInterruptEntry5();
void dosInterruptEntry6();
void dosInterruptEntry7();
}

namespace kolvex::dos {
namespace {

struct Slot {
  bool taken = false;
  std::uint8_t vector = 0;
  InterruptHandler handler = nullptr;
};

constexpr std::size_t slotCount = 8;
std::array<Slot, slotCount> slots;

using Entry = void (*)();
const std::array<Entry, slotCount> entries = {
    dosInterruptEntry0, dosInterruptEntry1, dosInterruptEntry2, dosInterruptEntry3,
    dosInterruptEntry4, dosInterruptEntry5, dosInterruptEntry6, dosInterruptEntry7};

std::uint16_t codeSegment() {
  std::uint16_t segment = 0;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

std::uint16_t codeOffset(const void* symbol) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(symbol));
}

FarAddress previousHandlerSlot(std::size_t slot) {
  return {codeSegment(), static_cast<std::uint16_t>(codeOffset(dosPreviousHandlers) + slot * 4)};
}

Slot* slotOf(std::uint8_t vector) {
  for (Slot& slot : slots) {
    if (slot.taken && slot.vector == vector) return &slot;
  }
  return nullptr;
}

}  // namespace

void takeInterrupt(std::uint8_t vector, InterruptHandler handler) {
  pokeWord({codeSegment(), codeOffset(dosHandlerDataSegment)}, dataSegment());
  if (Slot* slot = slotOf(vector)) {
    slot->handler = handler;
    return;
  }
  for (std::size_t index = 0; index < slotCount; ++index) {
    Slot& slot = slots[index];
    if (slot.taken) continue;
    const FarAddress before = interruptVector(vector);
    const FarAddress keep = previousHandlerSlot(index);
    pokeWord(keep, before.offset);
    pokeWord({keep.segment, static_cast<std::uint16_t>(keep.offset + 2)}, before.segment);
    slot = Slot{true, vector, handler};
    setInterruptVector(vector,
                       {codeSegment(), codeOffset(reinterpret_cast<const void*>(entries[index]))});
    return;
  }
}

void giveInterruptBack(std::uint8_t vector) {
  Slot* slot = slotOf(vector);
  if (slot == nullptr) return;
  const FarAddress keep = previousHandlerSlot(static_cast<std::size_t>(slot - slots.data()));
  setInterruptVector(vector, {peekWord({keep.segment, static_cast<std::uint16_t>(keep.offset + 2)}),
                              peekWord(keep)});
  slot->taken = false;
}

}  // namespace kolvex::dos

extern "C" int dosHandleInterrupt(std::uint32_t slot, std::uint32_t frameSegment,
                                  std::uint32_t frameOffset) {
  using namespace kolvex::dos;
  const Slot& taken = slots[slot % slotCount];
  if (!taken.taken || taken.handler == nullptr) return 1;
  InterruptFrame frame(
      {static_cast<std::uint16_t>(frameSegment), static_cast<std::uint16_t>(frameOffset)});
  return taken.handler(frame) == AfterInterrupt::PassOn ? 1 : 0;
}
