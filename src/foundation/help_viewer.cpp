#include "foundation/help_viewer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "formats/help_file.h"
#include "foundation/dialogue.h"
#include "foundation/frames.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/option_numbers.h"
#include "foundation/palette.h"
#include "foundation/status_codes.h"
#include "foundation/table_slots.h"
#include "platform/environment.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {
namespace {

// The help menu: next page, previous page, another topic, end.  F4 inside the help offers the
// menu again.
constexpr int kHelpOptions[] = {opt::kPageNext, opt::kPreviousPage, opt::kSelect, opt::kEnd};
constexpr MenuTable kHelpMenu{kHelpOptions, {}};

class HelpViewer {
 public:
  explicit HelpViewer(ProgramContext& ctx) : ctx_(ctx), s_(ctx.state), h_(ctx.state.help) {}

  void run(std::string_view topicId);

 private:
  std::optional<HelpField> layoutField(int f) const {
    if (f < 1 || f > h_.helpLayout.rows() || h_.helpLayout.cols() < 5) return std::nullopt;
    const auto& l = h_.helpLayout;
    return HelpField{l.at(f, helpslot::kRow), l.at(f, helpslot::kColumn),
                     l.at(f, helpslot::kLength), l.at(f, helpslot::kOffset),
                     l.at(f, helpslot::kStart)};
  }
  int indexSize() const {
    return std::min({h_.helpIndexSize, h_.helpIndexIds.size(), h_.helpIndexRecords.size()});
  }
  bool openFile();
  std::optional<int> findTopic(const std::string& id) const;
  bool showEntry(int entry);
  void showPage(const std::string& record);
  void printMarked(const std::string& text);
  // The topic prompt; false when the help is to end.
  bool askTopic();

  ProgramContext& ctx_;
  SharedState& s_;
  const SharedState::Help& h_;
  std::string file_;
  int idLength_ = 0;
  colour::Pair page_ = colour::kPanel.colour, mark_ = colour::kHelpMark.colour;
  int current_ = 0;   // index entry of the page shown
  int previous_ = 0;  // index entry of the page shown before it
};

bool HelpViewer::openFile() {
  const std::string& name = h_.helpFileName;
  if (name.size() < 3 || h_.helpRecordLength < 1) return false;
  std::string dosName = name.substr(0, 2) + s_.handover.dataDirectory + name.substr(2);
  auto path = ctx_.env.drives.resolve(dosName);
  if (!path) return false;
  try {
    file_ = readWholeFile(*path);
  } catch (const FileError&) {
    return false;
  }
  return true;
}

std::optional<int> HelpViewer::findTopic(const std::string& id) const {
  const size_t n = id.size();
  if (h_.helpFileTag.substr(0, n) < id) return std::nullopt;  // beyond the highest id
  for (int i = 1; i <= indexSize(); ++i) {
    std::string entry = h_.helpIndexIds.at(i).substr(0, n);
    if (entry > id) return std::nullopt;
    if (entry == id) {
      int record = h_.helpIndexRecords.at(i);
      if (record < 1 || record > h_.helpIndexSize) return std::nullopt;
      return i;
    }
  }
  return std::nullopt;
}

// Reads and shows the page of an index entry; false when its record is not in the file.
bool HelpViewer::showEntry(int entry) {
  auto record = helpPageRecord(file_, h_.helpRecordLength, h_.helpIndexRecords.at(entry));
  if (!record) return false;
  if (entry != current_) {
    previous_ = current_ == 0 ? entry : current_;
    current_ = entry;
  }
  showPage(*record);
  return true;
}

void HelpViewer::showPage(const std::string& record) {
  Screen& scr = ctx_.screen();
  ctx_.frameMode = kFrameOpenTop;
  drawFrame(ctx_);
  for (int f = 1; f <= h_.helpTopicCount; ++f) {
    auto field = layoutField(f);
    if (!field || field->start < 1 || field->length == 0) continue;
    scr.locate(field->row, field->column + field->columnOffset);
    printMarked(helpFieldText(record, *field));
  }
  paint(scr, colour::kText);
}

// Text between "{" and "}" highlighted, each brace shown as a blank; a "{" without a "}" at
// least two characters further shows as a blank before the rest of the text.
void HelpViewer::printMarked(const std::string& text) {
  Screen& scr = ctx_.screen();
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    paint(scr, page_);
    scr.print(text.substr(i, open == std::string::npos ? std::string::npos : open - i));
    if (open == std::string::npos) return;
    size_t close = open + 2 <= text.size() ? text.find('}', open + 2) : std::string::npos;
    if (close == std::string::npos) {
      scr.print(" " + text.substr(open + 1));
      return;
    }
    paint(scr, mark_);
    scr.print(" " + text.substr(open + 1, close - open - 1) + " ");
    i = close + 1;
  }
}

