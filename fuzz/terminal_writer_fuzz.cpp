// Arbitrary texts and screen operations on a terminal screen whose bytes
// stay in memory. Whatever is printed, the terminal is sent only glyphs in
// valid UTF-8 (no C1 control, raw or encoded), the cursor moves and line
// ends the writer means, BEL for code 7 alone, the index (ESC D) and CSI
// sequences of the kinds the writer uses: never an OSC, DCS or APC string
// or any other escape. Every operation leaves its bytes whole, the model
// keeps its cursor and window in range, and refusals happen exactly for
// the arguments the layer refuses, with nothing changed.
//
// Input: settings (terminal rows, columns, cursor row and column as the
// terminal reported them, colour mode and erase flags), then operations,
// each an opcode byte followed by its arguments.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "screen/terminal_form.h"

namespace kolvex::fuzz {
namespace {

using screen::ScreenModel;
using screen::TerminalForm;

// Follows the bytes sent to the terminal across operations.
class TerminalOutputCheck {
 public:
  // The state is kept between calls, so a sequence cut at the end of one feed would go on in the
  // next; atBoundary() tells whether that happened.
  void feed(std::string_view bytes, const std::string& detail) {
    for (const char c : bytes) take(static_cast<unsigned char>(c), detail);
  }
  // No escape sequence or UTF-8 character is left half sent.
  bool atBoundary() const { return state_ == State::Text && continuationBytes_ == 0; }
  // A running total over the whole run; a caller that wants one operation's bells takes the
  // difference.
  int bells() const { return bells_; }

 private:
  // Escape lasts for the one byte after ESC, Csi until a final byte. A half-sent UTF-8 character
  // has no state of its own: it is Text with continuationBytes_ above zero, which is why
  // atBoundary() asks for both.
  enum class State { Text, Escape, Csi };

  void take(unsigned char byte, const std::string& detail) {
    switch (state_) {
      case State::Text:
        takeText(byte, detail);
        return;
      case State::Escape:
        require(
            byte == '[' || byte == 'D', "an escape starts a CSI sequence or is an index (ESC D)",
            detail + ": ESC followed by " + shownBytes(std::string(1, static_cast<char>(byte))));
        // ESC D is complete with this byte, so the check goes straight back to Text; ESC [ starts
        // with no parameters left from an earlier sequence.
        state_ = byte == '[' ? State::Csi : State::Text;
        parameters_.clear();
        return;
      case State::Csi:
        takeCsi(byte, detail);
        return;
    }
  }

  void takeText(unsigned char byte, const std::string& detail) {
    // This comes before the tests for ESC and control codes, so that a control byte inside a
    // character counts as broken UTF-8 and not as a new sequence.
    if (continuationBytes_ > 0) {
      require(byte >= lowestContinuation_ && byte <= highestContinuation_,
              "the output is valid UTF-8", detail);
      // Only the first continuation byte has a narrowed range; those after it may be anything from
      // 80 to BF.
      lowestContinuation_ = 0x80;
      highestContinuation_ = 0xBF;
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--continuationBytes_ == 0) {
        // Judged once the last byte is in. C2 85 gives (2 << 6) | 5 = 0x85 and fails, while C2 A0
        // gives 0xA0 and passes. A single lower bound is enough because the lead bytes accepted
        // below cannot encode ASCII.
        require(codePoint_ > 0x9F, "no C1 control, not even encoded in UTF-8",
                detail + ": code point " + std::to_string(codePoint_));
      }
      return;
    }
    if (byte == 0x1B) {
      state_ = State::Escape;
      return;
    }
    // A bell is legal here wherever it stands in the text; run() decides whether the number of
    // them is right.
    if (byte == 0x07) {
      ++bells_;
      return;
    }
    if (byte < 0x20 || byte == 0x7F) {
      require(byte == '\r' || byte == '\n' || byte == '\b',
              "no control byte but ESC, BEL, CR, LF and BS",
              detail + ": byte " + std::to_string(byte));
      return;
    }
    if (byte < 0x80) return;
    // Lead bytes, with the range of the first continuation byte that keeps
    // the form shortest and the value a Unicode scalar value.
    if (byte >= 0xC2 && byte <= 0xDF) {
      // C0 and C1 are not taken as leads: they could only encode values below 0x80, which have a
      // one-byte form.
      startCharacter(byte & 0x1F, 1, 0x80, 0xBF);
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      // After E0 a byte below A0 would give a value under 0x800, which fits in two bytes; after ED
      // a byte above 9F would give a surrogate, from D800 on.
      startCharacter(byte & 0x0F, 2, byte == 0xE0 ? 0xA0 : 0x80, byte == 0xED ? 0x9F : 0xBF);
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      // F0 90 80 80 is 0x10000, the first value that needs four bytes, and F4 8F BF BF is
      // 0x10FFFF, the last code point there is.
      startCharacter(byte & 0x07, 3, byte == 0xF0 ? 0x90 : 0x80, byte == 0xF4 ? 0x8F : 0xBF);
    } else {
      // Reached by 80 to BF with no lead before them, by C0 and C1, and by F5 to FF.
      propertyBroken("the output is valid UTF-8, with no raw C1 byte",
                     detail + ": stray byte " + std::to_string(byte));
    }
  }

