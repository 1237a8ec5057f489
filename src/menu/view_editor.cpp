/*
 * Runs the full-screen dialogue in which the user picks, orders and computes the fields of a view,
 * then turns the result into the field table. A loop draws the rows, takes one command and carries
 * it out on the shared view state, until a key or a full sequence ends it. Prompts hand back an
 * Action, where None means that the dialogue goes on. The candidate rows must already be in place,
 * because the screen only numbers and sequences them and adds computed rows after them. Finishing
 * warns about unselected computed rows and builds the field table last, so an abandoned dialogue
 * never reaches that step.
 */
#include "menu/view_editor.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "foundation/dialogue.h"
#include "foundation/frames.h"
#include "foundation/help_topics.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/option_numbers.h"
#include "foundation/status_codes.h"
#include "foundation/table_slots.h"
#include "menu/formula_check.h"
#include "menu/formulas.h"
#include "menu/menu_screen.h"
#include "menu/view_candidates.h"
#include "menu/view_sequence.h"
#include "platform/basic_num.h"

namespace lister {

namespace {

constexpr int kPageRows = 14;
constexpr int kBandWidth = 56;
const std::string kEnterKey = "\x11\xC4\xD9";

// What a key at a prompt of the definition screen does besides answering it.
enum class Action { None, Restart, Finish, Abandon, Help, Notes };

// The key that ended a prompt and the field as edited, fill characters included; callers cut the
// text themselves before using it.
struct Reply {
  int keyCode = 0;
  std::string text;
};

// One run of the definition screen. It keeps no copy of the sequence or the stored rows: each
// command changes the shared state directly, and the next drawScreen shows the outcome.
class ViewEditor {
 public:
  ViewEditor(ProgramContext& ctx, HomeValues& values)
      : ctx_(ctx), st_(ctx.state), v_(values), scr_(ctx.screen()) {}

  // menu() comes back only with Restart, Finish or Abandon. Restart merely returns to the first
  // row; the sequence and the computed rows stay as they are. When finish() answers None, the user
  // declined to go on, and the loop draws the same page again.
  DefineEnd run() {
    v_.firstShownRow = 1;
    while (true) {
      drawScreen();
      Action a = menu();
      if (a == Action::Abandon) return DefineEnd::Abandoned;
      if (a == Action::Restart) {
        v_.firstShownRow = 1;
        continue;
      }
      if (a == Action::Finish) {
        Action f = finish();
        if (f == Action::Abandon) return DefineEnd::Abandoned;
        if (f == Action::Finish) return DefineEnd::Finished;
      }
    }
  }

 private:
  int rowCount() const { return st_.view.rowCount; }
  colour::Pair bandColours() const { return colour::kViewBand.pick(isMonochrome(st_)); }

  void drawScreen() {
    const int left = st_.screen.leftColumn;
    drawDefaultFrame(ctx_);
    printAt(ctx_, 1, 30, " MULTI FILE REPORT ", colour::kReverse);
    printAt(ctx_, 3, left + 10, "SEQ. NO.", colour::kTitle);
    printAt(ctx_, 3, left + 20, "FIELD NO.", colour::kTitle);
    printAt(ctx_, 3, left + 35, "FIELD NAME", colour::kTitle);
    printAt(ctx_, 3, left + 58, "FILE NAME/*COMPUTE", colour::kTitle);
    const std::string band(kBandWidth, ' ');
    printAt(ctx_, 4, left + 18, band, bandColours());
    int screenRow = 5;
    for (int r = v_.firstShownRow; r < v_.firstShownRow + kPageRows && r <= rowCount(); ++r)
      drawRow(r, screenRow++);
    printAt(ctx_, screenRow, left + 18, band, bandColours());
    if (rowCount() > kPageRows)
      printAt(ctx_, st_.screen.messageRow - 1, 48, "PRESS PgUp/PgDn Keys TO SCROLL ",
              colour::kReverse);
    printAt(ctx_, st_.screen.messageRow - 1, left, "USE FIELD NUMBERS", colour::kReverse);
    paint(scr_, colour::kText);
  }

