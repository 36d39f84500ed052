// DOS sessions for the whole-program tests of KOLVEX.EXE, on one of two
// engines. DOSBox: a DOSBox of its own, headless, with a scratch directory
// as drive C:, its own configuration and home, so that none sees the
// user's DOSBox settings. FreeDOS: the FreeDOS boot floppy named by
// KOLVEX_FREEDOS_IMAGE booted in qemu-system-i386, a copy per session,
// with a FAT16 hard disk image made from the session's files as C:, and
// a real DOS kernel, shell, BIOS and keyboard controller under the
// program. Any number of sessions run side by side. A batch file runs the
// session's commands one after the other and the session ends at its end.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_screen.h"

namespace kolvex::testing::dos {

// A file name on a DOS drive, relative to its root, with '/' between
// directories ("AREA1/FILES.BBS"), mapped to the file's bytes.
using DriveFiles = std::map<std::string, std::string>;

enum class DosEngine { DosBox, FreeDos };

// "DosBox" or "FreeDos", for test names.
const char* engineName(DosEngine engine);

// Why the engine cannot run here (DOSBox missing, no FreeDOS image), or
// empty when it can: a test skips with this line.
std::string engineMissing(DosEngine engine);

// The drive the harness keeps its own files on, on the PATH of every
// command: H: in DOSBox, D: in FreeDOS, whose hard disks take their
// letters in order after C:.
char harnessDrive(DosEngine engine);

struct DosCommand {
  // One line of the batch file, as a sysop would type it.
  std::string line;
  // Standard output into a file of the harness's own drive, read back as
  // DosSessionResult::output.
  bool captureOutput = false;
};

// A further drive. In DOSBox: a scratch directory of its own, mounted with
// DOSBox's mount options ("-t cdrom" for a drive that refuses every
// write), or a floppy disk image, which DOSBox's own FAT code reads and
// writes, so that it fills up where a directory's free space is only a
// number shown. In FreeDOS: B: is the second floppy drive, with the image
// given, a 1.44 MB disk of the files, or no disk at all; any other letter
// is a further hard disk of the files (E: and on, in order, since the
// harness's disk is D:), as small as freeBytes asks.
struct ExtraDrive {
  char letter;
  std::string mountOptions;  // DOSBox only
  DriveFiles files;
  std::string floppyImage;      // the image's bytes; files and options unused
  bool noDisk = false;          // FreeDOS: an empty floppy drive
  bool writeProtected = false;  // FreeDOS: a floppy disk with its tab set
  // FreeDOS hard disk: filled with the harness's FILLER.BIN, which is not
  // read back, until about this much room is left; 0 for a roomy disk.
  long freeBytes = 0;
};

// A 360 KB FAT12 floppy image holding one file in its root directory,
// with that many free clusters of 1,024 bytes and the rest marked bad.
// DOSBox refuses a write once the free clusters are used up, but not the
// first cluster of a file on a disk with none left: leave a few free and
// write more than they hold. An empty name makes a disk with no file.
std::string floppyImage(const std::string& name83, const std::string& bytes, int freeClusters);

struct DosSession {
  DosEngine engine = DosEngine::DosBox;
  DriveFiles files;  // drive C:, the current drive of every command
  std::vector<DosCommand> commands;
  std::vector<ExtraDrive> drives;
  // DOSBox in a window of a display of its own, so that keys can be
  // typed; the session then starts KEYCUE, which says over a serial line
  // when the program waits for a key (see DosBox::waitForCue).
  bool withKeyboard = false;
  // Texts KEYCUE watches the display buffer for: "S1" once the first is
  // in view, "S2" the second, at most four (see waitForCue).
  std::vector<std::string> watchedTexts;
  // The emulated CPU's speed, as DOSBox's cycles setting takes it.
  std::string cycles = "max";
  // FreeDOS: qemu's keyboard controller paces the bytes of a key's scan
  // codes as a real keyboard does (i8042.kbd-throttle) instead of handing
  // them over back to back.
  bool pacedKeyboard = false;
  // FreeDOS: lines put before the floppy's own CONFIG.SYS, such as
  // "VERSION=3.30", the DOS version programs are told.
  std::vector<std::string> configLines;
  // The whole session ends here, DOSBox killed, whatever it was doing.
  std::chrono::seconds timeout{90};