  void startCharacter(unsigned value, int continuationBytes, unsigned char lowest,
                      unsigned char highest) {
    // The payload bits of the lead byte; takeText shifts in six more for each continuation byte.
    codePoint_ = value;
    continuationBytes_ = continuationBytes;
    lowestContinuation_ = lowest;
    highestContinuation_ = highest;
  }

  void takeCsi(unsigned char byte, const std::string& detail) {
    // Parameters are gathered until some other byte comes, and that byte is then judged as the
    // final one.
    if ((byte >= '0' && byte <= '9') || byte == ';' || byte == '?') {
      parameters_ += static_cast<char>(byte);
      return;
    }
    const std::string sequence = "CSI " + parameters_ + static_cast<char>(byte);
    const bool isPrivate = !parameters_.empty() && parameters_.front() == '?';
    // The search starts at the second character, so a leading ? passes; with no parameters it
    // starts past the end and finds nothing.
    require(parameters_.find('?', 1) == std::string::npos, "a ? only opens the parameters",
            detail + ": " + sequence);
    if (byte == 'h' || byte == 'l') {
      // The whole text is compared, so a mode without its ?, or two modes joined by a semicolon,
      // fails as well.
      require(parameters_ == "?7" || parameters_ == "?25",
              "the only modes set are autowrap and the cursor's visibility",
              detail + ": " + sequence);
    } else {
      // Control bytes and intermediate bytes such as a space also land here and fail, which is why
      // the message shows the sequence through shownBytes.
      require(std::string_view("HJKmr").find(static_cast<char>(byte)) != std::string_view::npos,
              "CSI sequences only place the cursor, erase, colour and set the scroll region",
              detail + ": " + shownBytes(sequence));
      require(!isPrivate, "no private parameters but for the modes", detail + ": " + sequence);
    }
    state_ = State::Text;
  }

