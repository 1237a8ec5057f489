/*
 * Collects the entries that the current access name may choose from, shows them as a numbered menu
 * and turns the answer into file names in the shared state. collectEntries must fill nameList and
 * listCount before chooseFromList runs, since the menu only reads that list. SelectionMenu then
 * alternates between drawing a page and reading answers until a choice stands or the user ends,
 * and reports the outcome in listResult. The printed name lists share the scan of the
 * administration file and page through NamePrinter instead of the menu.
 */
#include "menu/selection_menu.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"
#include "foundation/dialogue.h"
#include "foundation/frames.h"
#include "foundation/help_topics.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/report_codes.h"
#include "foundation/status_codes.h"
#include "menu/data_dictionary.h"
#include "menu/menu_screen.h"
#include "menu/name_list.h"
#include "menu/name_prompt.h"
#include "menu/procedures.h"
#include "platform/basic_num.h"
#include "platform/file_error.h"

namespace lister {

namespace {

// Each border part is a single byte, so counting characters also counts screen columns.
constexpr char kTopLeft = '\xDA', kHorizontal = '\xC4', kTopRight = '\xBF', kVertical = '\xB3',
               kBottomLeft = '\xC0', kBottomRight = '\xD9';
constexpr int kBoxRow = 5, kBoxColumn = 16, kPageEntries = 10;

// The cast gives access to the accessors of the non-const state; nothing is written through it.
ListContext listContext(const SharedState& st) {
  SharedState& s = const_cast<SharedState&>(st);
  return {s.hostFunction(), st.lists.listMode, st.handover.statusCode,
          s.accessLevel(),  s.layouterFlag(),  padTo(st.handover.currentAccess, kAdminAccessWidth)};
}

// Names printed two to a row, a page at a time, under a heading that the first page shows.
class NamePrinter {
 public:
  NamePrinter(ProgramContext& ctx, int leftColumn, int rightColumn)
      : ctx_(ctx), left_(leftColumn), right_(rightColumn), col_(leftColumn) {}
  // Fills the left column, then the right, and moves down only after a right-hand name, so a new
  // page starts on the left again.
  void print(const std::string& text) {
    // Tested before printing, so a key is awaited only when another name follows a full page. With
    // messageRow 23, row 21 is the last one used.
    if (row_ > ctx_.state.screen.messageRow - 2) {
      ctx_.screen().locate(ctx_.state.screen.messageRow, ctx_.state.screen.leftColumn);
      waitAnyKey(ctx_);
      drawDefaultFrame(ctx_);
      row_ = 6;
    }
    printAt(ctx_, row_, col_, text, colour::kText);
    if (col_ == left_) {
      col_ = right_;
    } else {
      col_ = left_;
      ++row_;
    }
  }

 private:
  ProgramContext& ctx_;
  int left_, right_, col_, row_ = 6;
};

// A negative count gives an empty string; cast directly to size_t it would become a huge length.
// The padding in narrow boxes relies on this.
std::string repeat(char c, int n) { return std::string(static_cast<size_t>(std::max(n, 0)), c); }

// Where the menu's answer is read.
struct MenuPrompt {
  int row = 0;
  // Set only when drawPage has drawn the "D" line, so that the answer "D" is accepted just where
  // it was offered.
  bool defineOffered = false;
};

// One run of the menu over the list in the shared state. drawPage and askUntilRedraw share first_
// and the box layout flag, and each return of false from the latter leads to a fresh page.
class SelectionMenu {
 public:
  SelectionMenu(ProgramContext& ctx, HomeValues& values) : ctx_(ctx), st_(ctx.state), v_(values) {}

