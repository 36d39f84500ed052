/*
 * Turns each DOS service into a plain function: the registers are loaded, the interrupt is called,
 * and the carry and the answering register are packed into a DosAnswer. Calls that need only AX to
 * DX and answer in AX go through callWith; those that use a segment register or SI, or answer
 * elsewhere, fill Registers themselves. File searches also share state inside DOS, the disk
 * transfer area, which has to be set before findFirst.
 */
#include "host/dos/dos_calls.h"

#include "host/dos/dos_interrupts.h"

namespace kolvex::dos {
namespace {

// AX is copied into error even after a success, so error means something only when failed is set.
DosAnswer answerOf(const Registers& registers, std::uint16_t value) {
  return {registers.carry(), registers.ax, value};
}

DosAnswer callWith(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
  Registers registers{ax, bx, cx, dx};
  callDos(registers);
  return answerOf(registers, registers.ax);
}

}  // namespace

DosAnswer openHandle(const char* path, std::uint8_t access) {
  return callWith(word(0x3D, access), 0, 0, dataOffset(path));
}

DosAnswer createNewHandle(const char* path, std::uint16_t attributes) {
  return callWith(0x5B00, 0, attributes, dataOffset(path));
}

DosAnswer closeHandle(std::uint16_t handle) {
  return callWith(0x3E00, handle, 0, 0);
}

// A value below size is no failure: at the end of a file DOS moves fewer bytes, down to 0, with
// the carry clear.
DosAnswer readHandle(std::uint16_t handle, void* into, std::uint16_t size) {
  return callWith(0x3F00, handle, size, dataOffset(into));
}

DosAnswer writeHandle(std::uint16_t handle, const void* from, std::uint16_t size) {
  return callWith(0x4000, handle, size, dataOffset(from));
}

DosAnswer seekFromStart(std::uint16_t handle, std::uint32_t position) {
  // The position goes in CX:DX, high word first: 0x00012345 is passed as 1 and 0x2345. The value
  // is only the low word of the new position.
  return callWith(0x4200, handle, static_cast<std::uint16_t>(position >> 16),
                  static_cast<std::uint16_t>(position & 0xFFFFU));
}

DosAnswer deviceInformation(std::uint16_t handle) {
  Registers registers;
  registers.ax = 0x4400;
  registers.bx = handle;
  callDos(registers);
  return answerOf(registers, registers.dx);
}

// DOS takes the low byte alone: the high one must be 0.
DosAnswer setDeviceInformation(std::uint16_t handle, std::uint16_t information) {
  return callWith(0x4401, handle, 0, information & 0x00FFU);
}

DosAnswer fileAttributes(const char* path) {
  Registers registers;
  registers.ax = 0x4300;
  registers.dx = dataOffset(path);
  callDos(registers);
  return answerOf(registers, registers.cx);
}

DosAnswer findFirst(const char* pattern, std::uint16_t attributes) {
  return callWith(0x4E00, 0, attributes, dataOffset(pattern));
}

// DOS continues from what findFirst left in the disk transfer area, so the same area must still be
// set and unaltered.
DosAnswer findNext() {
  return callWith(0x4F00, 0, 0, 0);
}

FarAddress diskTransferArea() {
  Registers registers;
  registers.ax = 0x2F00;
  callDos(registers);
  return {registers.es, registers.bx};
}

void setDiskTransferArea(FarAddress area) {
  Registers registers;
  registers.ax = 0x1A00;
  // The area may lie outside the program's data segment, as one saved from diskTransferArea can,
  // so DS is given with it.
  registers.ds = area.segment;
  registers.dx = area.offset;
  callDos(registers);
}

DosAnswer currentDirectory(std::uint8_t drive, char* below) {
  Registers registers;
  registers.ax = 0x4700;
  registers.dx = drive;
  registers.si = dataOffset(below);
  callDos(registers);
  return answerOf(registers, registers.ax);
}

std::uint8_t currentDrive() {
  return low(callWith(0x1900, 0, 0, 0).value);
}

DosAnswer driveIsRemote(std::uint8_t drive) {
  return callWith(0x4409, drive, 0, 0);
}

void resetDisks() {
  callWith(0x0D00, 0, 0, 0);
}

std::uint16_t extendedError() {
  return callWith(0x5900, 0, 0, 0).value;
}

DosVersion dosVersion() {
  // The major version is in AL: DOS 3.30 answers 0x1E03, giving 3 and 30.
  const std::uint16_t version = callWith(0x3000, 0, 0, 0).value;
  return {low(version), high(version)};
}

DosAnswer resizeMemoryBlock(std::uint16_t segment, std::uint16_t paragraphs) {
  Registers registers;
  registers.ax = 0x4A00;
  // Paragraphs are 16 bytes: 0x1000 of them make 64 KB.
  registers.bx = paragraphs;
  registers.es = segment;
  callDos(registers);
  return answerOf(registers, registers.ax);
}

std::uint8_t breakChecking() {
  Registers registers;
  registers.ax = 0x3300;
  callDos(registers);
  return low(registers.dx);
}

void setBreakChecking(std::uint8_t checking) {
  callWith(0x3301, 0, 0, checking);
}

void directConsoleOutput(char character) {
  // The cast keeps a character above 0x7F from being sign-extended into DH.
  callWith(0x0600, 0, 0, static_cast<std::uint8_t>(character));
}

bool networkInstalled() {
  // Checked first because the multiplex interrupt cannot be counted on before DOS 3.
  if (dosVersion().major < 3) return false;
  Registers registers;
  registers.ax = 0xB800;
  dosInterrupt2F(&registers);
  return low(registers.ax) != 0;
}

}  // namespace kolvex::dos