  int screenRowOf(int r) const { return 5 + r - v_.firstShownRow; }
  bool shown(int r) const {
    return r >= v_.firstShownRow && r < v_.firstShownRow + kPageRows && r <= rowCount();
  }

  // The sequence holds field values, not row numbers, so the row's kField value is looked up. In
  // viewFields the kField and kFile columns are indexed by row, but kSequence by position in the
  // sequence. A row not in the sequence gets two blanks, which also wipe a number printed there
  // earlier.
  void drawSequenceNumber(int r) {
    const int s = sequencePositionOf(st_, st_.view.viewFields.at(r, viewslot::kField));
    printAt(ctx_, screenRowOf(r), st_.screen.leftColumn + 14,
            s > 0 ? fmt::format("{:02}", s) : "  ", colour::kTitle);
    paint(scr_, colour::kText);
  }

  void drawRow(int r, int screenRow) {
    const int left = st_.screen.leftColumn;
    drawSequenceNumber(r);
    std::string caption = st_.view.candidateCaption.at(r);
    if (!caption.empty() && caption.back() == ':') caption.pop_back();
    std::string text = "    " + fmt::format("{:03}", r) + ".    " + caption;
    const int bandStart = left + 18;
    // Pads the text so that the file name starts at column 62 on each row. With the band at column
    // 19 that makes 43 positions; a longer text is not cut and pushes the name to the right.
    if (bandStart + static_cast<int>(text.size()) < 62)
      text.append(static_cast<size_t>(62 - bandStart - static_cast<int>(text.size())), ' ');
    const int file = st_.view.viewFields.at(r, viewslot::kFile);
    // File number 0 marks a computed row, which has no relation file to name.
    if (file > 0 && file <= st_.multi.relationFiles.size()) {
      const std::string& name = st_.multi.relationFiles.at(file);
      // Leaves off the two-character drive prefix, whose letter relationScreenName may replace:
      // "A:STOCK" shows as "( STOCK )". The size test keeps substr from throwing on a shorter
      // name.
      text += "( " + (name.size() > 2 ? name.substr(2) : std::string()) + " )  ";
    } else {
      text += "( *COMPUTE )  ";
    }
    printAt(ctx_, screenRow, bandStart, text, bandColours());
    paint(scr_, colour::kText);
  }

  void showCommand(int option) {
    printAt(ctx_, st_.screen.messageRow - 1, 31,
            " " + st_.options.optionTable.at(optionslot::kText, option), colour::kReverse);
    paint(scr_, colour::kText);
  }

  // A prompt at (row, leftColumn) with a field of `width` positions right after it, read in
  // paged list mode.
  Reply ask(int row, const std::string& prompt, int width, const std::string& prefill = "",
            bool clear = true, int col = 0) {
    // A second prompt passes clear as false so that the first one and its answer stay readable
    // above it.
    if (clear) clearMessageArea(ctx_);
    const int at = col > 0 ? col : st_.screen.leftColumn;
    printAt(ctx_, row, at, prompt, colour::kBright);
    // The field begins where printing the prompt left the cursor, so prompts of different lengths
    // need no column of their own.
    const int start = scr_.col();
    // Both ends are inclusive: a width of 3 starting at column 25 covers columns 25 to 27.
    InputField field{start, start + width - 1, offeredField(prefill, static_cast<size_t>(width))};
    printAt(ctx_, row, start, field.fieldText, colour::kBright);
    scr_.locate(row, start);
    Reply reply;
    {
      // The inner block limits the paged list mode to the editing itself; it has ended before the
      // screen is painted and the reply returned.
      ScopedScreenMode paged(st_, statuscode::kPagedList);
      reply.keyCode = editField(ctx_, field);
    }
    paint(scr_, colour::kText);
    reply.text = field.fieldText;
    return reply;
  }