  void run() {
    v_.wideLayout = 0;
    st_.procedure.procedureStep = 1;
    st_.procedure.procedureStepCount = 1;
    // Taken is the starting result, and the "D" answer relies on it; ending or a refused single
    // entry overwrites it.
    v_.listResult = listresult::kTaken;
    // Larger positive flags fall back to 1, while zero and negative ones stay as they are.
    if (st_.layouterFlag() > 0) st_.layouterFlag() = 1;
    first_ = 1;
    const int count = st_.lists.listCount;
    // An empty list is shown only for the report views of the main menu.
    if (count == 0 && (st_.hostFunction() > hostfunction::kReports ||
                       st_.lists.listMode == listmode::kProcedures ||
                       st_.handover.statusCode != statuscode::kNormal)) {
      showMessage(ctx_, "128- CANNOT PROCESS REQUEST WITH CURRENT ACCESS NAME");
      v_.listResult = listresult::kEnd;
      return;
    }
    // The help topic follows the host function; other functions keep the last one.
    switch (st_.hostFunction()) {
      case hostfunction::kReports:
        v_.helpTopic = helptopic::kSelectionMenu;
        break;
      case hostfunction::kHostLists:
        v_.helpTopic = helptopic::kHostLists;
        break;
      case hostfunction::kAdHoc:
      case hostfunction::kAdHocBack:
        v_.helpTopic = helptopic::kHostAdHoc;
        break;
      case hostfunction::kProcedure:
      case hostfunction::kProcedureBack:
        v_.helpTopic = helptopic::kHostProcedure;
        break;
      default:
        break;
    }
    // A scroll, a help page or a layout change comes back here, and the whole page is drawn anew
    // from first_.
    while (true) {
      MenuPrompt prompt = drawPage();
      if (askUntilRedraw(prompt)) return;
    }
  }