  State state_ = State::Text;
  std::string parameters_;
  // Continuation bytes still due for the character begun; zero between characters.
  int continuationBytes_ = 0;
  unsigned char lowestContinuation_ = 0x80;
  unsigned char highestContinuation_ = 0xBF;
  unsigned codePoint_ = 0;
  int bells_ = 0;
};

// What a control code's move depends on.
struct CursorAndWindow {
  // Rows and columns count from 1. A cursorColumn of width + 1 means that the row is full and the
  // wrap is still pending.
  int cursorRow, cursorColumn, windowTop, windowBottom, width, rows;
};

// Returns a copy, so the values from before an operation survive the changes it makes to the
// model.
CursorAndWindow cursorAndWindow(const ScreenModel& model) {
  return {model.cursorRow,    model.cursorColumn, model.windowTop,
          model.windowBottom, model.width,        model.rows};
}

// Compares the cells too, so that a refused operation which had already touched the screen's
// contents is caught.
bool sameModel(const ScreenModel& a, const ScreenModel& b) {
  return a.width == b.width && a.rows == b.rows && a.cells == b.cells &&
         a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
         a.windowTop == b.windowTop && a.windowBottom == b.windowBottom &&
         a.foreground == b.foreground && a.background == b.background && a.border == b.border &&
         a.attribute == b.attribute;
}

std::string shownModel(const ScreenModel& model) {
  return "model " + std::to_string(model.rows) + "x" + std::to_string(model.width) + ", cursor " +
         std::to_string(model.cursorRow) + "," + std::to_string(model.cursorColumn) + ", window " +
         std::to_string(model.windowTop) + "-" + std::to_string(model.windowBottom) + ", colours " +
         std::to_string(model.foreground) + "/" + std::to_string(model.background) + "/" +
         std::to_string(model.border);
}

// The rule the model breaks, or nothing.
const char* brokenModelRule(const ScreenModel& model) {
  // Widened before the multiplication, so the product is computed in the type of size().
  if (model.cells.size() != static_cast<std::size_t>(model.rows) * model.width) {
    return "the model has one cell per row and column";
  }
  if (model.cursorRow < 1 || model.cursorRow > model.rows) return "the cursor row is on the screen";
  // On 80 columns, 1 to 81 are allowed, 81 being the pending wrap.
  if (model.cursorColumn < 1 || model.cursorColumn > model.width + 1) {
    return "the cursor column is on the screen or the wrap is pending";
  }
  if (model.windowTop < 1 || model.windowTop > model.windowBottom ||
      model.windowBottom > model.rows) {
    return "the window is a band of the screen's rows";
  }
  if (model.foreground < 0 || model.foreground > 31 || model.background < 0 ||
      model.background > 15 || model.border < 0 || model.border > 15) {
    return "the colours are in range";
  }
  // The background gives its low three bits, the foreground its low four, and a foreground from 16
  // on sets bit 7. Foreground 20 on background 9 gives 16 + 4 + 128 = 148. The border has no part
  // in it.
  const int expectedAttribute =
      ((model.background & 7) << 4) | (model.foreground & 15) | (model.foreground >= 16 ? 128 : 0);
  if (model.attribute != expectedAttribute) return "the attribute follows from the colours";
  return nullptr;
}

void checkModel(const ScreenModel& model, const std::string& detail) {
  if (const char* rule = brokenModelRule(model)) {
    propertyBroken(rule, detail + ": " + shownModel(model));
  }
}

// Mostly sizes up to usual, now and then 132 to 256, beyond what the model
// takes from a terminal.
int terminalSize(std::uint8_t byte, int usual) {
  // With a usual size of 50, bytes 0 to 223 give 1 to 50. From 0xE0 on the sizes go in steps of 4:
  // 0xE0 gives 256 - 31 * 4 = 132 and 0xFF gives 256. The result is never zero.
  return byte < 0xE0 ? 1 + byte % usual : 256 - (0xFF - byte) * 4;
}

// Mostly small values, where the interesting ones are; 0xFF brings a full
// 16-bit value.
std::int16_t argument(InputReader& input) {
  const std::uint8_t byte = input.byte();
  if (byte == 0xFF) return static_cast<std::int16_t>(input.word());
  // Bytes 0 to 254 become -8 to 246, so zero and negative arguments turn up as easily as valid
  // ones.
  return static_cast<std::int16_t>(byte - 8);
}

std::optional<std::int16_t> optionalArgument(InputReader& input, bool present) {
  // The value is read even when the argument is absent, so changing a presence bit does not shift
  // the meaning of the input bytes that follow.
  const std::int16_t value = argument(input);
  return present ? std::optional<std::int16_t>(value) : std::nullopt;
}

bool outside(std::optional<std::int16_t> value, int lowest, int highest) {
  // An absent value is never outside; a caller that refuses a call without arguments must test for
  // that itself.
  return value && (*value < lowest || *value > highest);
}

std::string shownArgument(std::optional<std::int16_t> value) {
  return value ? std::to_string(*value) : "-";
}

// Drives one screen through the operations the input spells out. doOperation() runs one and checks
// the effects particular to it; run() then checks what must hold after any of them, the model's
// rules and the bytes sent.
class WriterRun {
 public:
  explicit WriterRun(InputReader& input) : input_(input) {
    screen::TerminalStart start;
    start.outputFd = -1;  // the bytes stay in the writer's pending text
    start.terminalRows = terminalSize(input.byte(), 50);
    start.terminalColumns = terminalSize(input.byte(), 132);
    // The remainder runs from 0 to terminalRows + 1, so reported positions just off either edge
    // occur too: 0 to 26 on 25 rows. The column below is made the same way.
    start.cursorRow = input.byte() % (start.terminalRows + 2);
    start.cursorColumn = input.byte() % (start.terminalColumns + 2);
    const std::uint8_t flags = input.byte();
    start.colorMode =
        (flags & 1) != 0 ? screen::ColorMode::TrueColor : screen::ColorMode::Palette16;
    start.backgroundErase = (flags & 2) != 0;
    // The screen can only be set up once its settings have been read from the input, so it
    // replaces the default one here.
    screen_ = TerminalForm(start);
    detail_ = "terminal " + std::to_string(start.terminalRows) + "x" +
              std::to_string(start.terminalColumns) + ", cursor " +
              std::to_string(start.cursorRow) + "," + std::to_string(start.cursorColumn) +
              ", flags " + std::to_string(flags);
  }

