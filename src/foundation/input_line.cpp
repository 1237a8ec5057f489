#include "foundation/input_line.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "formats/field_format.h"
#include "foundation/key_map.h"
#include "foundation/status_codes.h"
#include "platform/keys.h"

namespace lister {
namespace {

int code(char c) { return static_cast<unsigned char>(c); }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Printable characters that an alnumOnly field refuses: everything but letters, digits, blank.
bool isAlnumRefused(int c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c >= 123;
}

bool inModes(int mode, std::initializer_list<int> modes) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// The extended keys of the editor reduced to its common keys.
bool isCommonKey(int scanCode) {
  switch (scanCode) {
    case keys::kF1:
    case keys::kF2:
    case keys::kF3:
    case keys::kLeft:
    case keys::kRight:
    case keys::kDel:
    case keys::kIns:
      return true;
    default:
      return false;
  }
}

// The editor's working state for one call.
class Editor {
 public:
  Editor(ProgramContext& ctx, InputField& field)
      : ctx_(ctx), s_(ctx.state), scr_(ctx.screen()), f_(field) {}

  int run();

 private:
  int width() const { return f_.fieldEnd - f_.fieldStart + 1; }
  bool onePosition() const { return f_.fieldStart == f_.fieldEnd; }
  // The reduced editor matches none of the mode conditions.
  int mode() const { return f_.commonKeysOnly ? -1 : s_.handover.statusCode; }
  void showCursor(int stop) {
    scr_.locate(row_, col_);
    scr_.setCursorVisible(true);
    scr_.setCursorShape(0, stop);
  }
  void reprint() {
    scr_.locate(row_, f_.fieldStart);
    scr_.print(f_.fieldText);
  }
  // Stores a character at the cursor column, echoes it and moves right.
  void type(char c) {
    f_.fieldText[static_cast<size_t>(col_ - f_.fieldStart)] = c;
    scr_.locate(row_, col_);
    scr_.print(std::string(1, c));
    ++col_;
  }
  bool acceptable(const std::string& key) const {
    if (keys::isExtended(key) || key.size() != 1) return false;
    int c = code(key[0]);
    if (c < 32 || c > s_.screen.maxCharCode) return false;
    return !(f_.alnumOnly && isAlnumRefused(c));
  }
  // Ends the edit: the typed part of the field is translated through the key map.
  int endTranslated(int keyCode) {
    int typed = std::min(col_ - f_.fieldStart, width());
    if (typed > 0) {
      std::string head = translateKeys(s_, f_.fieldText.substr(0, static_cast<size_t>(typed)));
      f_.fieldText.replace(0, static_cast<size_t>(typed), head);
    }
    return end(keyCode);
  }
  int end(int keyCode) {
    scr_.setCursorVisible(false);
    return keyCode;
  }
  // One key read; the key code when it ends the edit.
  std::optional<int> handleKey(const std::string& key);
  // An extended key by its scan code: an ending key, a cursor move, Del or Ins.
  std::optional<int> extendedKey(int scanCode);
  // The extended keys that end the edit in the current mode.
  std::optional<int> endingKey(int scanCode);
  // Left or Backspace: left without erasing; before the start the edit backs out (modes 6
  // and 20) or the cursor stays.
  std::optional<int> moveLeft();
  // Right: as if the character under the cursor were typed again.
  std::optional<int> moveRight();
  // Del: the characters after the cursor move left, the last position becomes "_".
  void deleteAtCursor();
  // Only characters 32..maxCharCode are typed: into the field at the cursor, echoed.
  std::optional<int> typeCharacter(const std::string& key);
  // Past the end the field is full: the edit ends with keyCode.
  std::optional<int> endWhenFull(int keyCode);
  void insertMode();