 private:
  // The page of entries in its box, with the answers offered below them.
  MenuPrompt drawPage() {
    drawDefaultFrame(ctx_);
    const int count = st_.lists.listCount;
    // With 23 entries and first_ at 21 this gives 23, so three rows are drawn; an empty list gives
    // 0 and the entry loop does not run.
    const int last = std::min(first_ + kPageEntries - 1, count);
    if (count > kPageEntries)
      printAt(ctx_, st_.screen.messageRow - 1, st_.screen.leftColumn,
              "PRESS  PgUp/PgDn  KEYS TO SCROLL", colour::kReverse);
    ListContext lc = listContext(st_);
    const bool descriptors = descriptorForm(lc);
    // The label of the first entry stands for the whole list when the box is measured; an empty
    // list has no such entry and counts as 0.
    const int labelLength =
        count > 0 ? static_cast<int>(st_.lists.nameList.at(1).listLabel.size()) : 0;
    MenuBox box = menuBox(lc, count, labelLength, v_.wideLayout);
    const int W = box.innerWidth, V = box.leftWidth;
    const bool plain =
        isMonochrome(st_) || (st_.handover.statusCode == statuscode::kNormal && count == 0);
    const colour::Pair leftPair = colour::kPanel.pick(plain),
                       rightPair = colour::kListSide.pick(plain);
    // Titles.
    const std::string& title = st_.lists.reportTitle;
    // The offset is 4 less than for the name below because "*** " comes first. With titleWidth 50
    // and a title of 20 characters the stars start at column 28 and the title itself at 32, where
    // a name of 20 characters would start too.
    int titleCol = cintRound((box.titleWidth - static_cast<int>(title.size()) + 2) * 0.5 + 12);
    printAt(ctx_, 2, titleCol, "*** " + title + " ***", colour::kBright);
    if (st_.hostFunction() == hostfunction::kReports) {
      std::string name = st_.lists.listMode == listmode::kProcedures      ? "REPORT PROCEDURES"
                         : st_.handover.statusCode == statuscode::kNormal ? "REPORT VIEWS"
                                                                          : "SELECTION MENU";
      int col = cintRound((box.titleWidth - static_cast<int>(name.size()) + 2) * 0.5 + 16);
      printAt(ctx_, 4, col, name, colour::kTitle);
    }
    // The box and its entries.
    int row = kBoxRow;
    // Draws one box row and steps row down. A narrow box drops the right part of every row,
    // borders included, so the closing character stays aligned; it is printed wherever the cursor
    // stands after the parts.
    auto line = [&](const std::string& leftPart, const std::string& rightPart, char end) {
      printAt(ctx_, row, kBoxColumn, leftPart, leftPair);
      if (!box.narrow) {
        paint(ctx_.screen(), rightPair);
        ctx_.screen().print(rightPart);
      }
      ctx_.screen().print(std::string(1, end));
      ++row;
    };
    line(std::string(1, kTopLeft) + repeat(kHorizontal, V), repeat(kHorizontal, W - V), kTopRight);
    for (int n = first_; n <= last; ++n) {
      const NameListEntry& e = st_.lists.nameList.at(n);
      // Skips the first two characters of the label, the first being the place where askEntryDrive
      // writes the drive; a label of two or fewer shows as empty.
      std::string label = e.listLabel.size() > 2 ? e.listLabel.substr(2) : std::string();
      // Numbers are right-aligned in two places, so " 7." lines up with "10." on the same page.
      std::string number = std::string(1, kVertical) + fmt::format("{:>2}. ", n);
      if (descriptors)
        line(number + e.listDescriptor, " ( " + label + " )", kVertical);
      else
        line(number + label, rightText(e.listKind), kVertical);
    }
    // "D" is offered where a new view may be defined (the views of the main menu), "E" always.
    MenuPrompt prompt;
    if (st_.lists.listMode != listmode::kProcedures &&
        st_.report.reportOption != reportoption::kUnattended &&
        st_.handover.statusCode == statuscode::kNormal) {
      // Reset on each drawing of such a page; the answer "D" sets it to 1.
      st_.options.wideNumberEntry = 0;
      if (st_.hostFunction() == hostfunction::kReports) {
        prompt.defineOffered = true;
        // The text is 21 characters long, so the padding fills the left part to V, the width of
        // the top border. The "E" row does the same with its 7 characters.
        line(std::string(1, kVertical) + " D. DEFINE A NEW VIEW" + repeat(' ', V - 21),
             repeat(' ', W - V), kVertical);
      }
    }
    line(std::string(1, kVertical) + " E. END" + repeat(' ', V - 7), repeat(' ', W - V), kVertical);
    line(std::string(1, kBottomLeft) + repeat(kHorizontal, V), repeat(kHorizontal, W - V),
         kBottomRight);
    // The prompt row, one row lower for the lists that offer no "D".
    const bool gap = st_.report.reportOption == reportoption::kUnattended ||
                     st_.handover.statusCode != statuscode::kNormal ||
                     st_.lists.listMode == listmode::kProcedures ||
                     st_.hostFunction() > hostfunction::kReports;
    // The extra row makes up for the missing "D" line: with ten entries the box ends on row 18
    // with "D" and on row 17 without it, and the prompt stands on row 19 in both cases.
    prompt.row = gap ? row + 1 : row;
    paint(ctx_.screen(), colour::kText);
    return prompt;
  }