  void run() {
    checkModel(screen_.model, detail_ + ", at start");
    for (int step = 1; !input_.atEnd(); ++step) {
      // The operation runs before the detail is put together, because its description is what it
      // returns.
      const std::string done = doOperation();
      const std::string detail = detail_ + ", step " + std::to_string(step) + " " + done;
      checkModel(screen_.model, detail);
      // The bell count is never reset, so the step's own bells are the difference across the feed.
      const int bellsBefore = output_.bells();
      output_.feed(screen_.writer.pending, detail);
      require(output_.atBoundary(), "an operation sends whole sequences and characters", detail);
      require(output_.bells() - bellsBefore == bellsExpected_,
              "a bell for each code 7 and no other", detail);
      // Without this the next step would feed the same bytes again, and refusedWhen could not ask
      // for an empty pending text.
      screen_.writer.pending.clear();
    }
  }

 private:
  // Runs the operation, notes whether the layer refused it and whether it
  // should have, and describes it for a failure message.
  std::string doOperation() {
    // Both are set afresh for each step; operations that ring no bell rely on the zero.
    refused_ = false;
    bellsExpected_ = 0;
    // The remainders 0 to 8 have their own cases, which leaves 9 for the default.
    switch (input_.byte() % 10) {
      case 0: {
        std::size_t length = input_.byte();
        // Lengths up to 254 take one byte; 0xFF brings a 16-bit length for longer texts.
        if (length == 0xFF) length = input_.word();
        const std::string text(input_.bytes(length));
        for (const char c : text) bellsExpected_ += c == '\a' ? 1 : 0;
        const CursorAndWindow before = cursorAndWindow(screen_.model);
        mustNotRefuse([&] { screen_.printText(text); });
        // Only a text of a single byte has a move that can be foretold from the position before it
        // alone.
        if (text.size() == 1) checkControlMove(before, static_cast<std::uint8_t>(text.front()));
        return "printText " + shownBytes(text);
      }
      case 1:
        mustNotRefuse([&] { screen_.endLine(); });
        return "endLine";
      case 2:
        mustNotRefuse([&] { screen_.clear(); });
        checkCleared();
        return "clear";
      case 3:
        return setColors();
      case 4:
        return setWindow();
      case 5:
        mustNotRefuse([&] { screen_.resetWindow(); });
        require(screen_.model.windowTop == 1 && screen_.model.windowBottom == screen_.model.rows &&
                    screen_.model.cursorRow == 1 && screen_.model.cursorColumn == 1,
                "resetWindow makes the whole screen the window, cursor top left", detail_);
        return "resetWindow";
      case 6:
        return moveCursor();
      case 7:
        // Has no check of its own; the checks run() makes after the step cover it.
        screen_.followReportLineEnd();
        return "report line end";
      case 8: {
        // A failure report's text, past the layer's printing rules.
        const std::string text(input_.bytes(input_.byte()));
        // Before the screen is taken the text goes out as it is, as the
        // catalogue holds it; the terminal was never the layer's.
        if (!screen_.taken()) return "report text before the screen was taken (skipped)";
        for (const char c : text) bellsExpected_ += c == '\a' ? 1 : 0;
        const CursorAndWindow before = cursorAndWindow(screen_.model);
        screen_.writeReportText(text);
        const CursorAndWindow after = cursorAndWindow(screen_.model);
        require(after.cursorRow == before.cursorRow && after.cursorColumn == before.cursorColumn,
                "report text leaves the layer's cursor where it was",
                detail_ + ": report text " + shownBytes(text));
        return "report text " + shownBytes(text);
      }
      default: {
        // Released for a job stop, then retaken on a terminal of a new size.
        const int rows = terminalSize(input_.byte(), 50);
        const int columns = terminalSize(input_.byte(), 132);
        screen::handBackTerminal(screen_.writer, screen_.model);
        screen::resizeTerminal(screen_.writer, rows, columns, screen_.model.rows);
        // bellsExpected_ is still zero here, so repainting must not send a BEL, whatever codes the
        // cells hold.
        screen::repaintAll(screen_.writer, screen_.model);
        return "released and retaken at " + std::to_string(rows) + "x" + std::to_string(columns);
      }
    }
  }

  template <typename Operation>
  void mustNotRefuse(Operation&& operation) {
    const auto error = raisedError(operation);
    require(!error, "only setColors, setWindow and moveCursor refuse anything",
            detail_ + ": " + shownError(error));
  }

