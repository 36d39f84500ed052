/*
 * Runs a list of DOS commands inside a real DOSBox process on Linux and collects what they left
 * behind. The constructor lays out a temporary directory with a host folder per mounted drive,
 * generates a batch file and a DOSBox configuration, and starts DOSBox on them, with a private
 * Xvfb display and a TCP null-modem line first if the session needs a keyboard. While DOSBox runs,
 * a test can wait for files or cues and send keys; finish() then waits for the end and turns the
 * recorded files into a result. The two sides share the naming on drive H: (E and O files by
 * command index, DONE.TXT, TICKS.TXT, *.DAT), so a change in the batch writer needs the same
 * change in finish(). One deadline, set at construction, bounds the waits on DOSBox, Xvfb and the
 * serial line.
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
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "dosbox_session.h"
#include "support/file_bytes.h"

namespace kolvex::testing::dos {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The helpers' drive: the batch file, what it records and the helper
// programs, kept off C: so that C: holds only what the commands made.
constexpr char harnessDrive = 'H';

std::string dosName(char drive, const std::string& name) {
  return std::string(1, drive) + ":\\" + name;
}

std::string batchLine(const std::string& line) {
  return line + "\r\n";
}

// DOS cannot print an errorlevel, only test it against a bound: of the
// 256 tests after a command, exactly one writes its level. Each appends,
// since DOSBox opens a line's redirection before it looks at the IF.
std::string errorlevelChain(std::size_t index) {
  // IF ERRORLEVEL n holds for any level of n or more, so a level is pinned between two bounds:
  // level 5 passes "IF ERRORLEVEL 5 IF NOT ERRORLEVEL 6" and fails the other tests. The two ends,
  // 0 and 255, need one bound each.
  const std::string file = dosName(harnessDrive, "E" + std::to_string(index) + ".TXT");
  std::string chain = batchLine("IF NOT ERRORLEVEL 1 ECHO 0>>" + file);
  for (int level = 1; level < 255; ++level) {
    chain += batchLine("IF ERRORLEVEL " + std::to_string(level) + " IF NOT ERRORLEVEL " +
                       std::to_string(level + 1) + " ECHO " + std::to_string(level) + ">>" + file);
  }
  chain += batchLine("IF ERRORLEVEL 255 ECHO 255>>" + file);
  return chain;
}

// The keys of files are paths relative to root and may name subdirectories. An empty map still
// creates root itself, which is how drive H: starts out.
void writeDrive(const fs::path& root, const DriveFiles& files) {
  fs::create_directories(root);
  for (const auto& [name, bytes] : files) {
    const fs::path path = root / name;
    fs::create_directories(path.parent_path());
    writeFileBytes(path, bytes);
  }
}

// Keys come back relative to root with forward slashes; empty directories leave no trace. A
// missing root gives an empty map, which is the case for a drive that was mounted from a floppy
// image and has no folder.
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
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

// A pidfd lets poll() wait for a process to end alongside other descriptors, without reaping it.
// The result is negative on failure.
int pidDescriptor(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Waits for fd to become readable until the deadline; false when it did not.
bool readableBefore(int fd, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // What is left is rounded down to whole milliseconds, so the last fraction counts as expired.
    // A deadline already past gives false without looking at fd.
    if (left <= 0) return false;
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left));
    // A hang-up or error on fd also counts as ready, so the caller's next read sees the end of the
    // stream instead of waiting out the deadline.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Runs a program to its end with DISPLAY set; its exit status.
int runWithDisplay(const std::vector<std::string>& argv, const std::string& display,
                   std::string* output = nullptr) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const pid_t child = ::fork();
  // The pipe's own descriptors close at exec, while the copy that dup2 makes as fd 1 stays open. A
  // program that cannot be started shows up as status 127.
  if (child == 0) {
    ::dup2(out[1], 1);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  char buffer[256];
  ssize_t got;
  // The pipe is drained even when nobody wants the output, since a child facing a full pipe would
  // block and never exit. The loop ends once the last holder of the write end has closed it.
  while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) {
    if (output != nullptr) output->append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Builds a 360 KB FAT12 disk in memory: sector 0 is the boot sector, 1-2 and 3-4 the two FATs,
// 5-11 the root directory, and the data starts at sector 12 with cluster 2. It holds at most one
// file and has exactly freeClusters clusters left, so a test can make a disk run full at a known
// point.
std::string floppyImage(const std::string& name83, const std::string& bytes, int freeClusters) {
  constexpr std::size_t sector = 512;
  constexpr std::size_t cluster = 2 * sector;
  // 1 boot sector + 2 x 2 FAT sectors + 112 root entries of 32 bytes (7 sectors) make the 12; (720
  // - 12) / 2 is 354.
  constexpr int clusters = 354;  // 720 sectors, 12 before the data
  // Rounds up to whole clusters: 1025 bytes take 2, an empty file takes none.
  const int fileClusters = static_cast<int>((bytes.size() + cluster - 1) / cluster);
  if (fileClusters + freeClusters > clusters) throw std::invalid_argument("no room on a floppy");
  std::string image(720 * sector, '\0');
  // The boot sector's parameter block: 512 bytes a sector, 2 sectors a
  // cluster, 1 reserved, 2 FATs of 2 sectors, 112 root entries, 720
  // sectors, media FDh, 9 sectors a track, 2 heads.
  const unsigned char boot[] = {0xeb, 0x3c, 0x90, 'K',  'O',  'L',  'V',  'E',  'X',  'T',
                                ' ',  0x00, 0x02, 0x02, 0x01, 0x00, 0x02, 0x70, 0x00, 0xd0,
                                0x02, 0xfd, 0x02, 0x00, 0x09, 0x00, 0x02, 0x00};
  image.replace(0, sizeof boot, reinterpret_cast<const char*>(boot), sizeof boot);
  image[510] = static_cast<char>(0x55);
  image[511] = static_cast<char>(0xaa);
  std::string fat(2 * sector, '\0');
  // FAT12 packs two 12-bit entries into three bytes. Entry 2 starts at byte 3 and takes that byte
  // and the low half of byte 4; entry 3 starts at byte 4 and takes its high half and byte 5. The
  // masks keep the neighbour's half of the shared byte.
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
  // The first two entries belong to no cluster: entry 0 repeats the media byte FDh in its low
  // eight bits and entry 1 holds an end mark.
  setEntry(0, 0xffd);
  setEntry(1, 0xfff);
  // The file's chain from cluster 2; the free clusters after it; every
  // other entry bad, to the FAT's end: DOSBox's FAT code would take an
  // entry past the last cluster for free.
  for (int at = 0; at < fileClusters; ++at) {
    // Each entry names the next cluster and the last holds the end mark: a 3000-byte file takes 3
    // clusters, so entry 2 holds 3, entry 3 holds 4 and entry 4 holds FFFh.
    setEntry(2 + at, at + 1 == fileClusters ? 0xfff : static_cast<unsigned>(3 + at));
  }
  // The two FAT sectors have room for 1024 * 2 / 3 = 682 entries, though the disk's clusters end
  // at entry 355. Free entries are the ones left at zero.
  for (int entry = 2 + fileClusters + freeClusters; entry < static_cast<int>(fat.size() * 2 / 3);
       ++entry) {
    setEntry(entry, 0xff7);
  }
  image.replace(1 * sector, fat.size(), fat);
  image.replace(3 * sector, fat.size(), fat);
  // Without a name the image ends here: the root directory stays empty and bytes is not copied in,
  // though its size has already shaped the FAT.
  if (name83.empty()) return image;
  // The root directory's first entry: the name in 8 + 3 blank-padded
  // characters, the archive attribute, first cluster 2 (none when empty)
  // and the size.
  std::string entry(32, '\0');
  // The base may have at most 8 characters and the extension 3, because the padding lengths below
  // are unsigned subtractions. The name goes in as given, with no change to upper case.
  const std::size_t dot = name83.find('.');
  const std::string base = name83.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name83.substr(dot + 1);
  entry.replace(0, 11,
                base + std::string(8 - base.size(), ' ') + extension +
                    std::string(3 - extension.size(), ' '));
  entry[11] = 0x20;
  entry[26] = static_cast<char>(fileClusters > 0 ? 2 : 0);
  // The size is stored low byte first: 3000 is BB8h and becomes B8 0B 00 00.
  for (std::size_t byte = 0; byte < 4; ++byte) {
    entry[28 + byte] = static_cast<char>((bytes.size() >> (8 * byte)) & 0xff);
  }
  image.replace(5 * sector, entry.size(), entry);
  image.replace(12 * sector, bytes.size(), bytes);
  return image;
}

// The dump is an ordinary command of the batch, so it takes its own place in errorlevels and
// outputs. finish() files the parsed screen under the name without .DAT.
DosSession& DosSession::dumpScreen(const std::string& name) {
  return run("SCRDUMP " + dosName(harnessDrive, name + ".DAT"));
}

// Appending lets several calls share one file; finish() reads its numbers back in the order they
// were recorded.
DosSession& DosSession::recordTicks() {
  return run("TICKS >> " + dosName(harnessDrive, "TICKS.TXT"));
}

// The environment variable wins over the path compiled in under the same name, even when it is set
// but empty. The two functions below follow the same rule.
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

// Looks at drive C: only. A missing file gives nullopt, which keeps it apart from a file that
// exists but is empty.
std::optional<std::string> fileOf(const DosSessionResult& result, const std::string& name) {
  const auto found = result.files.find(name);
  if (found == result.files.end()) return std::nullopt;
  return found->second;
}

// Owns the child processes, the descriptors and the temporary directory. A value of -1 means not
// started or not open, and an empty display means a session without keyboard. Since DosBox holds
// it as a finished member, a constructor that throws halfway still gets the cleanup in ~State().
struct DosBox::State {
  DosSession session;
  fs::path directory;
  fs::path driveC;
  fs::path driveH;
  Clock::time_point deadline;
  pid_t dosbox = -1;
  int dosboxEnded = -1;  // a pidfd: readable once DOSBox has ended
  pid_t xvfb = -1;
  std::string display;
  std::string window;
  int listener = -1;
  int serial = -1;
  std::string cues;  // what KEYCUE said and no wait has taken yet

  ~State() {
    // Xvfb is asked to end, so that it takes its socket and lock file away.
    const std::pair<pid_t, int> ends[] = {{dosbox, SIGKILL}, {xvfb, SIGTERM}};
    // DOSBox goes before the display it draws on. The negative pid addresses the process group
    // that each child made for itself, and the check on pid skips children never started or
    // already reaped by finish().
    for (const auto& [pid, signal] : ends) {
      if (pid > 0) {
        ::kill(-pid, signal);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
    }
    for (const int fd : {dosboxEnded, listener, serial}) {
      if (fd >= 0) ::close(fd);
    }
    std::error_code ignored;
    // Setting KOLVEX_DOS_KEEP to any value leaves the directory with its logs, configuration and
    // batch file for inspection. Removal errors are swallowed, since a destructor must not throw.
    if (!directory.empty() && std::getenv("KOLVEX_DOS_KEEP") == nullptr) {
      fs::remove_all(directory, ignored);
    }
  }

  void startDisplay() {
    int number[2];
    if (::pipe2(number, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    xvfb = ::fork();
    // The parent-death signal follows the thread that forked, not the whole process, so the thread
    // that builds a DosBox has to outlive the session. The same goes for DOSBox in startDosBox().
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
    // The number may arrive in pieces, so only the newline marks it as complete. If Xvfb dies
    // early, the read meets the end of the pipe at once, because the parent has closed its own
    // write end.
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

  // Binding to port 0 lets the kernel pick a free port, so parallel sessions do not collide;
  // getsockname() then tells which one. Listening before DOSBox starts means its connection can
  // queue until the constructor accepts it.
  int startSerialLine() {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no serial line for KEYCUE");
    }
    return ntohs(address.sin_port);
  }

  // A serialPort of 0 leaves the serial line disabled. The [autoexec] section has to stay last, as
  // the lines after its heading are run as DOS commands.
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
      conf << "serial1=nullmodem server:127.0.0.1 port:" << serialPort << " transparent:1\n";
    } else {
      conf << "serial1=disabled\n";
    }
    conf << "serial2=disabled\nserial3=disabled\nserial4=disabled\n[autoexec]\n";
    conf << "mount c \"" << driveC.string() << "\"\n";
    conf << "mount h \"" << driveH.string() << "\"\n";
    for (const ExtraDrive& drive : session.drives) {
      // The folder and .img names must match those the constructor writes, and so must the choice
      // between them by an empty floppyImage.
      const fs::path place = directory / std::string(1, drive.letter);
      if (drive.floppyImage.empty()) {
        conf << "mount " << drive.letter << " \"" << place.string() << "\" " << drive.mountOptions
             << "\n";
      } else {
        conf << "imgmount " << drive.letter << " \"" << place.string() << ".img\" -t floppy\n";
      }
    }
    // "call" brings control back here after the batch file, so that "exit" can end DOSBox, which
    // is the event finish() waits for.
    conf << "c:\ncall " << dosName(harnessDrive, "RUN.BAT") << "\nexit\n";
    return conf.str();
  }

  std::string batchFile() const {
    // With H: on the path, the helpers run by bare name from the current drive C:.
    std::string batch = batchLine("@ECHO OFF") + batchLine("PATH H:\\;Z:\\");
    if (session.withKeyboard) {
      std::string watched;
      for (const std::string& text : session.watchedTexts) {
        // A blank separates the first text from the program name and "~" the rest: "Ready" and
        // "Done" give "KEYCUE Ready~Done".
        watched += (watched.empty() ? " " : "~") + text;
      }
      batch += batchLine("KEYCUE" + watched);
    }
    for (std::size_t index = 0; index < session.commands.size(); ++index) {
      const DosCommand& command = session.commands[index];
      std::string line = command.line;
      if (command.captureOutput) {
        line += " > " + dosName(harnessDrive, "O" + std::to_string(index) + ".TXT");
      }
      // The chain must follow its command directly, before anything else can change the
      // errorlevel. The index in the file names is what ties a record to its command.
      batch += batchLine(line) + errorlevelChain(index);
    }
    // Written last, so its presence shows that the batch ran through.
    batch += batchLine("ECHO done>" + dosName(harnessDrive, "DONE.TXT"));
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
      // Without a display SDL gets its dummy driver and no window opens. With one, an inherited
      // SDL_VIDEODRIVER is removed so that it cannot divert DOSBox from the display.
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
    // The child has not been reaped yet, so its pid cannot have passed to another process, even if
    // DOSBox has already ended.
    dosboxEnded = pidDescriptor(dosbox);
    if (dosboxEnded < 0) throw std::runtime_error("pidfd_open failed");
  }

  // Keys go into the focused window through the XTEST extension, as a
  // real keyboard's would: `key --window` sends synthetic events instead,
  // which fail on a display without a window manager.
  void sendKeys(const std::string& verb, const std::vector<std::string>& keys) {
    if (display.empty()) throw std::logic_error("a session without keyboard has no window");
    // The window is looked up on the first key and remembered for the rest of the session.
    if (window.empty()) {
      // The display is this session's alone: DOSBox's is its only window.
      std::string found;
      runWithDisplay({"xdotool", "search", "--class", "dosbox"}, display, &found);
      window = firstLine(found);
      if (window.empty()) throw std::runtime_error("no DOSBox window on " + display);
    }
    // xdotool runs chained commands in order, so the focus has arrived before the verb acts, as in
    // "windowfocus --sync 123 key Return".
    std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", window, verb};
    argv.insert(argv.end(), keys.begin(), keys.end());
    if (runWithDisplay(argv, display) != 0) throw std::runtime_error("xdotool failed");
  }

  // A zero timeout makes this a check without waiting: poll() returns 0 as long as the pidfd is
  // not readable.
  bool dosboxRunning() const {
    pollfd watched{dosboxEnded, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 0;
  }
};

DosBox::DosBox(const DosSession& session) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.session = session;
  // The clock starts before any setup, so starting Xvfb and connecting KEYCUE use up part of the
  // session's time.
  state.deadline = Clock::now() + session.timeout;
  std::string pattern = (fs::temp_directory_path() / "kolvex-dos-XXXXXX").string();
  // mkdtemp() replaces the X's in place. The directory is recorded only after it succeeded, so the
  // cleanup never touches a path this session did not create.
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
  // Every helper the build made, so that a new one needs no list here.
  for (const auto& helper : fs::directory_iterator(helperDirectory())) {
    if (helper.path().extension() == ".COM") {
      // Copies go onto the session's own H:, so that what the commands record there stays out of
      // the build's helper directory.
      fs::copy_file(helper.path(), state.driveH / helper.path().filename());
    }
  }
  writeFileBytes(state.driveH / "RUN.BAT", state.batchFile());
  int serialPort = 0;
  // Both must come before the configuration and DOSBox: the configuration names the port, and
  // DOSBox needs the display from its start.
  if (session.withKeyboard) {
    state.startDisplay();
    serialPort = state.startSerialLine();
  }
  writeFileBytes(state.directory / "dosbox.conf", state.configuration(serialPort));
  state.startDosBox();
  if (session.withKeyboard) {
    // DOSBox connects its null modem as it starts; KEYCUE asks until it
    // hears that the test holds the other end, and only then installs.
    if (!readableBefore(state.listener, state.deadline)) {
      throw std::runtime_error("DOSBox's null modem did not connect (display " + state.display +
                               ")");
    }
    state.serial = ::accept4(state.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (state.serial < 0) throw std::runtime_error("no line to KEYCUE");
    if (!waitForCue("?", std::chrono::duration_cast<std::chrono::milliseconds>(session.timeout))) {
      throw std::runtime_error("KEYCUE did not ask for the line");
    }
    const char answer = '!';
    if (::write(state.serial, &answer, 1) != 1) throw std::runtime_error("no line to KEYCUE");
  }
}

// Defined here, where State is complete, as the unique_ptr needs the full type to delete it.
DosBox::~DosBox() = default;

// Waits for a file on C: only. True means the file exists, not that DOS has finished writing it.
// Its directory should already be there, since that is what gets watched.
bool DosBox::waitForFile(std::string_view name, std::chrono::milliseconds timeout) {
  State& state = *state_;
  const fs::path path = state.driveC / std::string(name);
  const int changes = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (changes < 0) throw std::runtime_error("inotify_init1 failed");
  ::inotify_add_watch(changes, path.parent_path().c_str(), IN_CREATE | IN_MOVED_TO);
  const auto deadline = std::min(state.deadline, Clock::now() + timeout);
  // Checked after the watch is in place: a file made before the watch is seen here, one made later
  // raises an event. The other order would leave a gap.
  bool found = fs::exists(path);
  while (!found && state.dosboxRunning()) {
    // Watching the pidfd as well ends the wait as soon as DOSBox does, since no file can come
    // after that.
    pollfd watched[2] = {{changes, POLLIN, 0}, {state.dosboxEnded, POLLIN, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    if (::poll(watched, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
    char events[4096];
    // The events only serve as a wake-up, so they are read and dropped until the non-blocking
    // descriptor is empty; left in place, they would make the next poll() return at once.
    while (::read(changes, events, sizeof events) > 0) {
    }
    found = fs::exists(path);
  }
  ::close(changes);
  // One last look catches a file made just before DOSBox ended or the time ran out.
  return found || fs::exists(path);
}

bool DosBox::waitForCue(std::string_view cue, std::chrono::milliseconds timeout) {
  State& state = *state_;
  if (state.serial < 0) throw std::logic_error("a session without keyboard has no cues");
  const auto deadline = std::min(state.deadline, Clock::now() + timeout);
  for (;;) {
    const std::size_t at = state.cues.find(cue);
    if (at != std::string::npos) {
      // Everything up to and including the cue is consumed. With "onetwo3" buffered, a wait for
      // "two" leaves "3", and a later wait for "one" needs a new one, so cues have to be awaited
      // in the order they come.
      state.cues.erase(0, at + cue.size());
      return true;
    }
    if (!readableBefore(state.serial, deadline)) return false;
    char buffer[256];
    const ssize_t got = ::read(state.serial, buffer, sizeof buffer);
    if (got <= 0) return false;
    // Appending to what is left over lets a cue that was split between two reads still match.
    state.cues.append(buffer, static_cast<std::size_t>(got));
  }
}

void DosBox::typeKeys(const std::vector<std::string>& keys) {
  state_->sendKeys("key", keys);
}

// The key stays down across other calls until releaseKey() gets the same name.
void DosBox::holdKey(const std::string& key) {
  state_->sendKeys("keydown", {key});
}

void DosBox::releaseKey(const std::string& key) {
  state_->sendKeys("keyup", {key});
}

// To be called once: it reaps DOSBox, after which there is no process left to wait for.
DosSessionResult DosBox::finish() {
  State& state = *state_;
  DosSessionResult result;
  const bool ended = readableBefore(state.dosboxEnded, state.deadline);
  if (!ended) ::kill(-state.dosbox, SIGKILL);
  int status = 0;
  while (::waitpid(state.dosbox, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the pid may be given to another process; -1 keeps ~State() from signalling it.
  state.dosbox = -1;

  // Read only now that DOSBox has ended, so no file can still change.
  const DriveFiles harness = readDrive(state.driveH);
  const auto harnessFile = [&](const std::string& name) -> std::optional<std::string> {
    const auto found = harness.find(name);
    if (found == harness.end()) return std::nullopt;
    return found->second;
  };
  // DOSBox's own exit code does not matter here; it must have ended by itself in time, and the
  // batch must have reached its last line.
  result.completed = ended && WIFEXITED(status) && harnessFile("DONE.TXT").has_value();
  for (std::size_t index = 0; index < state.session.commands.size(); ++index) {
    const auto level = harnessFile("E" + std::to_string(index) + ".TXT");
    // Both vectors get one element per command, in order. A command without a level file gets -1,
    // and one without captured output an empty string.
    result.errorlevels.push_back(level ? std::stoi(firstLine(*level)) : -1);
    result.outputs.push_back(harnessFile("O" + std::to_string(index) + ".TXT").value_or(""));
  }
  for (const auto& [name, bytes] : harness) {
    // The length check demands a name before the extension: MENU.DAT becomes screens["MENU"]. A
    // dump that does not parse is left out of the result.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".DAT") {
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
  result.files = readDrive(state.driveC);
  for (const ExtraDrive& drive : state.session.drives) {
    // A drive mounted from a floppy image yields an empty map, as its contents are not read back
    // from the image.
    result.driveFiles[drive.letter] = readDrive(state.directory / std::string(1, drive.letter));
  }
  result.dosboxLog = readFileBytes(state.directory / "dosbox.log");
  // The reason for an incomplete run is added to the log, so that a failed test shows it along
  // with DOSBox's own output.
  if (!ended) {
    result.dosboxLog += "\n(killed at the session's time limit)\n";
  } else if (!WIFEXITED(status)) {
    result.dosboxLog += "\n(DOSBox ended by signal " + std::to_string(WTERMSIG(status)) + ")\n";
  } else if (!harnessFile("DONE.TXT")) {
    result.dosboxLog += "\n(the batch file did not reach its end)\n";
  }
  return result;
}

// For sessions that need no interaction while they run: nothing can wait for cues or send keys
// between the start and finish().
DosSessionResult runDosSession(const DosSession& session) {
  DosBox dosbox(session);
  return dosbox.finish();
}

}  // namespace kolvex::testing::dos