  // Reads answers until the page must be drawn again (false) or the menu ends (true).
  bool askUntilRedraw(const MenuPrompt& prompt) {
    const int count = st_.lists.listCount;
    // Two places are needed from the tenth entry on.
    const int width = count > 9 ? 2 : 1;
    while (true) {
      const int col = st_.screen.leftColumn + 6;
      printAt(ctx_, prompt.row, col, "OPTION =>" + repeat('_', width), colour::kBright);
      // The prompt "OPTION =>" takes 9 columns, so the field covers the underscores printed after
      // it.
      const int answerCol = col + 9;
      InputField field{answerCol, answerCol + width - 1,
                       std::string(static_cast<size_t>(width), ' ')};
      printAt(ctx_, prompt.row, answerCol, field.fieldText, colour::kBright);
      ctx_.screen().locate(prompt.row, answerCol);
      int keyCode = 0;
      {
        // The inner block limits the paged screen mode to the editing of the field; it ends before
        // the key is handled.
        ScopedScreenMode paged(st_, statuscode::kPagedList);
        keyCode = editField(ctx_, field);
      }
      paint(ctx_.screen(), colour::kText);
      const std::string& answer = field.fieldText;
      // Common keys come first. Help needs a redraw, taken notes ask again on the same page, and
      // the remaining keys go on to the menu's own tests.
      switch (handleCommonKeys(ctx_, keyCode, v_.helpTopic)) {
        case CommonKey::kHelpShown:
          return false;
        case CommonKey::kNotesTaken:
          continue;
        case CommonKey::kLeave:
          end();
          return true;
        case CommonKey::kNoHelp:
        case CommonKey::kOther:
          break;
      }
      if (keyCode == keycode::kPgUp || keyCode == keycode::kPgDn) {
        first_ = keyCode == keycode::kPgUp ? pageUp(first_, count) : pageDown(first_, count);
        return false;
      }
      // A letter counts anywhere in the field and is tested before the number, so "1E" ends the
      // menu instead of choosing entry 1.
      if (answer.find('E') != std::string::npos) {
        end();
        return true;
      }
      if (prompt.defineOffered && answer.find('D') != std::string::npos) {
        st_.options.wideNumberEntry = 1;
        // Entry 0 together with the result Taken tells a new view from a chosen one.
        st_.lists.chosenEntry = 0;
        st_.fields.screenFileName = "###.SCR";
        st_.fields.viewKind = "DB";
        return true;
      }
      // Switches between the two layouts, which menuBox applies on the redraw; in the report menu
      // the character has no such meaning.
      if (st_.hostFunction() > hostfunction::kReports && answer.find('~') != std::string::npos) {
        v_.wideLayout = v_.wideLayout == 0 ? 1 : 0;
        return false;
      }
      const int n = answerNumber(answer);
      // The limit is the whole list, not the page: entry 15 can be typed while 1 to 10 are shown.
      // An unusable number asks again with an empty field.
      if (n < 1 || n > count) continue;
      // Without a drive override the entry's drive is asked.
      if (st_.handover.driveOverride == " ") {
        bool redraw = false, ended = false;
        // Must come before take, which builds the file names from the entry that receives the
        // drive here.
        askEntryDrive(n, redraw, ended);
        if (ended) return true;
        if (redraw) return false;
      }
      if (take(n)) return true;
    }
  }

  void end() {
    drawFrameLine(ctx_);
    v_.listResult = listresult::kEnd;
  }

  // Has three outcomes: ended when the user leaves, redraw after the help key, or neither, with
  // the drive written into the entry.
  void askEntryDrive(int n, bool& redraw, bool& ended) {
    clearMessageArea(ctx_);
    paint(ctx_.screen(), colour::kBright);
    DriveAnswer d = askDrive(ctx_);
    paint(ctx_.screen(), colour::kText);
    if (keycode::isLeaveKey(d.keyCode)) {
      end();
      ended = true;
      return;
    }
    if (d.keyCode == keycode::kF4OrBack) {
      // The page is redrawn for this key even when no help is available.
      if (st_.helpAvailable()) showHelp(ctx_, helptopic::kSelectionMenu);
      redraw = true;
      return;
    }
    NameListEntry& e = st_.lists.nameList.at(n);
    // The drive replaces the first character in the list entry itself, so it lasts as long as the
    // list. Empty strings are skipped because they have no character to replace.
    for (std::string* s : {&e.listScreen, &e.listMaster, &e.listLabel})
      if (!s->empty()) (*s)[0] = d.drive;
  }

  // True when the choice stands; false when the menu asks again.
  bool take(int n) {
    const NameListEntry& e = st_.lists.nameList.at(n);
    st_.lists.chosenEntry = n;
    st_.lists.chosenRecord = e.listReference;
    // Cutting at the first blank removes the padding before the extension is added: "C:STOCK  "
    // becomes "C:STOCK.SCR".
    st_.fields.screenFileName = std::string(upToBlank(e.listScreen)) + ".SCR";
    st_.fields.viewKind = e.listKind;
    if (st_.lists.listMode == listmode::kProcedures) {
      // For a procedure the list number replaces the entry's reference, and it must be set before
      // readProcedure, which is given no number of its own. The data file names are not touched.
      st_.lists.chosenRecord = n;
      readProcedure(ctx_, v_);
      return true;
    }
    std::string master(upToBlank(e.listMaster));
    st_.fields.dataFileName = master + ".DAT";
    st_.fields.indexFileName = master + ".IND";
    st_.fields.controlFileName = master + ".CTL";
    const ScreenCount c = countChosenScreen(ctx_, st_.fields.screenFileName);
    // A screen without items cannot be used. If it is the only entry the menu ends with Nothing,
    // since asking again could offer no other; in a longer list the user chooses again.
    if (c.count <= 0 || c.widestItem == 0) {
      if (st_.lists.listCount == 1) {
        v_.listResult = listresult::kNothing;
        return true;
      }
      return false;
    }
    v_.listResult = listresult::kTaken;
    return true;
  }