  // The keys every prompt of the screen answers alike: F1 restarts, F2 finishes, F3 abandons;
  // the help key shows `topic` and draws the screen again (Help); Alt-F4 takes notes (Notes).
  Action commonAction(int keyCode, std::string_view topic) {
    switch (handleCommonKeys(ctx_, keyCode, topic)) {
      case CommonKey::kLeave:
        // Whatever leaving key is neither F1 nor F2 counts as abandoning.
        return keyCode == keycode::kF1   ? Action::Restart
               : keyCode == keycode::kF2 ? Action::Finish
                                         : Action::Abandon;
      case CommonKey::kHelpShown:
        // The redraw covers the whole screen but not the caller's prompt, so a caller that gets
        // Help has to ask again.
        drawScreen();
        return Action::Help;
      case CommonKey::kNotesTaken:
        return Action::Notes;
      case CommonKey::kNoHelp:
      case CommonKey::kOther:
        break;
    }
    // None leaves the key to the caller, which then reads the answer or handles paging and going
    // back.
    return Action::None;
  }

  // Stays here while commands answer None, redrawing after each one because it may have changed
  // the sequence, the rows or the page. Any other action goes up to run().
  Action menu() {
    while (true) {
      OptionAnswer answer = chooseCommand();
      Action a = commonAction(answer.keyCode, helptopic::kViewFields);
      // After help the screen is already drawn again, so only the menu has to be offered anew.
      if (a == Action::Help || a == Action::Notes) continue;
      if (a != Action::None) return a;
      if (answer.keyCode == keycode::kPgUp || answer.keyCode == keycode::kPgDn) {
        page(answer.keyCode == keycode::kPgUp);
        drawScreen();
        continue;
      }
      if (answer.keyCode == keycode::kF4OrBack || answer.keyCode == keycode::kRightPast) {
        drawScreen();
        continue;
      }
      const int option = optionAt(st_, answer);
      if (option == opt::kFinish) {
        drawFrameLine(ctx_);
        return Action::Finish;
      }
      Action done = command(option, answer.fieldText);
      if (done != Action::None) return done;
      drawScreen();
    }
  }

  // The command menu, answered in paged list mode; three-digit field numbers are typed whole
  // when there are more than 99 rows.
  OptionAnswer chooseCommand() {
    // The setting is shared, so it is saved here and put back after the answer; the wider entry
    // then holds for this menu alone.
    const int savedWide = st_.options.wideNumberEntry;
    if (rowCount() > 99) st_.options.wideNumberEntry = 2;
    OptionMenu m = offerMenu(st_, kViewDefinitionMenu);
    showOptionMenu(ctx_, m);
    OptionAnswer answer;
    {
      ScopedScreenMode paged(st_, statuscode::kPagedList);
      answer = chooseOption(ctx_, m);
    }
    st_.options.wideNumberEntry = savedWide;
    return answer;
  }

  // A command other than finishing; a typed field number (no option) adds that field.
  Action command(int option, const std::string& typed) {
    switch (option) {
      case 0:
        return addTyped(typed);
      case opt::kInsert:
        return insert();
      case opt::kRemove:
        return remove();
      case opt::kComputedField:
        return computedEntry();
      case opt::kList:
        return goTo();
      case opt::kDescriptor:
        return enterDescriptor();
      default:
        return Action::None;
    }
  }

  // Paging wraps at both ends. With 30 rows PgDn goes from 1 to 15, 29 and back to 1, while PgUp
  // goes from 1 to 17, the start of the last full page, then to 3 and 1.
  void page(bool up) {
    int& first = v_.firstShownRow;
    if (up) {
      first = first == 1 ? std::max(rowCount() - kPageRows + 1, 1) : std::max(first - kPageRows, 1);
    } else {
      first += kPageRows;
      if (first > rowCount()) first = 1;
    }
  }

  Action addTyped(const std::string& text) {
    const int n = answerNumber(text);
    // A number outside the rows, or an answer that gives none, is passed over without a message.
    if (n < 1 || n > rowCount()) return Action::None;
    // The field that brings the sequence up to maxFields finishes the definition at once, without
    // the finish command.
    if (appendToSequence(st_, n) && st_.fields.fieldCount >= st_.capacity.maxFields)
      return Action::Finish;
    return Action::None;
  }

