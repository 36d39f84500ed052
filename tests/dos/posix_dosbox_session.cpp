/*
 * Runs a list of DOS command lines in a real emulator, DOSBox or FreeDOS under qemu, and hands
 * back what they left behind. A session becomes a temporary directory, drives built from it and
 * one batch file; the batch writes each command's output and exit level, and at last a done mark,
 * to a harness drive apart from C:. While the emulator runs, a test can send keys, wait for files
 * or wait for cues on a serial line. finish() then waits for the end and reads the drives back
 * into the result. The processes, descriptors, directory and the one deadline all live in State,
 * whose destructor releases them, also after a constructor that threw.
 */
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "dosbox_session.h"
#include "support/file_bytes.h"

namespace kolvex::testing::dos {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Names a file in the root of a drive: 'H' and "RUN.BAT" give H:\RUN.BAT.
std::string dosName(char drive, const std::string& name) {
  return std::string(1, drive) + ":\\" + name;
}

std::string batchLine(const std::string& line) {
  return line + "\r\n";
}

// DOS cannot print an errorlevel, only test it against a bound: of the
// 256 tests after a command, exactly one writes its level. Each appends,
// since DOSBox opens a line's redirection before it looks at the IF.
std::string errorlevelChain(char harness, std::size_t index) {
  // The command's index names the file, so finish() can match a level to its command: the fourth
  // command's level is in E3.TXT.
  const std::string file = dosName(harness, "E" + std::to_string(index) + ".TXT");
  if (harness == 'D') {
    // FreeCOM takes about 4 ms a batch line: the level is found digit by
    // digit instead, each the highest that ERRORLEVEL still passes. It
    // takes a bound past 255 modulo 256, so no digit goes past 255.
    const std::string all = "SET KVL=0 1 2 3 4 5 6 7 8 9";
    // FOR goes upwards and SET overwrites, so the last bound that passes stays. For level 137, 100
    // passes and 200 fails: KVH=1; 130 passes and 140 fails: KVT=3; 137 passes and 138 fails:
    // KVU=7; the file gets 137.
    const std::string digit = "FOR %%A IN (%KVL%) DO IF ERRORLEVEL ";
    // The first round tests 000, 100 and 200. Bound 0 passes for any level, so all three digits
    // get set even for small ones: level 5 is written as 005, which finish() reads as decimal 5.
    return batchLine("FOR %%A IN (0 1 2) DO IF ERRORLEVEL %%A00 SET KVH=%%A") + batchLine(all) +
           batchLine("IF \"%KVH%\"==\"2\" SET KVL=0 1 2 3 4 5") +
           batchLine(digit + "%KVH%%%A0 SET KVT=%%A") + batchLine(all) +
           batchLine("IF \"%KVH%%KVT%\"==\"25\" SET KVL=0 1 2 3 4 5") +
           batchLine(digit + "%KVH%%KVT%%%A SET KVU=%%A") +
           batchLine("ECHO %KVH%%KVT%%KVU%>>" + file);
  }
  // ERRORLEVEL n means "n or more", so zero can be told only by its not reaching 1.
  std::string chain = batchLine("IF NOT ERRORLEVEL 1 ECHO 0>>" + file);
  // Level 3 passes the line "IF ERRORLEVEL 3 IF NOT ERRORLEVEL 4" and no other. With 0 and 255
  // outside the loop, these 254 lines make up the 256 tests.
  for (int level = 1; level < 255; ++level) {
    chain += batchLine("IF ERRORLEVEL " + std::to_string(level) + " IF NOT ERRORLEVEL " +
                       std::to_string(level + 1) + " ECHO " + std::to_string(level) + ">>" + file);
  }
  // Nothing lies above 255, so the top level needs no upper test.
  chain += batchLine("IF ERRORLEVEL 255 ECHO 255>>" + file);
  return chain;
}

// The root is made even when there are no files, so an empty map gives an empty drive that can
// still be mounted. A name may hold directories, as in SUB/A.TXT; they are made on the way.
void writeDrive(const fs::path& root, const DriveFiles& files) {
  fs::create_directories(root);
  for (const auto& [name, bytes] : files) {
    const fs::path path = root / name;
    fs::create_directories(path.parent_path());
    writeFileBytes(path, bytes);
  }
}

// The inverse of writeDrive: keys are paths relative to the root with forward slashes. A root that
// does not exist reads as an empty drive, and a directory without files leaves no entry.
DriveFiles readDrive(const fs::path& root) {
  DriveFiles files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).generic_string()] = readFileBytes(entry.path());
    }
  }
  return files;
}