  ProgramContext& ctx_;
  SharedState& st_;
  HomeValues& v_;
  // Number of the first entry on the page, counted from 1.
  int first_ = 1;
};

}  // namespace

// Reads the administration file in record order, and entryUse decides for each entry whether it is
// printed, taken or passed over. Printed names do not enter the list, so listCount counts only the
// taken ones.
void collectEntries(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  st.lists.listCount = 0;
  const bool printing = st.lists.listMode == listmode::kPrintedNames;
  if (printing) {
    drawDefaultFrame(ctx);
    printAt(ctx, 3, 26, "LIST OF EXISTING NAMES", colour::kTitle);
  }
  NamePrinter printer(ctx, 10, 50);
  ListContext lc = listContext(st);
  // A read error ends the list with the entries found so far.
  try {
    AdministrationFile adm(ctx, false);
    const int count = adm.count();
    for (int n = 1; n <= count; ++n) {
      AdminEntry e = adm.read(n);
      EntryUse use = entryUse(e, lc);
      if (use == EntryUse::Print) {
        // Drops the two leading characters and keeps up to eight: "C:CUSTOMER" prints as
        // "CUSTOMER".
        printer.print(e.masterName.size() > 2 ? e.masterName.substr(2, 8) : std::string());
        continue;
      }
      if (use != EntryUse::Take) continue;
      auto entry = makeListEntry(e, n, lc);
      if (!entry) continue;
      // The count is raised first, so the first entry lands at index 1. Testing the capacity after
      // the store lets the last place be used and ends the scan before the next entry could
      // overrun it.
      st.lists.nameList.at(++st.lists.listCount) = *entry;
      if (st.lists.listCount >= st.capacity.listCapacity) break;
    }
    adm.close();
  } catch (const FileError&) {
  } catch (const FormatError&) {
  }
  // Reached after a read error too, so the text colour is restored either way.
  paint(ctx.screen(), colour::kText);
}

void chooseFromList(ProgramContext& ctx, HomeValues& values) { SelectionMenu(ctx, values).run(); }

// Prints the views of the current access name with their master files and leaves the selection
// list untouched.
void listViewNames(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  drawDefaultFrame(ctx);
  printAt(ctx, 3, 26, " LIST OF EXISTING NAMES ", colour::kTitle);
  // A line has at most 29 characters (two names of 8 and 13 of fixed text), so it fits the 40
  // columns between the two starts.
  NamePrinter printer(ctx, 5, 45);
  // Padded because the comparison below is exact and would fail on a difference in trailing
  // blanks.
  const std::string access = padTo(st.handover.currentAccess, kAdminAccessWidth);
  try {
    AdministrationFile adm(ctx, false);
    const int count = adm.count();
    for (int n = 1; n <= count; ++n) {
      AdminEntry e = adm.read(n);
      if (e.accessName != access || e.entryKind != kKindView) continue;
      auto part = [](const std::string& s) {
        return s.size() > 2 ? s.substr(2, 8) : std::string();
      };
      // An entry "C:SALES" on master "C:CUSTOMER" prints as "SALES - (VIEW OF CUSTOMER)".
      printer.print(part(e.entryName) + " - " + "(VIEW OF " + part(e.masterName) + ")");
    }
    adm.close();
  } catch (const FileError&) {
  } catch (const FormatError&) {
  }
  paint(ctx.screen(), colour::kText);
}

}  // namespace lister