  // Asks for a number in 1..max at a prompt until one is given or a key ends the prompt.
  // Returns the number, or 0 with `action` set.
  int askNumberIn(int row, const std::string& prompt, int width, int max, Action& action,
                  bool clear = true) {
    // A number outside the range is simply asked for again. Zero can stand for "no number" because
    // the range starts at 1; the caller then returns `action`, which is Restart, Finish or
    // Abandon.
    while (true) {
      Reply r = ask(row, prompt, width, "", clear);
      action = commonAction(r.keyCode, helptopic::kViewFields);
      if (action == Action::Help || action == Action::Notes) continue;
      if (action != Action::None) return 0;
      const int n = answerNumber(fieldContent(r.text));
      if (n >= 1 && n <= max) return n;
    }
  }

  Action insert() {
    // There must be an item to insert ahead of and room for one more.
    if (st_.fields.fieldCount == 0 || st_.fields.fieldCount >= st_.capacity.maxFields)
      return Action::None;
    showCommand(opt::kInsert);
    Action a;
    const int n = askNumberIn(st_.screen.messageRow, "ENTER FIELD NUMBER =>", 3, rowCount(), a);
    if (n == 0) return a;
    // A field has one place in the sequence at most, so one already sequenced is refused with its
    // position.
    const int already = sequencePositionOf(st_, st_.view.viewFields.at(n, viewslot::kField));
    if (already > 0) {
      showMessage(ctx_,
                  "FIELD " + basicStr(n) + " IS ALREADY SEQUENCED AS " + basicStr(already) + " ");
      return Action::None;
    }
    // Overprints "USE FIELD NUMBERS", since the next number counts positions in the sequence and
    // no longer rows.
    printAt(ctx_, st_.screen.messageRow - 1, st_.screen.leftColumn, "USE SEQUENCE NUMBERS",
            colour::kReverse);
    printAt(ctx_, st_.screen.messageRow + 2, st_.screen.leftColumn,
            "FIELD " + basicStr(n) + " WILL BE SEQUENCED AHEAD OF THIS NUMBER", colour::kBright);
    // Only existing positions are accepted, so a field cannot go after the last one this way;
    // typing its number at the menu appends it.
    const int s = askNumberIn(st_.screen.messageRow + 1, "ENTER SEQUENCE NUMBER =>", 2,
                              st_.fields.fieldCount, a, false);
    if (s == 0) return a;
    insertIntoSequence(st_, n, s);
    return Action::None;
  }

  Action remove() {
    if (st_.fields.fieldCount == 0) return Action::None;
    showCommand(opt::kRemove);
    Action a;
    // The number asked for is a position in the sequence, unlike the row number that insert() asks
    // for first.
    const int s =
        askNumberIn(st_.screen.messageRow, "ENTER SEQUENCE NUMBER=>", 2, st_.fields.fieldCount, a);
    if (s == 0) return a;
    removeFromSequence(st_, s);
    return Action::None;
  }

  Action goTo() {
    showCommand(opt::kList);
    Action a;
    const int n = askNumberIn(st_.screen.messageRow, "ENTER FIELD NUMBER =>", 3, rowCount(), a);
    if (n == 0) return a;
    // Row n becomes the top line even if it is not the start of a page, and paging goes on from
    // there: PgUp from 20 shows 6.
    v_.firstShownRow = n;
    return Action::None;
  }

  Action enterDescriptor() {
    drawFrameLine(ctx_, "ENTER VIEW DESCRIPTOR NAME THEN PRESS " + kEnterKey + " Key");
    while (true) {
      Reply r = ask(st_.screen.messageRow, "ENTER DESCRIPTOR:", 40, v_.viewDescriptor);
      Action a = commonAction(r.keyCode, helptopic::kViewSequence);
      // Help has redrawn the default frame, so the instruction has to be put back into the frame
      // line.
      if (a == Action::Help)
        drawFrameLine(ctx_, "ENTER VIEW DESCRIPTOR NAME THEN PRESS " + kEnterKey + " Key");
      if (a == Action::Help || a == Action::Notes) continue;
      // Comes before the action is looked at, so that the instruction is gone whichever way the
      // prompt ends.
      drawFrameLine(ctx_);
      if (a != Action::None) return a;
      // Keeps what precedes the first underscore; when there is none, find returns npos and the
      // whole text stays.
      std::string text = r.text.substr(0, r.text.find('_'));
      if (text.find('"') != std::string::npos) continue;  // would break the quoted strings
      v_.viewDescriptor = padTo(text, 40);
      // The table counts from 1, so size() is the index of its last entry; the list must not be
      // empty here.
      st_.lists.nameList.at(st_.lists.nameList.size()).listDescriptor = v_.viewDescriptor;
      return Action::None;
    }
  }