  // Refused with errors::IllegalFunctionCall exactly when shouldRefuse, nothing else raised.
  template <typename Operation>
  void refusedWhen(bool shouldRefuse, Operation&& operation, const std::string& shown) {
    // A full copy, as the operation works on the model in place.
    const ScreenModel before = screen_.model;
    const auto error = raisedError(operation);
    // Tested before the refusal itself is judged, so a different error fails even where a refusal
    // was due.
    require(!error || *error == errors::IllegalFunctionCall, "a refusal is Illegal function call",
            shown);
    refused_ = error.has_value();
    require(refused_ == shouldRefuse, "refused exactly for the arguments the layer refuses",
            detail_ + ": " + shown + (refused_ ? " was refused" : " was accepted") + " with " +
                shownModel(before));
    if (refused_) {
      require(sameModel(before, screen_.model), "a refused operation changes nothing", shown);
      // Holds as a test because run() empties the pending text after each step.
      require(screen_.writer.pending.empty(), "a refused operation sends nothing", shown);
    }
  }

  std::string setColors() {
    const std::uint8_t present = input_.byte();
    const auto foreground = optionalArgument(input_, (present & 1) != 0);
    const auto background = optionalArgument(input_, (present & 2) != 0);
    const auto border = optionalArgument(input_, (present & 4) != 0);
    std::string shown = "setColors " + shownArgument(foreground) + " " + shownArgument(background) +
                        " " + shownArgument(border);
    // A call with no colour at all is refused too, which outside() alone would not show.
    const bool invalid = (!foreground && !background && !border) || outside(foreground, 0, 31) ||
                         outside(background, 0, 15) || outside(border, 0, 15);
    refusedWhen(
        invalid, [&] { screen_.setColors(foreground, background, border); }, shown);
    if (!refused_) {
      const ScreenModel& model = screen_.model;
      // Only the colours given are compared; that the attribute fits all of them is left to
      // checkModel.
      require((!foreground || model.foreground == *foreground) &&
                  (!background || model.background == *background) &&
                  (!border || model.border == *border),
              "setColors keeps the colours given", shown);
    }
    return shown;
  }

  std::string setWindow() {
    const std::int16_t top = argument(input_);
    const std::int16_t bottom = argument(input_);
    std::string shown = "setWindow " + std::to_string(top) + " " + std::to_string(bottom);
    // A bottom below 1 needs no test of its own, since top would then be below 1 or above bottom.
    // On 25 rows, 25 to 25 is accepted and 1 to 26 refused.
    const bool invalid = top < 1 || top > bottom || bottom > screen_.model.rows;
    refusedWhen(
        invalid, [&] { screen_.setWindow(top, bottom); }, shown);
    if (!refused_) {
      const ScreenModel& model = screen_.model;
      require(model.windowTop == top && model.windowBottom == bottom && model.cursorRow == top &&
                  model.cursorColumn == 1,
              "setWindow sets the window and puts the cursor on its top left cell", shown);
    }
    return shown;
  }

  std::string moveCursor() {
    const std::uint8_t present = input_.byte();
    const auto row = optionalArgument(input_, (present & 1) != 0);
    const auto column = optionalArgument(input_, (present & 2) != 0);
    std::string shown = "moveCursor " + shownArgument(row) + " " + shownArgument(column);
    const ScreenModel& model = screen_.model;
    // The last row can be reached even from a window that leaves it out. With window 5 to 10 on 25
    // rows, rows 5 to 10 and 25 are accepted, 4 and 11 refused.
    const bool rowRefused =
        row && (*row < 1 || *row > 255 ||
                ((*row < model.windowTop || *row > model.windowBottom) && *row != model.rows));
    const bool columnRefused = column && (*column < 1 || *column > 255 || *column > model.width);
    // Copied because model is a reference and shows the new position once the operation has run.
    const int rowBefore = model.cursorRow;
    const int columnBefore = model.cursorColumn;
    refusedWhen(
        rowRefused || columnRefused, [&] { screen_.moveCursor(row, column); }, shown);
    if (!refused_) {
      // A coordinate left out keeps its old value, a pending wrap in the column included.
      require(model.cursorRow == (row ? *row : rowBefore) &&
                  model.cursorColumn == (column ? *column : columnBefore),
              "moveCursor puts the cursor where it is told", shown);
    }
    return shown;
  }

