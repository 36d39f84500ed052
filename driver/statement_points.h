// The driver's statements, each with the fixed code offset that a failure
// report names as the place the failing step was called from. The offsets
// rise in program order; keep them unchanged when statements are added, so
// that the same call is reported at the same address in every build.
#pragma once

#include "runtime/statement_check.h"

namespace kolvex::points {

// Reading the command line and choosing the run.
inline constexpr StatementPoint readTail{0x0010};
inline constexpr StatementPoint dispatch{0x001B};
inline constexpr StatementPoint printUsageLine{0x0026};
inline constexpr StatementPoint endAfterUsage{0x0031};
inline constexpr StatementPoint clearScreen{0x003C};
inline constexpr StatementPoint findBlank{0x0047};
inline constexpr StatementPoint takeInputName{0x0052};
inline constexpr StatementPoint readColumn{0x005D};
inline constexpr StatementPoint deriveOutputName{0x0068};

// The status screen.
inline constexpr StatementPoint setTitleColors{0x0073};
inline constexpr StatementPoint printTitle{0x007E};
inline constexpr StatementPoint setTextColors{0x0089};
inline constexpr StatementPoint printInputLine{0x0094};
inline constexpr StatementPoint printColumnLine{0x009F};
inline constexpr StatementPoint printOutputLine{0x00AA};
inline constexpr StatementPoint setBarColors{0x00B5};
inline constexpr StatementPoint printBar{0x00C0};
inline constexpr StatementPoint restoreTextColors{0x00CB};
inline constexpr StatementPoint setEchoWindow{0x00D6};

// The trimming pass.
inline constexpr StatementPoint takeInputNumber{0x00E1};
inline constexpr StatementPoint openInput{0x00EC};
inline constexpr StatementPoint takeOutputNumber{0x00F7};
inline constexpr StatementPoint openOutput{0x0102};
inline constexpr StatementPoint testEndOfInput{0x010D};
inline constexpr StatementPoint readInputLine{0x0118};
inline constexpr StatementPoint trimInputLine{0x0123};
inline constexpr StatementPoint writeOutputLine{0x012E};
inline constexpr StatementPoint echoOutputLine{0x0139};

// The closing sequence.
inline constexpr StatementPoint printClosingLine{0x0144};
inline constexpr StatementPoint pauseForReader{0x014F};
inline constexpr StatementPoint resetScreenWindow{0x015A};
inline constexpr StatementPoint placeFinalCursor{0x0165};
inline constexpr StatementPoint closeFiles{0x0170};
inline constexpr StatementPoint endRun{0x017B};

}  // namespace kolvex::points
