/*
 * Filters administration records for a selection menu, turns those taken into list slots and works
 * out the box and page that show them. The functions keep no state: the ListContext passed in
 * decides filter, label and box. descriptorForm ties label width and box width together, so a list
 * must be built and measured with the same context.
 */
#include "menu/name_list.h"

#include <algorithm>

#include "formats/byte_codec.h"
#include "foundation/status_codes.h"

namespace lister {

namespace {

bool isHostScreen(const std::string& kind) { return kind != "DB" && kind != "PC"; }

}  // namespace

bool descriptorForm(const ListContext& ctx) {
  return ctx.hostFunction > hostfunction::kReports || ctx.listMode == listmode::kProcedures ||
         ctx.statusCode == statuscode::kNormal || ctx.layouterFlag > 0;
}

EntryUse entryUse(const AdminEntry& e, const ListContext& ctx) {
  if (e.accessName != ctx.currentAccess) return EntryUse::Skip;
  bool passes;
  if (ctx.listMode == listmode::kProcedures)
    passes = e.entryKind == "PC";
  else if (ctx.hostFunction == hostfunction::kAdHoc)
    passes = e.entryKind == "DB" ? ctx.accessLevel >= 4 : e.entryKind != "PC";
  else
    passes =
        ctx.statusCode == statuscode::kNormal ? e.entryKind == "DB" : isHostScreen(e.entryKind);
  if (!passes) return EntryUse::Skip;
  return ctx.listMode == listmode::kPrintedNames ? EntryUse::Print : EntryUse::Take;
}

std::optional<NameListEntry> makeListEntry(const AdminEntry& e, int recordNumber,
                                           const ListContext& ctx) {
  // A blank at position 2 means a bare drive such as "B: "; "B:X " has it at 3 and is taken.
  auto blank = e.entryName.find(' ');
  if (blank != std::string::npos && blank < 3) return std::nullopt;  // nothing after the drive
  std::string name(upToBlank(e.entryName));
  const bool alternate = e.masterName != e.entryName;
  NameListEntry entry;
  entry.listScreen = e.entryName;
  entry.listMaster = e.masterName;
  entry.listKind = e.entryKind;
  entry.listDescriptor = padTo(e.descriptor, 40);
  if (ctx.hostFunction == hostfunction::kAdHoc) {
    entry.listLabel = name;
    // The reference has two meanings: the record number for a "DB" entry, else 1 for an alternate
    // screen and 0 for a master.
    entry.listReference = e.entryKind == "DB" ? recordNumber : (alternate ? 1 : 0);
  } else {
    entry.listLabel = name;
    if (!descriptorForm(ctx)) {
      if (e.sequenceField.find_first_not_of(' ') == std::string::npos) {
        entry.listLabel += std::string(16, ' ');
      } else {
        std::string field = e.sequenceField;
        auto colon = field.find(':');
        if (colon != std::string::npos) field[colon] = ' ';
        entry.listLabel += " by " + field;
      }
    }
    entry.listReference =
        (ctx.listMode == listmode::kProcedures || ctx.statusCode == statuscode::kNormal)
            ? recordNumber
            : (alternate ? 1 : 0);
  }
  // Labels of one form all get the same width, so one length serves menuBox: 27 gives an inner
  // width of 53 and a left part of 29.
  entry.listLabel = padTo(entry.listLabel, descriptorForm(ctx) ? 11 : 27);
  return entry;
}

std::string rightText(const std::string& kind) {
  if (kind == "AL") return " -- ADD, UPDATE, BROWSE ";
  if (kind == "BR") return " -- BROWSE ONLY" + std::string(9, ' ');
  return " -- UPDATE, BROWSE" + std::string(6, ' ');
}

MenuBox menuBox(const ListContext& ctx, int listCount, int firstLabelLength, int wideLayout) {
  MenuBox box;
  if (ctx.statusCode == statuscode::kNormal && listCount == 0) {
    box.innerWidth = 52;
    box.leftWidth = 24;
  } else if (descriptorForm(ctx)) {
    box.innerWidth = firstLabelLength + 47;
    box.leftWidth = 44;
  } else {
    box.innerWidth = firstLabelLength + 26;
    // The 24 columns kept free on the right are the length of each text from rightText.
    box.leftWidth = box.innerWidth - 24;
  }
  box.narrow = wideLayout == 0 && ctx.hostFunction > hostfunction::kReports;
  box.titleWidth = box.narrow ? box.leftWidth : box.innerWidth;
  return box;
}

int pageUp(int first, int listCount) {
  // From the first page this wraps to the last ten entries: with 25 entries, 1 goes to 16, then 6,
  // then 1.
  if (first == 1) return std::max(listCount - 9, 1);
  return std::max(first - 10, 1);
}

int pageDown(int first, int listCount) {
  // With 25 entries the pages start at 1, 11 and 21, and 31 wraps to 1.
  int next = first + 10;
  return next > listCount ? 1 : next;
}

}  // namespace lister