// The first line of a file DOS wrote, without its line end.
std::string firstLine(const std::string& bytes) {
  // When there is no line end, find_first_of gives npos and the whole text is the line.
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

// A pidfd turns readable when its process ends, so the end can be awaited by poll with a time
// limit and beside other descriptors, which waitpid does not offer. The raw system call gives -1
// on failure; the callers check for it.
int pidDescriptor(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Waits for fd to become readable until the deadline; false when it did not.
bool readableBefore(int fd, Clock::time_point deadline) {
  for (;;) {
    // Worked out anew on each turn, so a signal that interrupts poll does not lengthen the wait.
    // The cast rounds down: with less than a millisecond left the deadline counts as passed, and
    // false comes back without a look at fd.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left));
    // A hang-up or an error on fd counts as ready too, so callers must be prepared for a read that
    // gives nothing.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Runs a program to its end; its exit status, and its output appended to
// *output. xdotool's search answers on standard output alone; the other
// tools' complaints, on standard error, belong in the output too.
int runToEnd(const std::vector<std::string>& argv, std::string* output, bool withErrors,
             const std::string& display) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    if (withErrors) ::dup2(out[1], 2);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // execvp wants pointers to writable characters but does not write to them. They point into
    // argv, which must stay alive and unchanged until the exec.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Set in the child alone: sessions with different displays do not disturb the test process's
    // own environment.
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  char buffer[4096];
  ssize_t got;
  // Read to the end before waiting for the child: with nobody reading, it would block on a full
  // pipe and never exit. The parent's copy of the write end has to be closed by now, or this loop
  // would never see the end.
  while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) {
    // Without a place for the output it is still drained, so the child can go on.
    if (output != nullptr) output->append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that could not be started shows as 127, as in a shell; one ended by a signal shows
  // as -1. Neither can be taken for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With DISPLAY set, for xdotool.
int runWithDisplay(const std::vector<std::string>& argv, const std::string& display,
                   std::string* output = nullptr) {
  return runToEnd(argv, output, false, display);
}

int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr) {
  return runToEnd(argv, output, true, "");
}

// For steps the session cannot do without: any status but 0 becomes an exception that holds the
// command line and what the tool printed.
void runOrThrow(const std::vector<std::string>& argv) {
  std::string output;
  if (runProgram(argv, &output) != 0) {
    std::string line;
    for (const std::string& arg : argv) line += arg + " ";
    throw std::runtime_error(line + "failed: " + output);
  }
}

// A hard disk image with one FAT partition from sector 2048 (1 MB) to the
// end of the last of `cylinders` whole cylinders of 16 heads and 63
// sectors: FreeDOS's driver fails a write past the last whole cylinder.
// The files are copied in, directories and all.
void makeHardDisk(const fs::path& image, int cylinders, const fs::path& filesDirectory) {
  constexpr long cylinderSectors = 16 * 63;
  // One cylinder is 1008 sectors, or 516096 bytes; 66 of them make 66528 sectors, about 34 MB.
  const long sectors = cylinders * cylinderSectors;
  fs::remove(image);
  { std::ofstream made(image, std::ios::binary); }
  // resize_file needs a file that is there, so an empty one is made first. The added length reads
  // as zeros: no remains of an earlier image can pass for a partition table or a file.
  fs::resize_file(image, static_cast<std::uintmax_t>(sectors) * 512);
  // 2048 sectors of 512 bytes are the 1 MB that the "@@1M" below skips; the two must change
  // together. The partition gets the rest: 1984 sectors of a 4-cylinder disk's 4032.
  const std::string partition = "start=2048, size=" + std::to_string(sectors - 2048) + ", type=6\n";
  // sfdisk takes its layout from standard input, hence the shell. A pipeline's status is that of
  // its last command, so a failure of sfdisk reaches runOrThrow.
  runOrThrow({"sh", "-c", "printf '" + partition + "' | sfdisk -q '" + image.string() + "'"});
  // mtools' way to name a file system that starts at an offset inside an image file.
  const std::string at = image.string() + "@@1M";
  // Heads and sectors must agree with the 16 * 63 above, by which the disk's length was chosen.
  runOrThrow({"mformat", "-i", at, "-h", "16", "-s", "63", "::"});
  std::vector<std::string> copy = {"mcopy", "-s", "-i", at};
  for (const auto& entry : fs::directory_iterator(filesDirectory)) copy.push_back(entry.path());
  // The command is four words long before any file is added. With an empty directory mcopy would
  // have nothing to copy and fail, so it is left out.
  if (copy.size() > 4) {
    copy.push_back("::/");
    runOrThrow(copy);
  }
}

// Every file of a hard disk image's partition, copied out into a
// directory of the host.
DriveFiles readHardDisk(const fs::path& image, const fs::path& into) {
  // Files left from an earlier copy would show up in the result as if they came from the image.
  fs::remove_all(into);
  fs::create_directories(into);
  std::string ignored;
  // The exit status is not looked at: a disk with no files on it gives an empty map, not an
  // exception. With -n mcopy does not stop to ask before it overwrites.
  runProgram({"mcopy", "-s", "-n", "-i", image.string() + "@@1M", "::*", into.string() + "/"},
             &ignored);
  return readDrive(into);
}

// The FreeDOS floppy's free bytes, or its hard disk's.
long freeBytesOf(const std::string& at) {
  std::string listing;
  runProgram({"mdir", "-i", at, "::/"}, &listing);
  const std::size_t end = listing.rfind(" bytes free");
  if (end == std::string::npos) throw std::runtime_error("mdir shows no free space: " + listing);
  // The number is on the same line, ahead of the words found. If that is the listing's first line,
  // rfind gives npos, and adding 1 wraps round to 0, the start of the text.
  std::size_t start = listing.rfind('\n', end);
  std::string digits;
  // mdir groups digits with blanks: "1 457 664" has to become 1457664, so digits are collected and
  // all else on the line is passed over.
  for (std::size_t place = start + 1; place < end; ++place) {
    if (std::isdigit(static_cast<unsigned char>(listing[place]))) digits += listing[place];
  }
  return std::stol(digits);
}

}  // namespace

const char* engineName(DosEngine engine) {
  return engine == DosEngine::DosBox ? "DosBox" : "FreeDos";
}

// DOSBox mounts the harness's directory under the letter it is told. FreeDOS gives letters in the
// order of the disks, so there the second hard disk, h.img, is D:.
char harnessDrive(DosEngine engine) {
  return engine == DosEngine::DosBox ? 'H' : 'D';
}

fs::path freeDosImage() {
  const char* path = std::getenv("KOLVEX_FREEDOS_IMAGE");
  return path != nullptr ? path : "";
}

// An empty answer means that the engine can be used; otherwise it is the reason, worded for a
// skipped test. The constructor throws the same text.
std::string engineMissing(DosEngine engine) {
  // Whether DOSBox is installed is not looked at here: a dosbox that cannot be started ends its
  // child process with 127.
  if (engine == DosEngine::DosBox) return "";
  const fs::path image = freeDosImage();
  if (image.empty()) return "KOLVEX_FREEDOS_IMAGE names no FreeDOS boot floppy: FreeDOS left out";
  if (!fs::exists(image)) return image.string() + " is missing: FreeDOS left out";
  std::string ignored;
  for (const char* tool : {"qemu-system-i386", "sfdisk", "mformat"}) {
    // "command -v" is built into the shell and is no program of its own, so it has to run through
    // sh.
    if (runProgram({"sh", "-c", std::string("command -v ") + tool}, &ignored) != 0) {
      return std::string("no ") + tool + " (see tools/install-deps.sh): FreeDOS left out";
    }
  }
  return "";
}

// Builds a 360 KB FAT12 floppy in memory, with at most one file and exactly freeClusters clusters
// free. That lets a test run a disk full at a known point.
std::string floppyImage(const std::string& name83, const std::string& bytes, int freeClusters) {
  constexpr std::size_t sector = 512;
  constexpr std::size_t cluster = 2 * sector;
  // 1 boot sector, 2 * 2 for the FATs and 7 for the 112 root entries of 32 bytes make 12; the
  // other 708 sectors are 354 clusters of 2.
  constexpr int clusters = 354;  // 720 sectors, 12 before the data
  // Rounded up: 1024 bytes take one cluster, 1025 take two and an empty file takes none.
  const int fileClusters = static_cast<int>((bytes.size() + cluster - 1) / cluster);
  if (fileClusters + freeClusters > clusters) throw std::invalid_argument("no room on a floppy");
  std::string image(720 * sector, '\0');
  // The boot sector's parameter block: 512 bytes a sector, 2 sectors a
  // cluster, 1 reserved, 2 FATs of 2 sectors, 112 root entries, 720
  // sectors, media FDh, 9 sectors a track, 2 heads.
  const unsigned char boot[] = {0xeb, 0x3c, 0x90, 'K',  'O',  'L',  'V',  'E',  'X',  'T',
                                ' ',  0x00, 0x02, 0x02, 0x01, 0x00, 0x02, 0x70, 0x00, 0xd0,
                                0x02, 0xfd, 0x02, 0x00, 0x09, 0x00, 0x02, 0x00};
  // Numbers of two bytes stand low byte first: 0xd0, 0x02 is 0x02d0, the 720 sectors.
  image.replace(0, sizeof boot, reinterpret_cast<const char*>(boot), sizeof boot);
  image[510] = static_cast<char>(0x55);
  image[511] = static_cast<char>(0xaa);
  std::string fat(2 * sector, '\0');
  // FAT12 packs two 12-bit entries into three bytes, so each write must keep its neighbour's half
  // of the shared byte. Entry 2 starts at byte 3 and entry 3 at byte 4: setting them to 0x003 and
  // 0xfff leaves 03 F0 FF in bytes 3 to 5. The value must fit in 12 bits.
  const auto setEntry = [&](int entry, unsigned value) {
    const std::size_t at = static_cast<std::size_t>(entry) * 3 / 2;
    if (entry % 2 == 0) {
      fat[at] = static_cast<char>(value & 0xff);
      fat[at + 1] = static_cast<char>((fat[at + 1] & 0xf0) | (value >> 8));
    } else {
      fat[at] = static_cast<char>((fat[at] & 0x0f) | ((value & 0x0f) << 4));
      fat[at + 1] = static_cast<char>(value >> 4);
    }
  };
  // The first two entries belong to no cluster: entry 0 repeats the media byte FDh, entry 1 holds
  // an end mark. Data clusters therefore count from 2.
  setEntry(0, 0xffd);
  setEntry(1, 0xfff);
  // The file's chain from cluster 2; the free clusters after it; every
  // other entry bad, to the FAT's end: DOSBox's FAT code would take an
  // entry past the last cluster for free.
  for (int at = 0; at < fileClusters; ++at) {
    // Three clusters give entry 2 the value 3, entry 3 the value 4 and entry 4 the end mark 0xfff.
    setEntry(2 + at, at + 1 == fileClusters ? 0xfff : static_cast<unsigned>(3 + at));
  }
  // The FAT's 1024 bytes have room for 682 entries, though the clusters end at entry 355. With 3
  // clusters of file and 10 free, entries 5 to 14 stay zero, which means free, and 15 to 681 are
  // marked bad.
  for (int entry = 2 + fileClusters + freeClusters; entry < static_cast<int>(fat.size() * 2 / 3);
       ++entry) {
    setEntry(entry, 0xff7);
  }
  // Both copies of the FAT must be alike, at sectors 1 and 3.
  image.replace(1 * sector, fat.size(), fat);
  image.replace(3 * sector, fat.size(), fat);
  if (name83.empty()) return image;
  // The root directory's first entry: the name in 8 + 3 blank-padded
  // characters, the archive attribute, first cluster 2 (none when empty)
  // and the size.
  std::string entry(32, '\0');
  // The name must keep to 8.3: the blank counts below are unsigned, and a longer part would make
  // them wrap. "A.TXT" becomes A, seven blanks and TXT; the dot itself is not stored.
  const std::size_t dot = name83.find('.');
  const std::string base = name83.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name83.substr(dot + 1);
  entry.replace(0, 11,
                base + std::string(8 - base.size(), ' ') + extension +
                    std::string(3 - extension.size(), ' '));
  entry[11] = 0x20;
  entry[26] = static_cast<char>(fileClusters > 0 ? 2 : 0);
  // Low byte first: a size of 1025, or 0x401, is stored as 01 04 00 00.
  for (std::size_t byte = 0; byte < 4; ++byte) {
    entry[28 + byte] = static_cast<char>((bytes.size() >> (8 * byte)) & 0xff);
  }
  image.replace(5 * sector, entry.size(), entry);
  // Cluster 2 starts at sector 12, and the chain above runs without gaps, so the contents go in as
  // one piece.
  image.replace(12 * sector, bytes.size(), bytes);
  return image;
}

// The dump lands on the harness's drive, where finish() picks up the .DAT files and files each
// screen it can parse under its name without the ending.
DosSession& DosSession::dumpScreen(const std::string& name) {
  return run("SCRDUMP " + dosName(harnessDrive(engine), name + ".DAT"));
}

// Appends, so several calls in one session collect in a single file; finish() reads the numbers
// back in the order they were written.
DosSession& DosSession::recordTicks() {
  return run("TICKS >> " + dosName(harnessDrive(engine), "TICKS.TXT"));
}

// The environment variable wins over the value of the same name that the code is compiled with;
// the two functions below work alike.
fs::path helperDirectory() {
  const char* path = std::getenv("KOLVEX_DOS_HELPERS");
  return path != nullptr ? path : KOLVEX_DOS_HELPERS;
}

fs::path kolvexDosExe() {
  const char* path = std::getenv("KOLVEX_DOS_EXE");
  return path != nullptr ? path : KOLVEX_DOS_EXE;
}

fs::path dosProbeDirectory() {
  const char* path = std::getenv("KOLVEX_DOS_PROBES");
  return path != nullptr ? path : KOLVEX_DOS_PROBES;
}

// Tells a file that is not there (nullopt) from one that is there but empty.
std::optional<std::string> fileOf(const DosSessionResult& result, const std::string& name) {
  const auto found = result.files.find(name);
  if (found == result.files.end()) return std::nullopt;
  return found->second;
}

// Everything a running session holds. DosBox has it complete before its constructor's body begins,
// so an exception at any later step still runs the destructor below; each field's starting value
// marks what has not been acquired yet.
struct DosBox::State {
  DosSession session;
  bool freeDos = false;
  // Stays empty until mkdtemp has made it; the destructor deletes nothing before that.
  fs::path directory;
  fs::path driveC;
  fs::path driveH;
  // One limit for the whole session: starting up, waiting for files and cues, and finish() all
  // draw on it.
  Clock::time_point deadline;
  // The emulator's process whichever engine runs, so qemu's too. It goes back to -1 once reaped.
  pid_t dosbox = -1;
  int dosboxEnded = -1;  // a pidfd: readable once DOSBox has ended
  pid_t xvfb = -1;
  // The X display as ":N"; empty without a keyboard and under FreeDOS, which has no X server.
  std::string display;
  std::string window;
  int listener = -1;
  int serial = -1;
  std::string cues;  // what KEYCUE said and no wait has taken yet
  int qmp = -1;      // qemu's machine protocol, once a key or the screen is asked for
  // Bytes read past the last whole line, kept for the next call of qmpLine().
  std::string qmpInput;

  ~State() {
    // Xvfb is asked to end, so that it takes its socket and lock file away.
    const std::pair<pid_t, int> ends[] = {{dosbox, SIGKILL}, {xvfb, SIGTERM}};
    for (const auto& [pid, signal] : ends) {
      // The signal goes to the negative pid, which is the process group the child made for itself,
      // so that processes it started end too. The wait after it leaves no zombie and lets the
      // process finish before its directory goes.
      if (pid > 0) {
        ::kill(-pid, signal);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
    }
    for (const int fd : {dosboxEnded, listener, serial, qmp}) {
      if (fd >= 0) ::close(fd);
    }
    // The overload with an error code is used because an exception must not leave a destructor.
    std::error_code ignored;
    // With KOLVEX_DOS_KEEP set, to whatever value, the directory stays behind for a look at the
    // logs and images.
    if (!directory.empty() && std::getenv("KOLVEX_DOS_KEEP") == nullptr) {
      fs::remove_all(directory, ignored);
    }
  }

  void startDisplay() {
    int number[2];
    if (::pipe2(number, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    xvfb = ::fork();
    // The child leads a process group of its own, for the destructor to signal, and asks the
    // kernel to end it should its parent die without getting that far.
    if (xvfb == 0) {
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      // fd 3 is the pipe's write end, without close-on-exec whatever number
      // it had.
      const int written = ::fcntl(number[1], F_DUPFD, 4);
      ::dup2(written, 3);
      const int log = ::open((directory / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(log, 1);
      ::dup2(log, 2);
      // Without -noreset the server resets whenever its last client leaves,
      // and SDL's second connection, right after its first, finds it
      // resetting: DOSBox then ends with "Couldn't open X11 display".
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "800x600x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(number[1]);
    // Xvfb writes the display number it chose once it accepts clients.
    std::string written;
    char buffer[16];
    // The number may come in pieces, so reading goes on to the line end: "12" without one could be
    // the start of "123". If Xvfb dies first, the pipe closes, the read gives 0 and the missing
    // line end is reported below.
    while (readableBefore(number[0], deadline)) {
      const ssize_t got = ::read(number[0], buffer, sizeof buffer);
      if (got <= 0) break;
      written.append(buffer, static_cast<std::size_t>(got));
      if (written.find('\n') != std::string::npos) break;
    }
    ::close(number[0]);
    if (written.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
    display = ":" + firstLine(written);
  }

  int startSerialLine() {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, which lets the kernel choose a free one;
    // getsockname tells which. Sessions can so run side by side without agreeing on a port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Listening begins before the emulator starts, so its connection finds the port open even when
    // accept comes much later.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no serial line for KEYCUE");
    }
    return ntohs(address.sin_port);
  }

  // A port of 0 means a session without keyboard, and so without a serial line.
  std::string configuration(int serialPort) const {
    std::ostringstream conf;
    conf << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\nwaitonerror=false\n"
         << "[dosbox]\nmachine=svga_s3\nmemsize=16\ncaptures=" << (directory / "capture").string()
         << "\n[render]\nframeskip=0\naspect=false\nscaler=none\n"
         << "[cpu]\ncore=dynamic\ncputype=auto\ncycles=" << session.cycles << "\n"
         << "[mixer]\nnosound=true\n[midi]\nmpu401=none\nmididevice=none\n"
         << "[sblaster]\nsbtype=none\noplmode=none\n[gus]\ngus=false\n"
         << "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         << "[joystick]\njoysticktype=none\n[ipx]\nipx=false\n"
         << "[dos]\nxms=true\nems=false\numb=false\nkeyboardlayout=none\n[serial]\n";
    if (serialPort > 0) {
      // DOSBox is the side that connects. In transparent mode the data bytes go over the socket
      // alone, without control-line changes among them, so that waitForCue() can search the stream
      // as it comes.
      conf << "serial1=nullmodem server:127.0.0.1 port:" << serialPort << " transparent:1\n";
    } else {
      conf << "serial1=disabled\n";
    }
    conf << "serial2=disabled\nserial3=disabled\nserial4=disabled\n[autoexec]\n";
    conf << "mount c \"" << driveC.string() << "\"\n";
    conf << "mount h \"" << driveH.string() << "\"\n";
    // A drive given as a floppy image is mounted from the .img file, the others from their
    // directories; the constructor must have written both under the same names.
    for (const ExtraDrive& drive : session.drives) {
      const fs::path place = directory / std::string(1, drive.letter);
      if (drive.floppyImage.empty()) {
        conf << "mount " << drive.letter << " \"" << place.string() << "\" " << drive.mountOptions
             << "\n";
      } else {
        conf << "imgmount " << drive.letter << " \"" << place.string() << ".img\" -t floppy\n";
      }
    }
    // CALL brings control back after the batch file. Without it "exit" would never be reached and
    // DOSBox would stay open until the time limit.
    conf << "c:\ncall " << dosName('H', "RUN.BAT") << "\nexit\n";
    return conf.str();
  }

  std::string batchFile() const {
    const char harness = harnessDrive(session.engine);
    std::string batch = batchLine("@ECHO OFF");
    if (freeDos) {
      // FreeDOS starts on the boot floppy; a pipe's files go to the
      // harness's drive, not C:.
      batch += batchLine("C:") + batchLine("PATH D:\\") + batchLine("SET TEMP=D:\\");
    } else {
      // H: comes first, so a helper there wins over a program of the same name on DOSBox's Z:.
      batch += batchLine("PATH H:\\;Z:\\");
    }
    if (session.withKeyboard) {
      std::string watched;
      // The texts are joined with "~" into one argument: "Ready" and "Done" give KEYCUE
      // Ready~Done. Without any, KEYCUE runs bare.
      for (const std::string& text : session.watchedTexts) {
        watched += (watched.empty() ? " " : "~") + text;
      }
      batch += batchLine("KEYCUE" + watched);
    }
    for (std::size_t index = 0; index < session.commands.size(); ++index) {
      const DosCommand& command = session.commands[index];
      std::string line = command.line;
      if (command.captureOutput) {
        // FreeCOM passes a blank before the redirection on to the command.
        line += (freeDos ? ">" : " > ") + dosName(harness, "O" + std::to_string(index) + ".TXT");
      }
      // The level tests must follow the command directly, as another program in between would set
      // its own level.
      batch += batchLine(line) + errorlevelChain(harness, index);
    }
    // Comes after all commands, so that the file proves the batch got to its end; finish() does
    // not call a session completed without it.
    batch += batchLine("ECHO done>" + dosName(harness, "DONE.TXT"));
    // FreeDOS would sit at its prompt once the batch is over, so the helper has to end the machine
    // itself.
    if (freeDos) batch += batchLine("QEMUOFF");
    return batch;
  }

  void startDosBox() {
    const fs::path log = directory / "dosbox.log";
    const fs::path conf = directory / "dosbox.conf";
    dosbox = ::fork();
    if (dosbox == 0) {
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      if (::chdir(directory.c_str()) != 0) ::_exit(126);
      // Its own home: DOSBox reads and writes its settings there.
      ::setenv("HOME", directory.c_str(), 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      // Without a keyboard nothing needs a window, and SDL's dummy driver spares the X server.
      // Either way the other variable is removed, so that the tester's own desktop settings do not
      // decide.
      if (display.empty()) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::unsetenv("DISPLAY");
      } else {
        ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
      }
      ::execlp("dosbox", "dosbox", "-conf", conf.c_str(), "-noconsole", "-exit",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Opened while the child has not been waited for, so the pid cannot have passed to another
    // process meanwhile.
    dosboxEnded = pidDescriptor(dosbox);
    if (dosboxEnded < 0) throw std::runtime_error("pidfd_open failed");
  }

  // Keys go into the focused window through the XTEST extension, as a
  // real keyboard's would: `key --window` sends synthetic events instead,
  // which fail on a display without a window manager.
  void sendKeys(const std::string& verb, const std::vector<std::string>& keys) {
    if (display.empty()) throw std::logic_error("a session without keyboard has no window");
    // Looked up with the first key and kept for the later ones.
    if (window.empty()) {
      // The display is this session's alone: DOSBox's is its only window.
      std::string found;
      runWithDisplay({"xdotool", "search", "--class", "dosbox"}, display, &found);
      window = firstLine(found);
      if (window.empty()) throw std::runtime_error("no DOSBox window on " + display);
    }
    // One xdotool run does both steps: --sync waits until the window has the focus, and the keys
    // that follow in the same run go to it.
    std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", window, verb};
    argv.insert(argv.end(), keys.begin(), keys.end());
    if (runWithDisplay(argv, display) != 0) throw std::runtime_error("xdotool failed");
  }

  // The FreeDOS machine: the floppy's copy with the session's CONFIG.SYS
  // and the batch file as its AUTOEXEC.BAT, C: and the harness's D: as
  // hard disks, the extra drives, and qemu with no display.
  void startFreeDos(int serialPort) {
    const fs::path floppy = directory / "fd.img";
    fs::copy_file(freeDosImage(), floppy);
    // The copy takes over the original's permissions; a read-only boot floppy would otherwise give
    // a copy that neither mcopy nor qemu could write.
    fs::permissions(floppy, fs::perms::owner_read | fs::perms::owner_write);
    std::string config;
    runProgram({"mtype", "-i", floppy.string(), "::CONFIG.SYS"}, &config);
    std::string lines;
    for (const std::string& line : session.configLines) lines += batchLine(line);
    // The session's lines stand ahead of the floppy's own, which are kept.
    writeFileBytes(directory / "CONFIG.SYS", lines + config);
    writeFileBytes(directory / "AUTOEXEC.BAT", batchFile());
    for (const char* name : {"CONFIG.SYS", "AUTOEXEC.BAT"}) {
      // With -o mcopy replaces the floppy's files of the same names without asking.
      runOrThrow({"mcopy", "-o", "-i", floppy.string(), (directory / name).string(),
                  std::string("::") + name});
    }
    std::uintmax_t bytes = 0;
    for (const auto& [name, content] : session.files) bytes += content.size();
    // Room for what the commands write: some four times what is given.
    const int cylinders = 66 + static_cast<int>(bytes * 4 / (16 * 63 * 512));
    makeHardDisk(directory / "c.img", cylinders, driveC);
    // By now driveH must hold all the helpers: the image is a copy, and files added to the
    // directory later would not reach the machine.
    makeHardDisk(directory / "h.img", 20, driveH);
    // With -no-reboot a machine that resets ends qemu instead of booting into the batch file once
    // more. wait=off lets it start with nobody on the QMP socket, and with -nodefaults it has no
    // devices beyond those of the machine type and the ones listed.
    std::vector<std::string> argv = {
        "qemu-system-i386",
        "-nodefaults",
        "-machine",
        "pc",
        "-m",
        "16",
        "-vga",
        "std",
        "-display",
        "none",
        "-no-reboot",
        "-boot",
        "a",
        "-drive",
        "if=floppy,index=0,format=raw,file=" + floppy.string(),
        "-drive",
        "if=ide,index=0,format=raw,file=" + (directory / "c.img").string(),
        "-drive",
        "if=ide,index=1,format=raw,file=" + (directory / "h.img").string(),
        "-device",
        "isa-debug-exit,iobase=0xf4,iosize=0x04",
        "-qmp",
        "unix:" + (directory / "qmp.sock").string() + ",server=on,wait=off",
        "-serial",
        serialPort > 0 ? "tcp:127.0.0.1:" + std::to_string(serialPort) : "none"};
    if (session.pacedKeyboard) argv.insert(argv.end(), {"-global", "i8042.kbd-throttle=on"});
    // C: and the harness's D: are the first two, at IDE places 0 and 1.
    int hardDisks = 2;
    for (const ExtraDrive& drive : session.drives) {
      const fs::path place = directory / std::string(1, drive.letter);
      // B: is the second floppy drive and takes no hard disk's letter, so it may stand anywhere in
      // the list.
      if (drive.letter == 'B') {
        std::string option = "if=floppy,index=1";
        // With noDisk the drive is there but empty: it gets no file.
        if (!drive.noDisk) {
          const fs::path image = place.string() + ".img";
          if (!drive.floppyImage.empty()) {
            writeFileBytes(image, drive.floppyImage);
          } else {
            runOrThrow({"mformat", "-C", "-f", "1440", "-i", image.string(), "::"});
            for (const auto& entry : fs::directory_iterator(place)) {
              runOrThrow({"mcopy", "-s", "-i", image.string(), entry.path(), "::/"});
            }
          }
          option += ",format=raw,file=" + image.string();
          if (drive.writeProtected) option += ",readonly=on";
        }
        argv.insert(argv.end(), {"-drive", option});
        continue;
      }
      // Letters follow the order of the disks, so the list must name E first and then F: 'C' + 2
      // is 'E'. After that the four IDE places are taken.
      if (drive.letter != 'C' + hardDisks || hardDisks == 4) {
        throw std::invalid_argument(std::string("FreeDOS gives a further hard disk the letter ") +
                                    static_cast<char>('C' + hardDisks) + ", not " + drive.letter);
      }
      const fs::path image = place.string() + ".img";
      // Four cylinders hold about a megabyte: little to fill.
      makeHardDisk(image, drive.freeBytes > 0 ? 4 : 66, place);
      if (drive.freeBytes > 0) {
        const std::string at = image.string() + "@@1M";
        // What is free now less what shall stay free goes into one file of zeros. It takes whole
        // clusters, so the space left can come out below the wanted number by less than a cluster.
        // finish() takes the file out of the result again.
        const long filler = freeBytesOf(at) - drive.freeBytes;
        if (filler > 0) {
          const fs::path fill = directory / "FILLER.BIN";
          writeFileBytes(fill, std::string(static_cast<std::size_t>(filler), '\0'));
          runOrThrow({"mcopy", "-i", at, fill.string(), "::/FILLER.BIN"});
        }
      }
      argv.insert(argv.end(), {"-drive", "if=ide,index=" + std::to_string(hardDisks) +
                                             ",format=raw,file=" + image.string()});
      ++hardDisks;
    }
    dosbox = ::fork();
    if (dosbox == 0) {
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int out = ::open((directory / "qemu.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    // The same descriptor as for DOSBox, so the waits and finish() need not know which emulator
    // runs.
    dosboxEnded = pidDescriptor(dosbox);
    if (dosboxEnded < 0) throw std::runtime_error("pidfd_open failed");
  }

  // One message of qemu's machine protocol, a line of JSON.
  std::string qmpLine() {
    for (;;) {
      const std::size_t end = qmpInput.find('\n');
      if (end != std::string::npos) {
        std::string line = qmpInput.substr(0, end);
        qmpInput.erase(0, end + 1);
        return line;
      }
      // A limit of its own, not the session's deadline: finish() asks for the screen just when
      // that deadline has passed.
      if (!readableBefore(qmp, Clock::now() + std::chrono::seconds(10))) {
        throw std::runtime_error("qemu's QMP did not answer");
      }
      char buffer[4096];
      const ssize_t got = ::read(qmp, buffer, sizeof buffer);
      if (got <= 0) throw std::runtime_error("qemu's QMP closed");
      qmpInput.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // Sends a command and waits for its answer, passing over events.
  void qmpCommand(const std::string& command) {
    // Connects with the first command. The call for qmp_capabilities below comes back into this
    // function, but with qmp set it goes straight to sending; qemu takes no other command before
    // that one.
    if (qmp < 0) {
      // The socket is there before the machine runs its first instruction.
      qmp = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = (directory / "qmp.sock").string();
      // The path must leave room for its closing zero byte in the fixed array.
      if (path.size() >= sizeof address.sun_path) throw std::runtime_error("QMP path too long");
      std::strcpy(address.sun_path, path.c_str());
      if (::connect(qmp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("no QMP socket: " + std::string(std::strerror(errno)));
      }
      qmpLine();  // the greeting
      qmpCommand(R"({"execute":"qmp_capabilities"})");
    }
    const std::string line = command + "\n";
    if (::write(qmp, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      throw std::runtime_error("QMP write failed");
    }
    // One command is under way at a time, so the next message with a "return" or an "error" is its
    // answer; events carry neither and are dropped.
    for (;;) {
      const std::string answer = qmpLine();
      if (answer.find("\"return\"") != std::string::npos) return;
      if (answer.find("\"error\"") != std::string::npos) {
        throw std::runtime_error("QMP refused " + command + ": " + answer);
      }
    }
  }

  // xdotool's key names as qemu's key codes name them.
  static std::string qcode(const std::string& key) {
    static const std::map<std::string, std::string> names = {{"Escape", "esc"},
                                                             {"Return", "ret"},
                                                             {"space", "spc"},
                                                             {"BackSpace", "backspace"},
                                                             {"Tab", "tab"},
                                                             {"Pause", "pause"},
                                                             {"Scroll_Lock", "scroll_lock"},
                                                             {"Num_Lock", "num_lock"},
                                                             {"ctrl", "ctrl"},
                                                             {"Control_L", "ctrl"},
                                                             {"c", "c"},
                                                             {"shift", "shift"},
                                                             {"Shift_L", "shift"},
                                                             {"alt", "alt"},
                                                             {"Break", "pause"}};
    const auto found = names.find(key);
    if (found != names.end()) return found->second;
    // Letters and digits stand for their keys, without Shift: "A" presses the same key as "a", and
    // a capital needs "shift+a".
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
      return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
    }
    throw std::invalid_argument("no qemu key code for " + key);
  }

  static std::string qcodeValue(const std::string& key) {
    return R"({"type":"qcode","data":")" + qcode(key) + "\"}";
  }

  // A press and release of each key of a combination: qemu puts them
  // down in order, holds them its 100 ms and lets them up in reverse,
  // queued behind the keys sent before.
  void qemuTypeKey(const std::string& combination) {
    std::string keys;
    // "ctrl+c" gives ctrl (0 to 4) and c (5 to 6); then start is 7, past the length of 6, and the
    // loop ends. An empty part, as after a closing "+", makes qcode() throw.
    for (std::size_t start = 0; start <= combination.size();) {
      std::size_t end = combination.find('+', start);
      if (end == std::string::npos) end = combination.size();
      keys += (keys.empty() ? "" : ",") + qcodeValue(combination.substr(start, end - start));
      start = end + 1;
    }
    qmpCommand(R"({"execute":"send-key","arguments":{"keys":[)" + keys + "]}}");
  }

  // Sends one half of a keystroke, so a key can stay down while other commands run; send-key would
  // let it up by itself.
  void qemuKeyEvent(const std::string& key, bool down) {
    qmpCommand(
        R"({"execute":"input-send-event","arguments":{"events":[{"type":"key","data":{"down":)" +
        std::string(down ? "true" : "false") + R"(,"key":)" + qcodeValue(key) + "}}]}}");
  }

  std::string qemuDisplayBuffer() {
    const fs::path file = directory / "display.bin";
    // A dump left from an earlier call must not be taken for the new one.
    fs::remove(file);
    // qemu itself writes the file, so the path is one of the host, and its answer comes once the
    // file is written. The 4000 bytes are 25 rows of 80 cells with two bytes each.
    qmpCommand(R"({"execute":"pmemsave","arguments":{"val":753664,"size":4000,"filename":")" +
               file.string() + "\"}}");
    return readFileBytes(file);
  }

  // Whether the file is in C:'s image yet, as far as FreeDOS has written
  // its directory out.
  bool freeDosHasFile(std::string_view name) {
    std::string ignored;
    return runProgram({"mdir", "-b", "-i", (directory / "c.img").string() + "@@1M",
                       "::/" + std::string(name)},
                      &ignored) == 0;
  }

  bool dosboxRunning() const {
    // A timeout of 0 makes this a glance: poll gives 0 as long as the process runs and its pidfd
    // has nothing to report.
    pollfd watched{dosboxEnded, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 0;
  }
};

DosBox::DosBox(const DosSession& session) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.session = session;
  state.freeDos = session.engine == DosEngine::FreeDos;
  // Counted from before the emulator starts, so a slow start uses up part of the session's time.
  state.deadline = Clock::now() + session.timeout;
  if (const std::string missing = engineMissing(session.engine); !missing.empty()) {
    throw std::runtime_error(missing);
  }
  // mkdtemp replaces the X's in place, and the text then holds the real name.
  std::string pattern = (fs::temp_directory_path() / "kolvex-dos-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  state.directory = pattern;
  state.driveC = state.directory / "c";
  state.driveH = state.directory / "h";
  writeDrive(state.driveC, session.files);
  writeDrive(state.driveH, {});
  for (const ExtraDrive& drive : session.drives) {
    const fs::path place = state.directory / std::string(1, drive.letter);
    if (drive.floppyImage.empty()) {
      writeDrive(place, drive.files);
    } else {
      writeFileBytes(place.string() + ".img", drive.floppyImage);
    }
  }
  // Every helper the build made, so that a new one needs no list here;
  // DOSBox keeps its own CHOICE and MORE.
  for (const auto& helper : fs::directory_iterator(helperDirectory())) {
    const fs::path name = helper.path().filename();
    if (helper.path().extension() == ".COM" &&
        (state.freeDos || (name != "CHOICE.COM" && name != "MORE.COM"))) {
      fs::copy_file(helper.path(), state.driveH / helper.path().filename());
    }
  }
  int serialPort = 0;
  if (session.withKeyboard) {
    // FreeDOS gets its keys through QMP and needs no X server.
    if (!state.freeDos) state.startDisplay();
    serialPort = state.startSerialLine();
  }
  if (state.freeDos) {
    state.startFreeDos(serialPort);
  } else {
    writeFileBytes(state.driveH / "RUN.BAT", state.batchFile());
    writeFileBytes(state.directory / "dosbox.conf", state.configuration(serialPort));
    state.startDosBox();
  }
  if (session.withKeyboard) {
    // The emulator connects its serial line as it starts; KEYCUE asks
    // until it hears that the test holds the other end, and only then
    // installs.
    if (!readableBefore(state.listener, state.deadline)) {
      throw std::runtime_error("the emulator's serial line did not connect (display " +
                               state.display + ")");
    }
    state.serial = ::accept4(state.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (state.serial < 0) throw std::runtime_error("no line to KEYCUE");
    // Takes the question out of the cues, so that the test's own waits start with what comes after
    // it.
    if (!waitForCue("?", std::chrono::duration_cast<std::chrono::milliseconds>(session.timeout))) {
      throw std::runtime_error("KEYCUE did not ask for the line");
    }
    const char answer = '!';
    if (::write(state.serial, &answer, 1) != 1) throw std::runtime_error("no line to KEYCUE");
  }
}

// Defined here, where State is a complete type, as the unique_ptr needs it to be for deleting.
DosBox::~DosBox() = default;

bool DosBox::waitForFile(std::string_view name, std::chrono::milliseconds timeout) {
  State& state = *state_;
  if (state.freeDos) {
    // The disk image shows no change to watch for: it is looked at every
    // 50 ms, or as soon as qemu ends.
    const auto deadline = std::min(state.deadline, Clock::now() + timeout);
    for (;;) {
      if (state.freeDosHasFile(name)) return true;
      // Looks once more before giving up: the file may have been written between the look above
      // and the end of qemu.
      if (!state.dosboxRunning() || Clock::now() >= deadline) return state.freeDosHasFile(name);
      // Serves as the 50 ms pause, cut short when the emulator ends.
      readableBefore(state.dosboxEnded, std::min(deadline, Clock::now() + 50ms));
    }
  }
  const fs::path path = state.driveC / std::string(name);
  // Non-blocking, so that the loop that empties the queue stops when nothing is left.
  const int changes = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (changes < 0) throw std::runtime_error("inotify_init1 failed");
  ::inotify_add_watch(changes, path.parent_path().c_str(), IN_CREATE | IN_MOVED_TO);
  const auto deadline = std::min(state.deadline, Clock::now() + timeout);
  // Looked at only after the watch is set: a file made in between is then either seen here or
  // reported as an event. True means that the name exists, which can be before DOS has finished
  // writing it.
  bool found = fs::exists(path);
  while (!found && state.dosboxRunning()) {
    pollfd watched[2] = {{changes, POLLIN, 0}, {state.dosboxEnded, POLLIN, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    if (::poll(watched, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
    char events[4096];
    // The events just wake the loop and their contents are thrown away; whether the file exists is
    // asked of the file system.
    while (::read(changes, events, sizeof events) > 0) {
    }
    found = fs::exists(path);
  }
  ::close(changes);
  // The last look catches a file made shortly before DOSBox ended or the time ran out.
  return found || fs::exists(path);
}

bool DosBox::waitForCue(std::string_view cue, std::chrono::milliseconds timeout) {
  State& state = *state_;
  if (state.serial < 0) throw std::logic_error("a session without keyboard has no cues");
  const auto deadline = std::min(state.deadline, Clock::now() + timeout);
  for (;;) {
    // The whole buffer is searched on each turn, since a cue may arrive split over two reads.
    const std::size_t at = state.cues.find(cue);
    if (at != std::string::npos) {
      // All up to the end of the cue is used up: with "abXcd" waiting, "X" leaves "cd". Cues must
      // therefore be awaited in the order they come. A wait that fails removes nothing.
      state.cues.erase(0, at + cue.size());
      return true;
    }
    if (!readableBefore(state.serial, deadline)) return false;
    char buffer[256];
    const ssize_t got = ::read(state.serial, buffer, sizeof buffer);
    if (got <= 0) return false;
    state.cues.append(buffer, static_cast<std::size_t>(got));
  }
}

// DOSBox gets all keys in one xdotool run, FreeDOS one command for each; a key may be a
// combination such as ctrl+c in both.
void DosBox::typeKeys(const std::vector<std::string>& keys) {
  if (!state_->freeDos) return state_->sendKeys("key", keys);
  for (const std::string& key : keys) state_->qemuTypeKey(key);
}

void DosBox::holdKey(const std::string& key) {
  if (!state_->freeDos) return state_->sendKeys("keydown", {key});
  state_->qemuKeyEvent(key, true);
}

void DosBox::releaseKey(const std::string& key) {
  if (!state_->freeDos) return state_->sendKeys("keyup", {key});
  state_->qemuKeyEvent(key, false);
}

std::string DosBox::displayBuffer() {
  if (!state_->freeDos) throw std::logic_error("DOSBox's display buffer is read by SCRDUMP only");
  return state_->qemuDisplayBuffer();
}

// To be called once per session, since it reaps the emulator. The drives are read only after the
// process has ended, when it can no longer write to them.
DosSessionResult DosBox::finish() {
  State& state = *state_;
  DosSessionResult result;
  const bool ended = readableBefore(state.dosboxEnded, state.deadline);
  std::string lastScreen;
  if (!ended && state.freeDos) {
    // What the machine showed when it was stopped, for the failure message.
    try {
      const std::string cells = state.qemuDisplayBuffer();
      // A cell is a character byte and then its attribute, so a row takes 160 bytes and the text
      // is at the even places. What is not printable ASCII, frames included, becomes a blank.
      for (std::size_t row = 0; row * 160 < cells.size(); ++row) {
        std::string text;
        for (std::size_t column = 0; column < 80 && row * 160 + column * 2 < cells.size();
             ++column) {
          const char c = cells[row * 160 + column * 2];
          text += (c >= ' ' && c < 127) ? c : ' ';
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        lastScreen += text + "\n";
      }
    } catch (const std::exception& error) {
      // A machine that no longer answers must not cost the rest of the result, so the reason takes
      // the screen's place.
      lastScreen = std::string("(no screen: ") + error.what() + ")\n";
    }
  }
  if (!ended) ::kill(-state.dosbox, SIGKILL);
  int status = 0;
  while (::waitpid(state.dosbox, &status, 0) < 0 && errno == EINTR) {
  }
  // The pid is free for reuse once waited for, and the destructor must not signal it.
  state.dosbox = -1;

  const DriveFiles harness =
      state.freeDos ? readHardDisk(state.directory / "h.img", state.directory / "h-out")
                    : readDrive(state.driveH);
  const auto harnessFile = [&](const std::string& name) -> std::optional<std::string> {
    const auto found = harness.find(name);
    if (found == harness.end()) return std::nullopt;
    return found->second;
  };
  // qemu's debug-exit port ends it with status 1 for QEMUOFF's value 0.
  const bool endedWell = WIFEXITED(status) && (!state.freeDos || WEXITSTATUS(status) == 1);
  // All three must hold: it ended in time, it ended the right way, and the batch reached its last
  // lines.
  result.completed = ended && endedWell && harnessFile("DONE.TXT").has_value();
  for (std::size_t index = 0; index < state.session.commands.size(); ++index) {
    const auto level = harnessFile("E" + std::to_string(index) + ".TXT");
    // A command without a level file gets -1, which no DOS program can return, so the two lists
    // keep the same indexes as the commands.
    result.errorlevels.push_back(level ? std::stoi(firstLine(*level)) : -1);
    result.outputs.push_back(harnessFile("O" + std::to_string(index) + ".TXT").value_or(""));
  }
  for (const auto& [name, bytes] : harness) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".DAT") {
      // A .DAT file that is no screen dump is passed over.
      if (auto screen = parseDosScreen(bytes)) {
        result.screens[name.substr(0, name.size() - 4)] = *screen;
      }
    }
  }
  if (const auto ticks = harnessFile("TICKS.TXT")) {
    std::istringstream lines(*ticks);
    long tick;
    while (lines >> tick) result.ticks.push_back(tick);
  }
  if (state.freeDos) {
    result.files = readHardDisk(state.directory / "c.img", state.directory / "c-out");
    for (const ExtraDrive& drive : state.session.drives) {
      const fs::path place = state.directory / std::string(1, drive.letter);
      const fs::path out = state.directory / (std::string(1, drive.letter) + "-out");
      if (drive.letter != 'B') {
        result.driveFiles[drive.letter] = readHardDisk(place.string() + ".img", out);
        // The harness's own filler is not something the commands wrote.
        result.driveFiles[drive.letter].erase("FILLER.BIN");
      } else if (!drive.noDisk) {
        fs::remove_all(out);
        fs::create_directories(out);
        std::string ignored;
        // A floppy has no partition table, so its file system starts at the image's first byte and
        // needs no offset.
        runProgram({"mcopy", "-s", "-n", "-i", place.string() + ".img", "::*", out.string() + "/"},
                   &ignored);
        result.driveFiles[drive.letter] = readDrive(out);
      }
    }
    result.dosboxLog = readFileBytes(state.directory / "qemu.log");
  } else {
    result.files = readDrive(state.driveC);
    for (const ExtraDrive& drive : state.session.drives) {
      // A drive mounted from a floppy image has no such directory here and comes back empty.
      result.driveFiles[drive.letter] = readDrive(state.directory / std::string(1, drive.letter));
    }
    result.dosboxLog = readFileBytes(state.directory / "dosbox.log");
  }
  // The time limit is tested first: a session killed for it has also ended by a signal, and would
  // otherwise be reported as that.
  if (!ended) {
    result.dosboxLog += "\n(killed at the session's time limit)\n" + lastScreen;
  } else if (!WIFEXITED(status)) {
    result.dosboxLog +=
        "\n(the emulator ended by signal " + std::to_string(WTERMSIG(status)) + ")\n";
  } else if (!endedWell) {
    result.dosboxLog += "\n(qemu ended with status " + std::to_string(WEXITSTATUS(status)) + ")\n";
  } else if (!harnessFile("DONE.TXT")) {
    result.dosboxLog += "\n(the batch file did not reach its end)\n";
  }
  return result;
}

// For sessions that need no keys or waits on the way. The result is held in memory, so it outlives
// the directory that goes with dosbox.
DosSessionResult runDosSession(const DosSession& session) {
  DosBox dosbox(session);
  return dosbox.finish();
}

}  // namespace kolvex::testing::dos