  // A computed row as the computed field entry edits it.
  struct ComputedRow {
    // The row number as shown on the screen, not the index in computedFields. With 40 candidates
    // the first computed row is 41 and is stored at index 1.
    int number = 0;
    // Kept as text in the form computedFields stores. This is a working copy: nothing typed
    // reaches the view before store().
    std::string header, length, format, formula;
  };

  // The inputs of the entry in the order they are edited; kStored: the row is complete.
  enum Input { kNumberInput, kHeaderInput, kLengthInput, kFormatInput, kFormulaInput, kStored };

  // Row r as stored, or an empty row numbered r when it is not a computed row yet.
  ComputedRow computedRow(int r) const {
    const auto& view = st_.view;
    ComputedRow c;
    c.number = r;
    const int j = computedIndex(st_, r);
    // The index alone is not enough: a row past rowCount can still fall inside the table, but it
    // is not in use and has to start empty.
    if (r <= rowCount() && j >= 1 && j <= view.computedFields.rows()) {
      c.header = view.computedFields.at(j, computedslot::kHeader);
      c.length = view.computedFields.at(j, computedslot::kLength);
      c.format = view.computedFields.at(j, computedslot::kFormat);
      c.formula = view.computedFields.at(j, computedslot::kFormula);
    }
    return c;
  }

  // The computed field entry: the five inputs edited in turn, Left before an input's first
  // position going back to the one before.
  Action computedEntry() {
    showCommand(opt::kComputedField);
    printAt(ctx_, st_.screen.keyBarRow, st_.screen.leftColumn,
            padTo("USE SEQUENCE NUMBERS IN FORMULA", static_cast<size_t>(st_.screen.areaWidth)),
            colour::kReverse);
    // The entry opens on the row after the last one, ready for a new computation; another number
    // typed in the first input switches to that row.
    ComputedRow c = computedRow(rowCount() + 1);
    int input = kNumberInput;
    drawComputedEntry(c);
    while (true) {
      std::string text;
      const int keyCode = editComputedInput(c, input, text);
      Action a = commonAction(keyCode, helptopic::kViewFinish);
      // F1 here only drops the entry and returns to the menu; it does not restart the screen as it
      // does at the other prompts.
      if (a == Action::Restart || a == Action::Notes) return endComputedEntry(Action::None);
      if (a == Action::Finish || a == Action::Abandon) return endComputedEntry(a);
      if (a == Action::Help) {
        // Help has drawn the main screen over the entry, so its two lines are printed again from
        // the working copy.
        drawComputedEntry(c);
        continue;
      }
      // Going back skips takeComputedInput, so what was typed in the input being left is not kept.
      if (keyCode == keycode::kF4OrBack) {
        if (input > kNumberInput) --input;
        continue;
      }
      // Getting the same input back means that the answer was refused and is asked for again.
      input = takeComputedInput(c, input, text);
      if (input == kStored) {
        store(c);
        return endComputedEntry(Action::None);
      }
      drawComputedEntry(c);
    }
  }

  // The literal texts and field widths here fix the columns that editComputedInput works on; a
  // change to either must be made in both places.
  void drawComputedEntry(const ComputedRow& c) {
    const int left = st_.screen.leftColumn;
    const int row = st_.screen.messageRow;
    clearMessageArea(ctx_);
    printAt(ctx_, row, left + 1,
            "FIELD NO.:" + fmt::format("{:03}", c.number) + "  FIELD HEADER:" +
                offeredField(c.header, 20) + "  LENGTH:" + offeredField(c.length, 2) +
                " FORMAT(Q,I,$,*):" + offeredField(c.format, 1),
            colour::kBright);
    printAt(ctx_, row + 1, left + 1, "FORMULA:" + offeredField(c.formula, 65), colour::kBright);
    paint(scr_, colour::kText);
  }