  DosSession& run(std::string line) {
    commands.push_back({std::move(line), false});
    return *this;
  }
  DosSession& runCapturing(std::string line) {
    commands.push_back({std::move(line), true});
    return *this;
  }
  // Writes the text screen as it stands to the harness's file name.dat.
  DosSession& dumpScreen(const std::string& name);
  // Appends the BIOS tick count to the harness's TICKS.TXT.
  DosSession& recordTicks();
};

struct DosSessionResult {
  // The engine ran the whole batch file and ended on its own.
  bool completed = false;
  // The errorlevel after each command, -1 when the batch file never got
  // past it.
  std::vector<int> errorlevels;
  // The standard output of each command, empty when not captured.
  std::vector<std::string> outputs;
  // Every file on C: afterwards, byte for byte.
  DriveFiles files;
  std::map<char, DriveFiles> driveFiles;
  // The screens dumped, by name.
  std::map<std::string, DosScreen> screens;
  // The tick counts recorded, in order.
  std::vector<long> ticks;
  // What the engine itself printed (DOSBox's log, qemu's messages and
  // the screen at the end), for the failure messages.
  std::string dosboxLog;
};

// A running session. The batch file starts as soon as it is made.
class DosBox {
 public:
  explicit DosBox(const DosSession& session);
  ~DosBox();
  DosBox(const DosBox&) = delete;
  DosBox& operator=(const DosBox&) = delete;

  // Waits until the file appears on C: (a program under test has created
  // it), the engine ends or the time is up.
  bool waitForFile(std::string_view name, std::chrono::milliseconds timeout);

  // Waits until KEYCUE has said these bytes since the last cue waited for
  // (withKeyboard only): "V\x1c\x01" once the timer-tick vector is taken;
  // "K" once a key is asked of the BIOS with none waiting; "S1" once the
  // first of the watched texts is in view on the screen, which for the
  // closing message's last line or the key prompt's text says that the
  // program has begun its pause or waits at its prompt.
  bool waitForCue(std::string_view cue, std::chrono::milliseconds timeout);

  // Types keys, named as xdotool names them ("x", "Escape", "ctrl+Pause"),
  // one press and release each: into DOSBox's window, or through qemu's
  // keyboard controller (its send-key, whose ctrl+Pause is the E0h 46h
  // E0h C6h of Ctrl+Break).
  void typeKeys(const std::vector<std::string>& keys);

  // Puts a key down, or lets it up, the same way: a key held
  // across a moment of the run, such as Ctrl from before the pause.
  void holdKey(const std::string& key);
  void releaseKey(const std::string& key);

  // The display buffer as it stands (80 x 25 cells, character and
  // attribute), read from outside the machine: FreeDOS only.
  std::string displayBuffer();

  // Waits for the engine to end, killing it at the session's time limit,
  // and collects what the session left.
  DosSessionResult finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Runs a session to its end.
DosSessionResult runDosSession(const DosSession& session);

// Where the helper programs (SCRDUMP.COM, KEYCUE.COM, ...) were built.
std::filesystem::path helperDirectory();

// The KOLVEX.EXE to run: KOLVEX_DOS_EXE in the environment, else the DOS
// build's.
std::filesystem::path kolvexDosExe();

// The FreeDOS boot floppy the FreeDOS sessions start from, copied for
// each: KOLVEX_FREEDOS_IMAGE in the environment, empty when unset.
std::filesystem::path freeDosImage();

// Where the DOS build put its test programs (FPROBE.EXE, RPROBE.EXE):
// KOLVEX_DOS_PROBES in the environment, else the DOS build's.
std::filesystem::path dosProbeDirectory();

// "FILES.$$$" on C:, or nullopt when the session left no such file.
std::optional<std::string> fileOf(const DosSessionResult& result, const std::string& name);

}  // namespace kolvex::testing::dos