  ProgramContext& ctx_;
  SharedState& s_;
  Screen& scr_;
  InputField& f_;
  int row_ = 1, col_ = 1;
};

int Editor::run() {
  // The field always has one character per column, and typing starts inside it.
  f_.fieldEnd = std::max(f_.fieldEnd, f_.fieldStart);
  f_.fieldText.resize(static_cast<size_t>(width()), '_');
  row_ = scr_.row();
  col_ = std::clamp(scr_.col(), f_.fieldStart, f_.fieldEnd);
  ctx_.console.flushKeys();  // keys typed ahead are lost
  for (;;) {
    showCursor(s_.screen.cursorStopLine);
    if (const std::optional<int> ended = handleKey(ctx_.console.waitKey())) return *ended;
  }
}

std::optional<int> Editor::handleKey(const std::string& key) {
  if (f_.alnumOnly && key.size() == 1 && isAlnumRefused(code(key[0]))) return std::nullopt;
  if (keys::isExtended(key)) return extendedKey(keys::scanCode(key));
  if (key.size() == 1 && key[0] == keys::kBackspace) return moveLeft();
  if (key.size() == 1 && key[0] == keys::kEnter) return endTranslated(keycode::kEnter);
  return typeCharacter(key);
}

std::optional<int> Editor::extendedKey(int sc) {
  if (f_.commonKeysOnly && !isCommonKey(sc)) return std::nullopt;
  if (const std::optional<int> ended = endingKey(sc)) return ended;
  switch (sc) {
    case keys::kRight:
      return moveRight();
    case keys::kLeft:
      return moveLeft();
    case keys::kDel:
      deleteAtCursor();
      return std::nullopt;
    case keys::kIns:
      insertMode();
      return std::nullopt;
    default:
      return std::nullopt;  // any other extended key is ignored
  }
}

std::optional<int> Editor::endingKey(int sc) {
  // Alt-1..Alt-8 entered into a one-position field in mode 6.
  if (mode() == statuscode::kNormal && onePosition() && sc >= keys::kAlt1 &&
      sc <= keys::kAlt1 + 7) {
    type(static_cast<char>(sc));
    return end(keycode::kAltDigit);
  }
  switch (sc) {
    case keys::kF1:
      return end(keycode::kF1);
    case keys::kF2:
      return end(keycode::kF2);
    case keys::kF3:
      return end(keycode::kF3);
    case keys::kAltF4:
      return end(keycode::kNotepad);
    case keys::kF4:
      return end(keycode::kHelp);
    case keys::kF5:
      return end(keycode::kF5);
    default:
      break;
  }
  if (sc == keys::kF6 && mode() == statuscode::kPlainMode) return endTranslated(keycode::kF6);
  if (sc >= keys::kF7 && sc <= keys::kF10 && mode() == statuscode::kNormal && onePosition())
    return end(keycode::kF7 + (sc - keys::kF7));
  if (mode() == statuscode::kPagedList && sc == keys::kPgUp) return end(keycode::kPgUp);
  if (mode() == statuscode::kPagedList && sc == keys::kPgDn) return end(keycode::kPgDn);
  if (inModes(mode(), {statuscode::kPlainMode, statuscode::kNormal})) {
    if (sc == keys::kUp) return end(keycode::kUp);
    if (sc == keys::kLeft && col_ == f_.fieldStart) return end(keycode::kUp);
    if (sc == keys::kDown) return end(keycode::kDown);
  }
  if (sc == keys::kEnd && inModes(mode(), {statuscode::kPlainMode, statuscode::kNameMode,
                                           statuscode::kNormal, statuscode::kPagedList}))
    return end(keycode::kEnd);
  if (sc == keys::kHome && mode() == statuscode::kPlainMode) return end(keycode::kHome);
  return std::nullopt;
}

std::optional<int> Editor::moveLeft() {
  --col_;
  if (col_ < f_.fieldStart) {
    if (inModes(mode(), {statuscode::kNormal, statuscode::kPagedList}))
      return end(keycode::kF4OrBack);
    col_ = f_.fieldStart;
  }
  return std::nullopt;
}

std::optional<int> Editor::moveRight() {
  ++col_;
  return endWhenFull(keycode::kRightPast);
}

void Editor::deleteAtCursor() {
  const size_t at = static_cast<size_t>(col_ - f_.fieldStart);
  f_.fieldText.erase(at, 1);
  f_.fieldText.push_back('_');
  reprint();
}

std::optional<int> Editor::typeCharacter(const std::string& key) {
  if (key.size() != 1 || code(key[0]) < 32 || code(key[0]) > s_.screen.maxCharCode)
    return std::nullopt;
  type(key[0]);
  // A letter in the first position ends a one-letter answer.
  if (f_.letterExits && col_ - 1 == f_.fieldStart && isLetter(key[0]))
    return endTranslated(keycode::kTyped);
  return endWhenFull(keycode::kTyped);
}

std::optional<int> Editor::endWhenFull(int keyCode) {
  if (col_ > f_.fieldEnd) return endTranslated(keyCode);
  return std::nullopt;
}

void Editor::insertMode() {
  // The insert cursor is half the normal height, halves rounded to even.
  int half = static_cast<int>(std::nearbyint(s_.screen.cursorStopLine / 2.0));
  showCursor(half);
  for (;;) {
    std::string key = ctx_.console.waitKey();
    // A key that cannot be typed ends insert mode and is dropped; so does any key on the
    // last position, where nothing can move right.
    if (!acceptable(key) || col_ == f_.fieldEnd) return;
    size_t at = static_cast<size_t>(col_ - f_.fieldStart);
    f_.fieldText.insert(at, 1, key[0]);
    f_.fieldText.pop_back();
    reprint();
    ++col_;
    showCursor(s_.screen.cursorStopLine);
    if (col_ >= f_.fieldEnd) return;
  }
}

}  // namespace

bool isMonochrome(const SharedState& state) {
  const std::string& c = state.screen.configRecord;
  return c.size() >= 49 && c.compare(45, 4, "MONO") == 0;
}

KeyRead readOneKey(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  // On the message rows the rest of the row is blanked first.
  scr.setCursorVisible(true);
  if (scr.row() >= s.screen.messageRow) {
    int r = scr.row();
    int c = std::max(scr.col(), s.screen.leftColumn);
    if (c < s.screen.screenWidth) {
      scr.locate(r, c);
      scr.print(std::string(static_cast<size_t>(s.screen.screenWidth - c), ' '));
    }
    scr.locate(r, c);
  }
  // Keys typed ahead are lost.
  ctx.console.flushKeys();
  KeyRead read;
  read.key = ctx.console.waitKey();
  scr.setCursorVisible(false);
  read.keyCode = keycode::kTyped;
  // F1..F4 and Alt-F4 by their key numbers, without echo.
  int number = keys::keyNumber(read.key);
  if ((number >= keycode::kF1 && number <= keycode::kF4OrBack) || number == keycode::kNotepad) {
    read.keyCode = number;
    return read;
  }
  // Anything else is typed text; a character is echoed as translated.
  if (read.key.size() == 1 && code(read.key[0]) >= 32) scr.print(translateKeys(s, read.key));
  return read;
}

int editField(ProgramContext& ctx, InputField& field) { return Editor(ctx, field).run(); }

std::string translateKeys(const SharedState& state, std::string_view text) {
  std::string out(text);
  KeyMap(state).apply(out);
  return out;
}

void applyFieldColours(ProgramContext& ctx, int item) {
  const auto& attrs = ctx.state.fields.fieldAttr;
  int fg = attrs.at(item, attr::kForeground);
  int bg = attrs.at(item, attr::kBackground);
  // A monochrome display shows coloured fields as bright on black.
  if (isMonochrome(ctx.state) && fg >= 2 && fg <= 7) {
    fg = 8;
    bg = 1;
  }
  // Colours outside 1..8 fall back to fixed pairs.
  if (fg <= 0) {
    fg = 8;
    bg = 1;
  } else if (fg >= 9) {
    fg = 2;
    bg = 1;
  }
  // Stored colours are one above the text-mode colour; bright adds 8.
  if (attrs.at(item, attr::kIntensity) == 2)
    fg += 7;
  else
    fg -= 1;
  bg -= 1;
  ctx.screen().color(fg, bg);
}

std::string expandFieldFormat(const SharedState& state, int item, int formatLength) {
  // Pairs start at 1, 3, 5 ... up to formatLength, so an odd length takes its pair's mask too.
  const int n = std::max(formatLength, 0);
  const std::string& format = state.fields.fieldFormat.at(item);
  return expandFieldFormat(std::string_view(format).substr(0, static_cast<size_t>(n + n % 2)),
                           state.fields.fieldAttr.at(item, attr::kLength),
                           state.screen.wholeFieldFormatChars);
}

}  // namespace lister