  // The key bar cleared as the entry ends.
  Action endComputedEntry(Action a) {
    printAt(ctx_, st_.screen.keyBarRow, st_.screen.leftColumn,
            std::string(static_cast<size_t>(st_.screen.areaWidth), ' '), colour::kReverse);
    paint(scr_, colour::kText);
    return a;
  }

  // Edits one input in paged list mode; returns the key that ended it and the answer in `text`.
  int editComputedInput(const ComputedRow& c, int input, std::string& text) {
    const int left = st_.screen.leftColumn;
    // Offsets from the left column, in the order of Input. The line starts at left + 1 and "FIELD
    // NO.:" takes 10 positions, so the number is at 11; its 3 digits and the 15 positions of "
    // FIELD HEADER:" put the header at 29. The formula, on the next line, follows the 8 positions
    // of "FORMULA:" at 9.
    static constexpr int kOffsets[] = {11, 29, 58, 77, 9};
    static constexpr int kWidths[] = {3, 20, 2, 1, 65};
    const int col = left + kOffsets[input];
    const int width = kWidths[input];
    const std::string value = input == kNumberInput   ? fmt::format("{:03}", c.number)
                              : input == kHeaderInput ? c.header
                              : input == kLengthInput ? c.length
                              : input == kFormatInput ? c.format
                                                      : c.formula;
    InputField field{col, col + width - 1, offeredField(value, static_cast<size_t>(width))};
    scr_.locate(input == kFormulaInput ? st_.screen.messageRow + 1 : st_.screen.messageRow, col);
    int keyCode = 0;
    {
      ScopedScreenMode paged(st_, statuscode::kPagedList);
      keyCode = editField(ctx_, field);
    }
    text = fieldContent(field.fieldText);
    return keyCode;
  }

  // Takes the answer of an input; returns the input edited next.
  int takeComputedInput(ComputedRow& c, int input, const std::string& text) {
    switch (input) {
      case kNumberInput:
        return takeComputedNumber(c, text);
      case kHeaderInput:
        if (text.find('"') != std::string::npos) return input;
        c.header = text;
        return kLengthInput;
      case kLengthInput: {
        const int n = answerNumber(text);
        // On a screen 80 wide, lengths from 1 to 79 are accepted.
        if (n < 1 || n > st_.screen.screenWidth - 1) return input;
        // Padded to two positions, the same form makeComputedRows gives the length of a loaded
        // item.
        c.length = padTo(text, 2);
        return kFormatInput;
      }
      case kFormatInput:
        // Exactly one character is accepted. "*" passes here whatever the formula will be, since
        // only takeComputedFormula can tell whether it is a date.
        if (text.size() != 1 ||
            (text != "*" && st_.screen.wholeFieldFormatChars.find(text[0]) == std::string::npos))
          return input;
        c.format = text;
        return kFormulaInput;
      default:
        return takeComputedFormula(c, text);
    }
  }

  // The field number: the row's own goes on to its header, a new row after the last one starts
  // empty, an existing computed row is loaded; a number out of range offers the first computed
  // row, any other number is asked again.
  int takeComputedNumber(ComputedRow& c, const std::string& text) {
    const auto& view = st_.view;
    // An emptied input stands for the number already offered.
    const int n = text.empty() ? c.number : answerNumber(text);
    if (n == c.number) return kHeaderInput;
    // Candidate rows cannot be edited as computations, so their numbers are refused and the
    // working copy stays as it was.
    if (n <= view.candidateCount || n > view.viewRowCapacity) return kNumberInput;
    // Computed rows have to follow one another without a gap. With 40 candidates, 42 rows and room
    // for 10 computations, 43 opens a new row, while 45 is replaced by 41 in the number input.
    if (n > rowCount() + 1 || n > view.candidateCount + st_.capacity.maxComputedFields) {
      c.number = view.candidateCount + 1;
      return kNumberInput;
    }
    const bool fresh = n == rowCount() + 1;
    c = computedRow(n);
    // An existing row goes back to the number input so that its contents are shown first; Enter on
    // the same number then moves on to the header.
    return fresh ? kHeaderInput : kNumberInput;
  }