  // One control code printed from a column on the row (no wrap pending, so
  // no line end comes first) moves the cursor as the control table says.
  void checkControlMove(const CursorAndWindow& before, std::uint8_t code) {
    const int row = before.cursorRow;
    const int column = before.cursorColumn;
    if (column > before.width) return;
    const bool inWindow = row >= before.windowTop && row <= before.windowBottom;
    int expectedRow = row;
    int expectedColumn = column;
    switch (code) {
      case 9:
        // Tab stops are columns 1, 9, 17 and so on: column 10 goes to (9 / 8 + 1) * 8 + 1 = 17.
        // Past the last stop the cursor ends in the pending wrap: on 20 columns, 18 would give 25
        // and is cut to 21.
        expectedColumn = std::min(((column - 1) / 8 + 1) * 8 + 1, before.width + 1);
        break;
      case 10:
      case 13:
        expectedColumn = 1;
        // From the last row the cursor goes to the window's bottom row and no further. With window
        // 5 to 10 on 25 rows, 25 goes to 10, 10 stays, 9 goes to 10, and 15, outside the window,
        // goes to 16.
        if (row == before.rows) expectedRow = before.windowBottom;
        if (expectedRow != before.windowBottom) ++expectedRow;
        break;
      case 11:
      case 12:
        expectedRow = before.windowTop;
        expectedColumn = 1;
        break;
      case 28:
        // Unlike a glyph, this move never leaves a wrap pending: from the last column it goes to
        // the next row, or stays where the window ends or the cursor is outside it.
        if (column < before.width) {
          ++expectedColumn;
        } else if (inWindow && row < before.windowBottom) {
          ++expectedRow;
          expectedColumn = 1;
        }
        break;
      case 29:
        // The mirror of code 28. With window 5 to 10 on 80 columns, 6,1 goes to 5,80, while 5,1
        // stays.
        if (column > 1) {
          --expectedColumn;
        } else if (inWindow && row > before.windowTop) {
          --expectedRow;
          expectedColumn = before.width;
        }
        break;
      case 30:
        // Up and down keep the column, and do nothing outside the window or at its edge.
        if (inWindow && row > before.windowTop) --expectedRow;
        break;
      case 31:
        if (inWindow && row < before.windowBottom) ++expectedRow;
        break;
      // The bell is still compared below, with the position it started from.
      case 7:
        break;
      default:
        return;  // a glyph
    }
    require(screen_.model.cursorRow == expectedRow && screen_.model.cursorColumn == expectedColumn,
            "a control code moves the cursor as the control table says",
            detail_ + ": code " + std::to_string(code) + " from " + std::to_string(row) + "," +
                std::to_string(column) + " in window " + std::to_string(before.windowTop) + "-" +
                std::to_string(before.windowBottom) + " left the cursor at " +
                std::to_string(screen_.model.cursorRow) + "," +
                std::to_string(screen_.model.cursorColumn) + ", not " +
                std::to_string(expectedRow) + "," + std::to_string(expectedColumn));
  }

  void checkCleared() {
    const ScreenModel& model = screen_.model;
    // A blank is a space in the model's present attribute, so a cell left in older colours counts
    // as not cleared.
    const auto blankRow = [&](int row) {
      for (int column = 1; column <= model.width; ++column) {
        const screen::ScreenCell& cell = screen::cellAt(model, row, column);
        if (cell.code != 32 || cell.attribute != model.attribute) return false;
      }
      return true;
    };
    // The band's edges, where a count would be off.
    for (const int row : {model.windowTop, model.windowBottom}) {
      require(blankRow(row), "clear blanks the window in the current colours",
              detail_ + ", row " + std::to_string(row));
    }
    // Checked apart from the band because the last row may lie outside the window.
    require(blankRow(model.rows), "clear blanks the last row too", detail_);
    require(model.cursorRow == model.windowTop && model.cursorColumn == 1,
            "clear puts the cursor on the window's top left cell", detail_);
  }

  // Held by reference, so the reader must outlive the run.
  InputReader& input_;
  TerminalForm screen_;
  TerminalOutputCheck output_;
  std::string detail_;
  bool refused_ = false;
  int bellsExpected_ = 0;
};

}  // namespace
}  // namespace kolvex::fuzz

using namespace kolvex::fuzz;

// The entry point libFuzzer calls, by its fixed name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
  InputReader input(data, size);
  // Screen and output check are built anew for each input, so nothing carries over from one to the
  // next.
  WriterRun run(input);
  run.run();
  // Failures are reported through require and propertyBroken, not through this value.
  return 0;
}
