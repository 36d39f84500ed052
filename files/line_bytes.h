// The bytes with a rule of their own in a line file. CR, or CR LF, ends a
// line and an LF alone is data; a NUL read from the file vanishes; a Ctrl-Z
// ends the data of a disk file, and is never written to a device, where it
// would end the data for whatever reads there.
#pragma once

namespace kolvex::line_bytes {

inline constexpr char carriageReturn = 13;
inline constexpr char lineFeed = 10;
inline constexpr char nul = 0;
inline constexpr char ctrlZ = 26;

}  // namespace kolvex::line_bytes