  // The formula: it needs its keyword; a date formula fixes the format and length, "*" is
  // only a date's format; the formula is checked as typed before the row is stored.
  int takeComputedFormula(ComputedRow& c, const std::string& text) {
    if (text.find('"') != std::string::npos) return kFormulaInput;
    // Kept before the checks, so that a refused formula is offered again for correction instead of
    // being lost.
    c.formula = text;
    if (findFormulaKeyword(c.formula).keyword.empty()) {
      clearMessageArea(ctx_);
      scr_.print("132-COMPUTE OR TALLY KEYWORD IS MISSING");
      waitAnyKey(ctx_);
      return kFormulaInput;
    }
    if (c.formula.find("COMPUTE-DATE ") != std::string::npos) {
      c.format = "*";
      // Only 10 is kept as a date length; any other becomes 8, so a typed 12 is stored as "8 ".
      c.length = answerNumber(c.length) == 10 ? "10" : "8 ";
    } else if (c.format == "*") {
      return kFormatInput;
    }
    // Comes after the date rule because the check uses the final length and format. The format has
    // a character by now: the formula input is reached only through the format input, which
    // refuses an empty answer.
    if (!checkTypedFormula(ctx_, c.formula, answerNumber(c.length), c.format[0]))
      return kFormulaInput;
    return kStored;
  }

  void store(const ComputedRow& c) {
    auto& view = st_.view;
    const int r = c.number;
    const int j = computedIndex(st_, r);
    // A row that does not fit both tables is dropped without a message.
    if (j < 1 || j > view.computedFields.rows() || r > view.viewFields.rows()) return;
    view.computedFields.at(j, computedslot::kHeader) = c.header;
    view.computedFields.at(j, computedslot::kLength) = c.length;
    view.computedFields.at(j, computedslot::kFormat) = c.format;
    view.computedFields.at(j, computedslot::kFormula) = c.formula;
    // Adding the base keeps computed rows apart from the running field numbers of the files;
    // buildFieldTable treats a sequence value above the base as a computed row.
    view.viewFields.at(r, viewslot::kField) = viewslot::kComputedRowBase + r;
    view.viewFields.at(r, viewslot::kFile) = 0;
    view.candidateCaption.at(r) = c.header;
    // Changing an existing row leaves the count alone; a new one, always the next in line, raises
    // it by one.
    view.rowCount = std::max(view.rowCount, r);
  }

  // Finishing: an empty sequence takes every row; unselected computed rows are warned about.
  Action finish() {
    // Done before the check below, so that the check sees the filled sequence.
    if (st_.fields.fieldCount == 0) takeAllRows(st_);
    std::vector<int> unselected = unselectedComputedRows(st_);
    for (int r : unselected)
      showMessage(ctx_, "117- COMPUTATION FIELD NO." + basicStr(r) + " HAS NOT BEEN SELECTED");
    if (!unselected.empty()) {
      const YesNoAnswer go = askYesNo(ctx_, "DO YOU WANT TO CONTINUE ?(Y/N)",
                                      helptopic::kViewFinish, [&] { drawScreen(); });
      if (go.keyCode == keycode::kF3) return Action::Abandon;
      // Yes and F1 both go on. Any other answer returns to the screen with the sequence and rows
      // as they were.
      if (go.kind != YesNoAnswer::kYes && go.keyCode != keycode::kF1)
        return Action::None;  // back to the screen
    }
    // Kept for last because it clears the field table and refills it from the sequence, reading
    // the screens of the relation files again.
    buildFieldTable(ctx_);
    return Action::Finish;
  }

  ProgramContext& ctx_;
  SharedState& st_;
  // These are the menu's own values; the rows and the sequence are in st_.view, which
  // view_candidates.cpp calls v.
  HomeValues& v_;
  Screen& scr_;
};

}  // namespace

// The editor lives for this one call, but its changes are made in the shared state as they are
// entered. After Abandoned the sequence and computed rows therefore stay as last edited; nothing
// here puts them back.
DefineEnd defineView(ProgramContext& ctx, HomeValues& values) {
  return ViewEditor(ctx, values).run();
}

}  // namespace lister
