/*
 * Carries the check of a multi-file view's relation lines from disk to the shared state.
 * checkRelationships gathers the records into one input, lets checkRelationLines judge them, shows
 * the messages one by one and copies the result into the 1-based tables of st.multi.
 * listRelationFiles works from those tables, so it must run after a check that stored them.
 * warnOutdatedIndex consumes the mark that the check leaves in HomeValues, and its Flow tells the
 * caller how to go on.
 */
#include "menu/relationships.h"

#include "formats/format_error.h"
#include "foundation/dialogue.h"
#include "foundation/frames.h"
#include "foundation/help_topics.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/table_slots.h"
#include "menu/data_dictionary.h"
#include "menu/menu_screen.h"
#include "menu/relationship_check.h"
#include "platform/file_error.h"
#include "platform/record_file.h"

namespace lister {

namespace {

// File and format errors do not leave this function: a failing index clears readable, and whatever
// was parsed before the failure stays in the input.
RelationCheckInput readRelationIndex(ProgramContext& ctx, const HomeValues& values) {
  SharedState& st = ctx.state;
  RelationCheckInput in;
  in.relationIndexName = st.multi.relationIndexName;
  in.currentAccess = st.handover.currentAccess;
  // Brings the name to the fixed width of the administration records, padding with blanks or
  // cutting.
  in.currentAccess.resize(kAdminAccessWidth, ' ');
  in.menuOption = values.menuOption;
  in.hostFunction = st.hostFunction();
  in.blockEntries = st.capacity.blockEntries;
  try {
    RecordFile file(dictionaryPath(ctx, st.multi.relationIndexName), 2 * st.capacity.blockEntries,
                    RecordFile::Mode::ReadOnly);
    in.header = parseRelationHeader(file.get(1));
    // The cap keeps a large count in the header from reading past the supported lines; a count of
    // zero or less reads none. The header itself keeps the uncapped count.
    const int lines = std::min(in.header.relationCount, kMaxRelationLines);
    // Line r comes from record r, so record 1 supplies both the header and the first line.
    for (int r = 1; r <= lines; ++r) in.lines.push_back(parseRelationLine(file.get(r), r));
    file.close();
  } catch (const FileError&) {
    in.readable = false;
  } catch (const FormatError&) {
    in.readable = false;
  }
  // The screen references: a read error ends the scan.
  try {
    AdministrationFile adm(ctx, false);
    const int count = adm.count();
    for (int n = 1; n <= count; ++n) in.screens.push_back(adm.readStored(n));
  } catch (const FileError&) {
  } catch (const FormatError&) {
  }
  return in;
}

// Clears every line of the tables before filling them, so a view with 2 lines leaves nothing
// behind from an earlier one with 5. Lines beyond the table size are dropped.
void storeResults(SharedState& st, const RelationCheckResult& r) {
  auto& m = st.multi;
  m.relationCount = r.relationCount;
  const int lines = std::min(m.relationFirstSlot.size(), static_cast<int>(r.lines.size()));
  for (int line = 1; line <= m.relationFirstSlot.size(); ++line) {
    for (int s = 1; s <= kRelationSlots; ++s) {
      m.relationFileNames.at(relationnameslot::kMasterName, s, line).clear();
      m.relationFileNames.at(relationnameslot::kEntryName, s, line).clear();
      m.relationFileNumber.at(s, line) = 0;
      m.relationKeyNames.at(s, line).clear();
      for (int k = 1; k <= SharedState::kRelationKeyValues; ++k)
        m.relationKeyTable.at(k, s, line) = 0;
    }
    m.relationFirstSlot.at(line) = 0;
    m.relationType.at(line) = 0;
    m.relationDuplicates.at(line) = 0;
  }
  // The record lengths are reset only when the check returned lines; otherwise the earlier ones
  // stay.
  if (!r.lines.empty()) m.recordLength.fill(0);
  for (int line = 1; line <= lines; ++line) {
    // The result vectors count from 0 and the shared tables from 1, hence the index shifts here
    // and for the slots.
    const RelationLineResult& l = r.lines[static_cast<size_t>(line - 1)];
    for (int s = 1; s <= kRelationSlots; ++s) {
      const RelationSlotResult& slot = l.slots[static_cast<size_t>(s - 1)];
      m.relationFileNames.at(relationnameslot::kMasterName, s, line) = slot.names.masterName;
      m.relationFileNames.at(relationnameslot::kEntryName, s, line) = slot.names.entryName;
      m.relationFileNumber.at(s, line) = slot.fileNumber;
      m.relationKeyNames.at(s, line) = slot.keyName;
    }
    m.relationFirstSlot.at(line) = l.firstSlot;
    m.relationType.at(line) = l.type;
    m.relationDuplicates.at(line) = l.duplicates ? 1 : 0;
  }
  // Data file n of a report record is read from the stored name of the first slot numbered n.
  m.reportFileSource.fill(0);
  for (int line = 1; line <= lines; ++line) {
    for (int s = m.relationFirstSlot.at(line); s >= 1 && s <= kRelationSlots; ++s) {
      const int n = m.relationFileNumber.at(s, line);
      // The range test must come first because n indexes the table; a slot entry of 0 means that
      // file n has no source yet.
      if (n < 1 || n > m.reportFileSource.cols() ||
          m.reportFileSource.at(originslot::kSlot, n) != 0)
        continue;
      m.reportFileSource.at(originslot::kSlot, n) = s;
      m.reportFileSource.at(originslot::kLine, n) = line;
    }
  }
  // Without copied header values the counts already in the shared state stay in force.
  if (r.headerCopied) {
    m.fileCount = r.header.fileCount;
    m.tuplesPerGroup = r.header.tuplesPerGroup;
    m.groupsPerRecord = r.header.groupsPerRecord;
    m.tupleCount = r.header.tupleCount;
  }
}

}  // namespace

void checkRelationships(ProgramContext& ctx, HomeValues& values) {
  SharedState& st = ctx.state;
  values.indexOutdated = 0;
  values.listResult = listresult::kTaken;
  // The name must be set before the read, which takes it from the shared state.
  st.multi.relationIndexName = withoutExtension(st.fields.controlFileName) + ".CTR";
  RelationCheckInput in = readRelationIndex(ctx, values);
  RelationCheckResult r = checkRelationLines(in);
  st.multi.definedRelationCount = in.header.relationCount;
  if (r.indexOutdated) {
    values.indexOutdated = 1;
    values.updatedFileName = r.updatedFileName;
  }
  // A rebuild request ends the check before any message or table is handled, but
  // definedRelationCount and the outdated mark are already set by then.
  if (r.rebuildRequested) {
    st.hostFunction() = r.hostFunction;
    values.menuOption = r.menuOption;
    return;
  }
  for (const RelationMessage& message : r.messages) {
    clearMessageArea(ctx);
    ctx.screen().print(message.text);
    if (!message.secondLine.empty()) {
      ctx.screen().locate(st.screen.messageRow + 1, st.screen.leftColumn);
      ctx.screen().print(message.secondLine);
    }
    waitAnyKey(ctx);
  }
  storeResults(st, r);
}

void listRelationFiles(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  auto& m = st.multi;
  std::vector<RelationLineResult> lines;
  // definedRelationCount comes uncapped from the header, so it is limited to the table size here.
  const int count = std::min(m.definedRelationCount, m.relationFirstSlot.size());
  for (int line = 1; line <= count; ++line) {
    // Only the first slot and the names are restored; the other members keep their defaults.
    RelationLineResult l;
    l.firstSlot = m.relationFirstSlot.at(line);
    for (int s = 1; s <= kRelationSlots; ++s)
      l.slots[static_cast<size_t>(s - 1)].names = {
          m.relationFileNames.at(relationnameslot::kMasterName, s, line),
          m.relationFileNames.at(relationnameslot::kEntryName, s, line)};
    lines.push_back(l);
  }
  // The vector argument selects the overload of relationship_check.h, not this function again.
  RelationFileList list = lister::listRelationFiles(lines);
  // Files beyond the size of the shared table are left out of both the count and the copy.
  m.relationFileCount = std::min(static_cast<int>(list.files.size()), m.relationFiles.size());
  for (int f = 1; f <= m.relationFileCount; ++f) {
    m.relationFiles.at(f) = list.files[static_cast<size_t>(f - 1)];
    m.relationFileOrigin.at(originslot::kSlot, f) = list.origins[static_cast<size_t>(f - 1)].first;
    m.relationFileOrigin.at(originslot::kLine, f) = list.origins[static_cast<size_t>(f - 1)].second;
  }
}

Flow warnOutdatedIndex(ProgramContext& ctx, HomeValues& values) {
  SharedState& st = ctx.state;
  if (values.indexOutdated == 0) return Flow::Next;
  // Cleared before the question, so one check leads to at most one warning.
  values.indexOutdated = 0;
  auto because = [&] {
    ctx.screen().print("118- RELATION FILE " + withoutExtension(st.multi.relationIndexName) +
                       " SHOULD BE RE-BUILT");
    ctx.screen().locate(st.screen.messageRow + 1, st.screen.leftColumn);
    ctx.screen().print("BECAUSE " + values.updatedFileName + " WAS UPDATED,");
  };
  const YesNoAnswer go = askYesNo(
      ctx, " DO YOU WANT TO CONTINUE ? (Y/N)", helptopic::kRelations,
      [&] { drawDefaultFrame(ctx); }, false, because);
  // F3 leaves altogether, while another leaving key goes back to the list, just as the answer No
  // does below.
  if (go.kind == YesNoAnswer::kLeave)
    return go.keyCode == keycode::kF3 ? Flow::Leave : Flow::BackToList;
  return go.kind == YesNoAnswer::kYes ? Flow::Next : Flow::BackToList;
}

}  // namespace lister
