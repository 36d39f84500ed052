// The DOS services KOLVEX.EXE calls (INT 21h, and INT 2Fh for a network),
// each written once: its function number, the registers it takes and what
// it gives back. Names and buffers lie in the program's data segment.
#pragma once

#include <cstdint>

#include "host/dos/dos_far_memory.h"

namespace kolvex::dos {

// What a call that can fail gives back: DOS sets the carry for a failure and
// leaves its error code in AX.
struct DosAnswer {
  bool failed = false;
  std::uint16_t error = 0;  // AX, where the call failed
  std::uint16_t value = 0;  // the register the call answers in
};

// The device information word of a handle.
namespace device_information {
inline constexpr std::uint16_t consoleInput = 0x01;
inline constexpr std::uint16_t consoleOutput = 0x02;
// Every byte passed as it is, Ctrl-Z and Ctrl-C included, without echo or
// line editing.
inline constexpr std::uint16_t rawMode = 0x20;
inline constexpr std::uint16_t characterDevice = 0x80;
}  // namespace device_information

// The handles: a file, a device or the console alike. Read and write move
// at most 65,535 bytes; their value is the count moved, and a write of no
// bytes cuts a file where it stands.
DosAnswer openHandle(const char* path, std::uint8_t access);  // value: the handle
// Fails with DOS's "file exists" (50h) when the name is taken.
DosAnswer createNewHandle(const char* path, std::uint16_t attributes);  // value: the handle
DosAnswer closeHandle(std::uint16_t handle);
DosAnswer readHandle(std::uint16_t handle, void* into, std::uint16_t size);
DosAnswer writeHandle(std::uint16_t handle, const void* from, std::uint16_t size);
DosAnswer seekFromStart(std::uint16_t handle, std::uint32_t position);
DosAnswer deviceInformation(std::uint16_t handle);
DosAnswer setDeviceInformation(std::uint16_t handle, std::uint16_t information);

// Names, directories and drives. A drive asked for by number counts A: as
// 1 (0 for the current drive); the current drive answers with A: as 0.
DosAnswer fileAttributes(const char* path);  // value: the attributes
// The names matching a pattern, one a call, into the disk transfer area.
DosAnswer findFirst(const char* pattern, std::uint16_t attributes);
DosAnswer findNext();
FarAddress diskTransferArea();
void setDiskTransferArea(FarAddress area);
// 64 bytes: the longest path DOS keeps below a drive's root.
DosAnswer currentDirectory(std::uint8_t drive, char* below);
std::uint8_t currentDrive();
// Asks whether the drive is remote, which DOS answers from its own tables,
// without reaching the drive.
DosAnswer driveIsRemote(std::uint8_t drive);
// Forgets what DOS holds in its buffers for every disk.
void resetDisks();
// More of the last failure than its call said.
std::uint16_t extendedError();

// The program and the machine.
struct DosVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};
// DOS 1 answers 0.0.
DosVersion dosVersion();
DosAnswer resizeMemoryBlock(std::uint16_t segment, std::uint16_t paragraphs);
// DOS's checking for Ctrl+C at each of its calls: 1 on, 0 off.
std::uint8_t breakChecking();
void setBreakChecking(std::uint8_t checking);
// Straight to the console: no break check, no printer echo.
void directConsoleOutput(char character);
// A network's redirector answers the multiplex interrupt, which DOS offers
// from its version 3.
bool networkInstalled();

}  // namespace kolvex::dos
