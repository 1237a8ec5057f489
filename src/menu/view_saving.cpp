/*
 * Asks whether to keep the view, settles its name and stores it. In askSaveView the outer loop
 * repeats the yes/no question, the inner one the name prompt. askName reports through shared state
 * and values, which each round tests in a fixed order. The file names it may set are copied
 * beforehand and put back before saveView, which takes its names from SharedState.
 */
#include "menu/view_saving.h"

#include "formats/byte_codec.h"
#include "formats/format_error.h"
#include "foundation/dialogue.h"
#include "foundation/frames.h"
#include "foundation/help_topics.h"
#include "foundation/help_viewer.h"
#include "foundation/messages.h"
#include "foundation/status_codes.h"
#include "menu/data_dictionary.h"
#include "menu/menu_screen.h"
#include "menu/name_prompt.h"
#include "menu/selection_menu.h"
#include "platform/file_error.h"

namespace lister {

namespace {

const std::string kEnterKey = "\x11\xC4\xD9";

void showSaveHint(ProgramContext& ctx) {
  drawFrameLine(ctx, " SAVE/CREATE A VIEW (TO SAVE JUST PRESS " + kEnterKey + " Key )");
}

// The names askName sets, so that naming the view changes only its own ".SCR" name.
struct FileNames {
  std::string data, index, control, screen;
  static FileNames of(const SharedState& st) {
    return {st.fields.dataFileName, st.fields.indexFileName, st.fields.controlFileName,
            st.fields.screenFileName};
  }
  void restore(SharedState& st, bool withScreen) const {
    st.fields.dataFileName = data;
    st.fields.indexFileName = index;
    st.fields.controlFileName = control;
    if (withScreen) st.fields.screenFileName = screen;
  }
};

}  // namespace

bool saveView(ProgramContext& ctx, HomeValues& values, bool isNew) {
  SharedState& st = ctx.state;
  AdminEntry entry;
  entry.masterName = withoutExtension(st.fields.masterScreenName);
  entry.entryName = withoutExtension(st.fields.screenFileName);
  entry.accessName = st.handover.currentAccess;
  entry.entryKind = st.fields.viewKind.empty() ? std::string(kKindView) : st.fields.viewKind;
  if (st.fields.fieldCount >= 1) {
    entry.sequenceField = padTo(st.fields.fieldCaption.at(1), kAdminSequenceFieldWidth);
    entry.sequenceLength = st.fields.fieldAttr.at(1, attr::kLength);
  }
  // A blank descriptor is replaced by the entry name without its first two characters, V1SALES
  // giving SALES. The min keeps substr from throwing on a shorter name, which gives an empty
  // descriptor.
  const bool blank = values.viewDescriptor.find_first_not_of(' ') == std::string::npos;
  entry.descriptor = blank ? entry.entryName.substr(std::min<size_t>(2, entry.entryName.size()))
                           : values.viewDescriptor;
  try {
    // The table is opened and counted before anything is written: a table that cannot be read
    // is never written, and a count cut short could overwrite entries.
    AdministrationFile adm(ctx, true);
    const int count = adm.count();
    // The definition is written before its entry, so if writeScreen throws, no entry is made for
    // it.
    writeScreen(ctx);
    writeEntry(ctx, adm, count, entry, isNew);
    adm.close();
  } catch (const FileError&) {
    showMessage(ctx, "60-CANNOT STORE FILE " + st.fields.screenFileName);
    return false;
  } catch (const FormatError&) {
    showMessage(ctx, "60-CANNOT STORE FILE " + st.fields.screenFileName);
    return false;
  }
  return true;
}

Flow askSaveView(ProgramContext& ctx, HomeValues& values) {
  SharedState& st = ctx.state;
  while (true) {
    const YesNoAnswer save = askYesNo(ctx, " DO YOU WANT TO SAVE CURRENT VIEW ?(Y/N)",
                                      helptopic::kViewSave, [&] { drawDefaultFrame(ctx); });
    if (save.kind == YesNoAnswer::kLeave)
      return save.keyCode == keycode::kF3 ? Flow::Exit : Flow::BackToList;
    if (save.kind == YesNoAnswer::kNo) return Flow::Next;
    if (save.kind != YesNoAnswer::kYes) continue;
    // When viewChanged is 1 the view already has a name; only then can an empty field or its old
    // name mean saving over it.
    const bool existing = st.view.viewChanged == 1;
    const std::string oldName = existing ? st.fields.screenFileName : std::string();
    const FileNames before = FileNames::of(st);
    if (existing) showSaveHint(ctx);
    // Naming.
    bool askAgain = false;
    while (!askAgain) {
      values.nameWord = "VIEW";
      {
        // The inner block destroys naming as soon as askName returns, so help, the name list and
        // the saving run outside its scope.
        ScopedScreenMode naming(st, statuscode::kNameMode);
        askName(ctx, values);
      }
      if (values.listResult == listresult::kNothing) {
        before.restore(st, true);
        return Flow::BackToList;
      }
      if (values.keyCode == keycode::kHelp) {
        showHelp(ctx, helptopic::kViewSave);
        drawDefaultFrame(ctx);
        if (existing) {
          showSaveHint(ctx);
        } else {
          // Ends the inner loop, so a new view gets the yes/no question again after help.
          askAgain = true;
        }
        continue;
      }
      if (st.lists.listMode == listmode::kViewNames) {
        listViewNames(ctx);
        if (existing) showSaveHint(ctx);
        continue;
      }
      if (st.lists.listMode == listmode::kSelection) {  // Enter on an empty field
        // A new view has no earlier name to fall back on, so the prompt is repeated.
        if (!existing) continue;
        before.restore(st, true);
        saveView(ctx, values, false);
        return Flow::Next;
      }
      const std::string typed = st.fields.screenFileName;
      // The typed name stays in screenFileName, where saveView reads it, while the three other
      // names go back.
      before.restore(st, false);
      // The view's own name skips the in-use test and rewrites the existing entry.
      if (existing && sameStoredName(typed, oldName)) {
        saveView(ctx, values, false);
        return Flow::Next;
      }
      const std::string stored = padTo(withoutExtension(typed), 10);
      bool inUse = false;
      try {
        inUse = nameInUse(ctx, stored);
      } catch (const FileError&) {
        // An unreadable table: saveView refuses to write and says so.
      } catch (const FormatError&) {
      }
      if (inUse) {
        showMessage(ctx, "68- " + stored + " IS IN USE");
        st.fields.screenFileName = before.screen;
        continue;
      }
      // An existing view given another name also comes here and gets a new entry. After a failed
      // save message 60 has been shown and the dialogue still goes on.
      saveView(ctx, values, true);
      return Flow::Next;
    }
  }
}

}  // namespace lister
