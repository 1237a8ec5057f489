#include "menu/view_candidates.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"
#include "foundation/messages.h"
#include "foundation/table_slots.h"
#include "menu/data_dictionary.h"
#include "menu/formula_check.h"
#include "menu/view_layout.h"
#include "menu/view_sequence.h"
#include "platform/basic_num.h"
#include "platform/file_error.h"

namespace lister {

namespace {

constexpr size_t kCandidateCaption = 20;

bool isFormula(const std::string& header) { return !findFormulaKeyword(header).keyword.empty(); }

std::string storedNameOfSource(const std::string& source) { return withoutExtension(source); }

// The loaded field table is a host screen rather than a view.  The kind alone does not tell
// while a procedure runs (it is then the procedure's), so the sources decide as well: a view
// names the screen of every data field.
bool isHostScreen(const SharedState::Fields& f) {
  if (f.viewKind == kKindView) return false;
  for (int i = 1; i <= f.fieldCount; ++i)
    if (!f.fieldSource.at(i).empty()) return false;
  return true;
}

// Removes an item of the loaded view: the later items move up, and the formulas of the computed
// rows and those of the computed items of the field table (which goes to the query program as
// it stands when the view is not changed) refer to the moved items by their new numbers.
void removeViewItem(SharedState& st, int item) {
  auto& f = st.fields;
  for (int i = item; i < f.fieldCount; ++i) {
    for (int a = 1; a <= attr::kCount; ++a) f.fieldAttr.at(i, a) = f.fieldAttr.at(i + 1, a);
    f.fieldCaption.at(i) = f.fieldCaption.at(i + 1);
    f.fieldFormat.at(i) = f.fieldFormat.at(i + 1);
    f.fieldHeader.at(i) = f.fieldHeader.at(i + 1);
    f.fieldSource.at(i) = f.fieldSource.at(i + 1);
  }
  removeFromSequence(st, item);
  for (int i = 1; i <= f.fieldCount; ++i)
    if (f.fieldAttr.at(i, attr::kFileNumber) == 0)
      f.fieldHeader.at(i) = renumberFormula(f.fieldHeader.at(i), item, false);
}

}  // namespace

std::string relationScreenName(const SharedState& st, int k) {
  std::string name(upToBlank(st.multi.relationFiles.at(k)));
  const std::string& over = st.handover.driveOverride;
  if (!name.empty() && !over.empty() && over[0] != ' ') name[0] = over[0];
  return name + ".SCR";
}

bool collectCandidates(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  auto& v = st.view;
  int fieldNumber = 0, rows = 0;
  const int limit = std::max(v.viewRowCapacity - st.capacity.maxComputedFields, 1);
  bool failed = false;
  // The kept items of every relation file, numbered on across the files.
  for (int k = 1; k <= st.multi.relationFileCount; ++k) {
    KeptItems kept = loadScreenInto(ctx, relationScreenName(st, k));
    const int found = static_cast<int>(kept.items.size());
    for (const KeptItem& one : kept.items) {
      const int r = std::min(rows + 1, limit);
      rows = r;
      v.viewFields.at(r, viewslot::kField) = fieldNumber + one.itemNumber;
      v.viewFields.at(r, viewslot::kFile) = k;
      v.candidateCaption.at(r) = one.item.caption.substr(0, kCandidateCaption);
    }
    st.multi.recordLength.at(k) = kept.recordLength;
    fieldNumber += kept.itemCount;
    if (found == 0 || st.multi.recordLength.at(k) == 0) {
      showMessage(ctx, "111- FIELDS FROM " + st.multi.relationFiles.at(k) + " ARE NOT PRESENT IN " +
                           withoutExtension(st.fields.screenFileName));
      failed = true;
    }
  }
  v.candidateCount = rows;
  if (!failed && rows == 0) showMessage(ctx, "112- SPECIFIED RELATIONSHIPS CANNOT BE VIEWED");
  return !failed && rows > 0;
}

namespace {

// The relation file of every item of the view (0: a computed item); false, with the message,
// when an item names a file outside the relationships.
bool findItemFiles(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  auto& f = st.fields;
  for (int i = 1; i <= f.fieldCount; ++i) {
    const std::string& source = f.fieldSource.at(i);
    int file = 0;
    if (!source.empty()) {
      for (int k = 1; k <= st.multi.relationFileCount && file == 0; ++k)
        if (sameStoredName(storedNameOfSource(source), st.multi.relationFiles.at(k))) file = k;
      if (file == 0) {
        showMessage(ctx, "115- FILE " + padTo(storedNameOfSource(source), 10) +
                             " IS NOT FOUND IN CURRENT RELATIONSHIPS");
        return false;
      }
    }
    f.fieldAttr.at(i, attr::kFileNumber) = file;
  }
  return true;
}

// The computed items become the computed rows after the candidates, as many as a view may hold.
void makeComputedRows(SharedState& st) {
  auto& f = st.fields;
  auto& v = st.view;
  int row = v.candidateCount;
  for (int i = 1; i <= f.fieldCount; ++i) {
    if (f.fieldAttr.at(i, attr::kFileNumber) != 0) continue;
    if (row - v.candidateCount >= st.capacity.maxComputedFields) {
      removeViewItem(st, i--);  // more computed fields than a view may hold: dropped
      continue;
    }
    ++row;
    const int j = row - v.candidateCount;
    const std::string& format = f.fieldFormat.at(i);
    v.computedFields.at(j, computedslot::kHeader) = f.fieldCaption.at(i);
    v.computedFields.at(j, computedslot::kLength) =
        fmt::format("{:<2}", f.fieldAttr.at(i, attr::kLength));
    v.computedFields.at(j, computedslot::kFormat) =
        format.size() > 1 ? format.substr(1, 1) : std::string(" ");
    v.computedFields.at(j, computedslot::kFormula) = f.fieldHeader.at(i);
    v.viewFields.at(row, viewslot::kField) = viewslot::kComputedRowBase + row;
    v.viewFields.at(row, viewslot::kFile) = 0;
    v.candidateCaption.at(row) = f.fieldCaption.at(i);
    v.viewFields.at(i, viewslot::kSequence) = viewslot::kComputedRowBase + row;
    v.rowCount = row;  // a dropped item renumbers the formulas of the rows made so far
  }
  v.rowCount = row;
}

// The items of the files matched to the candidates of the same file, by caption (an empty
// caption takes the next empty one); an unmatched item is dropped with a message.  False when
// it was the only one.
bool matchFileItems(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  auto& f = st.fields;
  auto& v = st.view;
  std::vector<int> lastMatched(static_cast<size_t>(st.multi.relationFileCount) + 1, 0);
  for (int i = 1; i <= f.fieldCount; ++i) {
    const int file = f.fieldAttr.at(i, attr::kFileNumber);
    if (file == 0) continue;
    const std::string caption = f.fieldCaption.at(i).substr(0, kCandidateCaption);
    int match = 0;
    for (int r = 1; r <= v.candidateCount && match == 0; ++r) {
      if (v.viewFields.at(r, viewslot::kFile) != file) continue;
      if (caption.empty()) {
        if (r > lastMatched[static_cast<size_t>(file)] && v.candidateCaption.at(r).empty())
          match = r;
      } else if (v.candidateCaption.at(r) == caption) {
        match = r;
      }
    }
    if (match == 0) {
      showMessage(ctx,
                  "105- " + f.fieldCaption.at(i) + " (" + basicStr(i) + " ) IS AN INVALID FIELD");
      if (f.fieldCount == 1) return false;
      removeViewItem(st, i);
      --i;
      continue;
    }
    lastMatched[static_cast<size_t>(file)] = match;
    v.viewFields.at(i, viewslot::kSequence) = v.viewFields.at(match, viewslot::kField);
  }
  return true;
}

}  // namespace

bool loadView(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  auto& f = st.fields;
  // A host screen (an ad hoc report, a screen procedure) is not a view: it names no sources,
  // and every item of it lies in the screen's own data file, the master, file 1.  Matching it
  // as a view would take its data fields for computed ones, which are never read from the
  // records, and drop those beyond the computed-field limit.
  if (isHostScreen(f)) {
    for (int i = 1; i <= f.fieldCount; ++i) f.fieldAttr.at(i, attr::kFileNumber) = 1;
    return f.fieldCount > 0;
  }
  if (!findItemFiles(ctx)) return false;
  makeComputedRows(st);
  if (!matchFileItems(ctx)) return false;
  return f.fieldCount > 0;
}

void buildFieldTable(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  auto& f = st.fields;
  auto& v = st.view;
  // Items are the sequence positions.
  for (int s = 1; s <= f.fieldCount; ++s) {
    for (int a = 1; a <= attr::kCount; ++a) f.fieldAttr.at(s, a) = 0;
    f.fieldCaption.at(s).clear();
    f.fieldFormat.at(s).clear();
    f.fieldHeader.at(s).clear();
    f.fieldSource.at(s).clear();
  }
  // Fields of the relationship files, read again with the running field number.
  int fieldNumber = 0;
  for (int k = 1; k <= st.multi.relationFileCount; ++k) {
    const std::string screen = relationScreenName(st, k);
    KeptItems kept = loadScreenInto(ctx, screen);
    for (const KeptItem& one : kept.items) {
      const ScreenItem& item = one.item;
      for (int s = 1; s <= f.fieldCount; ++s) {
        if (v.viewFields.at(s, viewslot::kSequence) != fieldNumber + one.itemNumber) continue;
        for (int a = 1; a <= attr::kCount; ++a)
          if (a != attr::kCaptionLength) f.fieldAttr.at(s, a) = item.attribute(a);
        f.fieldAttr.at(s, attr::kCaptionLength) = static_cast<int>(item.caption.size());
        f.fieldAttr.at(s, attr::kFileNumber) = k;
        f.fieldFormat.at(s) = item.format;
        f.fieldSource.at(s) = screen;
        f.fieldCaption.at(s) = item.caption;
        f.fieldHeader.at(s) = isFormula(item.header) ? std::string() : item.header;
      }
    }
    fieldNumber += kept.itemCount;
  }
  // Computed rows.
  for (int s = 1; s <= f.fieldCount; ++s) {
    const int number = v.viewFields.at(s, viewslot::kSequence);
    if (number <= viewslot::kComputedRowBase) continue;
    const int j = computedIndex(st, number - viewslot::kComputedRowBase);
    if (j < 1 || j > v.computedFields.rows()) continue;
    const int length = static_cast<int>(basicVal(v.computedFields.at(j, computedslot::kLength)));
    f.fieldAttr.at(s, attr::kLength) = length;
    f.fieldAttr.at(s, attr::kFileNumber) = 0;
    f.fieldAttr.at(s, attr::kPosition) = 0;
    f.fieldFormat.at(s) = std::string(1, static_cast<char>(35 + length)) +
                          v.computedFields.at(j, computedslot::kFormat).substr(0, 1);
    f.fieldCaption.at(s) = v.computedFields.at(j, computedslot::kHeader);
    f.fieldAttr.at(s, attr::kCaptionLength) = static_cast<int>(f.fieldCaption.at(s).size());
    f.fieldHeader.at(s) = v.computedFields.at(j, computedslot::kFormula);
  }
  // The items laid out on the view's screen.
  auto places = layoutView(f.fieldCount);
  for (int s = 1; s <= f.fieldCount; ++s) {
    f.fieldAttr.at(s, attr::kRow) = places[static_cast<size_t>(s - 1)].first;
    f.fieldAttr.at(s, attr::kColumn) = places[static_cast<size_t>(s - 1)].second;
  }
}

}  // namespace lister