bool HelpViewer::askTopic() {
  Screen& scr = ctx_.screen();
  const auto& g = s_.screen;
  clearMessageArea(ctx_);
  paint(scr, page_);
  scr.print("ENTER SELECTION =>");
  const int row = scr.row(), start = scr.col();
  scr.print(std::string(static_cast<size_t>(idLength_), '_'));
  scr.locate(g.messageRow + 2, g.leftColumn);
  scr.print(" NOTE: ENTER  0.00.1  TO DISPLAY TABLE OF CONTENTS");
  scr.locate(row, start);
  InputField field{start, start + idLength_ - 1, std::string(static_cast<size_t>(idLength_), '_')};
  int keyCode = editField(ctx_, field);
  paint(scr, colour::kText);
  if (keyCode == keycode::kF2 || keyCode == keycode::kF3) return false;
  std::string id = field.fieldText;
  id.erase(id.find_last_not_of(" _") + 1);
  if (keyCode == keycode::kF1 || id.empty()) return true;
  if (auto entry = findTopic(id)) showEntry(*entry);
  return true;
}

void HelpViewer::run(std::string_view topicId) {
  // The id must fit the topic id field.
  auto idField = layoutField(h_.helpIdField);
  if (!idField) return;
  idLength_ = idField->length;
  if (topicId.empty() || static_cast<int>(topicId.size()) > idLength_) return;
  const bool mono = isMonochrome(s_);
  page_ = colour::kPanel.pick(mono);
  mark_ = colour::kHelpMark.pick(mono);
  // Open the help file.
  if (!openFile()) return;
  // Find the topic.
  auto entry = findTopic(std::string(topicId));
  if (!entry || !showEntry(*entry)) return;
  // Browse.
  for (;;) {
    if (!anyOptionEnabled(s_, kHelpMenu.options)) return;
    const OptionAnswer answer = runOptionMenu(ctx_, kHelpMenu);
    const int option = optionAt(s_, answer);
    if (option == opt::kEnd || answer.keyCode == keycode::kF2 || answer.keyCode == keycode::kF3)
      return;
    bool shown = true;
    if (answer.keyCode == keycode::kF1) {
      shown = showEntry(previous_);
    } else if (option == opt::kPageNext) {
      shown = showEntry(std::min(current_ + 1, indexSize()));
    } else if (option == opt::kPreviousPage) {
      shown = showEntry(std::max(current_ - 1, 1));
    } else if (option == opt::kSelect) {
      if (!askTopic()) return;
    }
    if (!shown) return;
  }
}

// Step 2 of the notepad: each line with a blank before and after, in 15 on 0.
void printNoteLines(ProgramContext& ctx, int width) {
  const auto& g = ctx.state.screen;
  Screen& scr = ctx.screen();
  paint(scr, colour::kBright);
  const size_t room = static_cast<size_t>(std::max(g.screenWidth - g.leftColumn + 1, 0));
  for (int i = 1; i <= SharedState::kNoteLineCount; ++i) {
    std::string line = ctx.state.help.noteLines.at(i);
    line.resize(static_cast<size_t>(std::max(width, 0)), ' ');
    scr.locate(g.messageRow + i - 1, g.leftColumn);
    scr.print((" " + line + " ").substr(0, room));
  }
}

int noteWidth(const SharedState& s) { return s.screen.areaWidth - s.screen.leftColumn; }

}  // namespace

void showHelp(ProgramContext& ctx, std::string_view topicId) { HelpViewer(ctx).run(topicId); }

void showNotes(ProgramContext& ctx) {
  printNoteLines(ctx, noteWidth(ctx.state));
  paint(ctx.screen(), colour::kText);
}

void takeNotes(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  const auto& g = s.screen;
  Screen& scr = ctx.screen();
  const int width = noteWidth(s);
  if (width < 1) return;
  // The title row above the message area and a blank key-help bar, in black on white.
  paint(scr, colour::kReverse);
  std::string title = "TAKE NOTES!" + std::string(15, ' ') + "PRESS  End Key  WHEN DONE";
  title.resize(static_cast<size_t>(std::max(g.areaWidth, 0)), ' ');
  scr.locate(g.messageRow - 1, g.leftColumn);
  scr.print(title);
  scr.locate(g.keyBarRow, g.leftColumn);
  scr.print(std::string(static_cast<size_t>(std::max(g.areaWidth, 0)), ' '));
  // The lines kept so far.
  printNoteLines(ctx, width);
  // Edit the lines in turn, in paged list mode; the caller's mode comes back on every exit.
  const ScopedScreenMode pagedList(s, statuscode::kPagedList);
  int line = 1;
  for (;;) {
    auto& note = s.help.noteLines.at(line);
    InputField field{g.leftColumn + 1, g.areaWidth, note};
    field.fieldText.resize(static_cast<size_t>(width), ' ');
    scr.locate(g.messageRow + line - 1, field.fieldStart);
    int keyCode = editField(ctx, field);
    note = field.fieldText;
    note.erase(note.find_last_not_of(' ') + 1);
    if (keyCode == keycode::kF4OrBack) {
      printNoteLines(ctx, width);
      line = 1;
      continue;
    }
    if (keyCode == keycode::kEnd || keyCode == keycode::kF1 || keyCode == keycode::kF2 ||
        keyCode == keycode::kF3)
      break;
    line = line % SharedState::kNoteLineCount + 1;
  }
  // The row above the message area becomes a frame line again.
  paint(scr, colour::kReverse);
  scr.locate(g.messageRow - 1, g.leftColumn);
  scr.print(std::string(static_cast<size_t>(std::max(g.areaWidth, 0)),
                        g.frameHorizontal.empty() ? ' ' : g.frameHorizontal[0]));
  paint(scr, colour::kText);
  clearMessageArea(ctx);
}

}  // namespace lister
