#include "sift/relationship_job.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/format_error.h"
#include "formats/paged_index.h"
#include "formats/screen_definition.h"
#include "foundation/frames.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/start_up.h"
#include "platform/dos_path.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "sift/stop_keys.h"

namespace lister {

namespace {

constexpr int kProgressRow = 12, kProgressColumn = 20;

}  // namespace

std::string RelationshipJob::viewName() const {
  return withoutExtension(ctx_.state.multi.relationIndexName);
}

bool RelationshipJob::askWorkDrive(bool& onProgramDrive) {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  onProgramDrive = false;
  if (s.multi.multiIndicator != kMultiIndicator) return true;
  const std::string programDrive = s.handover.programPrefix.substr(0, 1);
  for (;;) {
    clearMessageArea(ctx_);
    scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
    scr.print("NOTE: IF YOUR DATA DISKETTE DOES NOT HAVE SUFFICIENT FREE SPACE");
    scr.locate(s.screen.messageRow + 2, s.screen.leftColumn);
    scr.print("INSERT FORMATTED DISKETTE IN DRIVE " + programDrive +
              " AND TYPE  F ;OTHERWISE, PRESS ANY KEY");
    scr.locate(s.screen.messageRow, s.screen.leftColumn);
    scr.print("ENTER YOUR CHOICE =>");
    KeyRead read = readOneKey(ctx_);
    if (read.keyCode == keycode::kF4OrBack && s.helpAvailable()) {
      showHelp(ctx_, "4.01");
      continue;
    }
    if (read.keyCode == keycode::kF1 || read.keyCode == keycode::kF2 ||
        read.keyCode == keycode::kF3) {
      stopKey_ = read.keyCode;
      return false;
    }
    onProgramDrive = read.key == "F" || read.key == "f";
    return true;
  }
}

RelationSources RelationshipJob::sources() {
  RelationSources src;
  const SharedState& s = ctx_.state;
  const Environment& env = ctx_.env;
  src.keyItems = [&s, &env](std::string_view stored) -> std::optional<std::vector<KeyItem>> {
    try {
      std::string name =
          dataFileName(stored, ".SCR", s.handover.dataDirectory, s.handover.driveOverride);
      std::vector<KeyItem> items;
      for (const ScreenItem& item :
           parseScreenDefinition(readWholeFile(env.drives.resolveOrThrow(name))))
        items.push_back({item.caption, item.keyPosition(), item.length()});
      return items;
    } catch (const FileError&) {
      return std::nullopt;
    } catch (const FormatError&) {
      return std::nullopt;
    }
  };
  src.loadIndex = [this, &s, &env](std::string_view stored, bool secondary, const KeyField& key) {
    IndexLoad load;
    const auto& h = s.handover;
    auto fileName = [&](const char* extension) {
      return dataFileName(stored, extension, h.dataDirectory, h.driveOverride);
    };
    const std::string control = fileName(secondary ? ".CTS" : ".CTL");
    load.indexName = fileName(secondary ? ".INS" : ".IND");
    load.controlName = withoutExtension(control);
    load.index.keyLength = key.keyLength;
    // The keyboard after every page read: F1, F2 or F3 stop the build.
    auto keyAfterPage = [&]() {
      load.stopKey = stopKeyCode(ctx_.console.pollKey());
      return load.stopKey == 0;
    };
    // The entries of one index in key order to `add` (key, record number), straight from the
    // index file's bytes; every record number is checked against the data file's record count.
    auto readEntries = [&](const ControlFile& ctl, const std::string& indexName, int keyLength,
                           const std::function<void(std::string_view, int)>& add) {
      const std::string bytes = readWholeFile(env.drives.resolveOrThrow(indexName));
      int position = 0;
      bool bad = false;
      walkIndexEntries(
          ctl, bytes, 2 + keyLength, 2 * s.capacity.blockEntries,
          [&](std::string_view entry) {
            const int record = getInt16(entry, 0, "index entry");
            ++position;
            if (bad) return;  // the walk goes on for the keyboard: a stop key wins
            if (record < 1 || record > ctl.values.ctlValue2) {
              load.badPosition = position;
              load.badRecord = record;
              bad = true;
              return;
            }
            add(entry.substr(2), record);
          },
          keyAfterPage);
      if (load.stopKey != 0) {
        load.status = IndexLoad::Status::Stopped;
        return false;
      }
      if (bad) {
        load.status = IndexLoad::Status::BadEntry;
        load.indexName = indexName;
        return false;
      }
      return true;
    };
    // The entries an index's control file names, as far as the index file can hold them.
    auto entryCount = [&](const ControlFile& ctl, const std::string& indexName, int keyLength) {
      const auto held = fileSize(env.drives.resolveOrThrow(indexName)) / (2 + keyLength);
      return static_cast<int>(std::min<std::uintmax_t>(
          held, static_cast<std::uintmax_t>(std::max(0, ctl.values.ctlNextEntry - 1))));
    };
    try {
      const auto controlPath = env.drives.resolveOrThrow(control);
      ControlFile ctl =
          fileExists(controlPath) ? parseControlFile(readWholeFile(controlPath)) : ControlFile{};
      if (ctl.empty) {
        load.empty = true;
        return load;
      }
      if (ctl.values.ctlKeyLength == key.keyLength) {
        load.index.reserve(entryCount(ctl, load.indexName, key.keyLength));
        if (!readEntries(ctl, load.indexName, key.keyLength,
                         [&](std::string_view k, int record) { load.index.add(k, record); }))
          return load;
      } else if (secondary && ctl.values.ctlKeyLength == key.length) {
        // A secondary index of the key field alone gives the order; each record's whole key
        // comes from the primary index.
        std::vector<int> order;
        order.reserve(static_cast<size_t>(entryCount(ctl, load.indexName, key.length)));
        if (!readEntries(ctl, load.indexName, key.length,
                         [&](std::string_view, int record) { order.push_back(record); }))
          return load;
        const std::string primaryControl = fileName(".CTL");
        ControlFile primary =
            parseControlFile(readWholeFile(env.drives.resolveOrThrow(primaryControl)));
        if (primary.empty || primary.values.ctlKeyLength != key.keyLength) {
          load.status = IndexLoad::Status::WrongKeyLength;
          load.controlName = withoutExtension(primaryControl);
          return load;
        }
        // Record number -> its whole key, packed; an empty slot has no key.
        const auto keyLength = static_cast<size_t>(key.keyLength);
        const auto slots = static_cast<size_t>(std::max(0, primary.values.ctlValue2)) + 1;
        std::string keyOf(slots * keyLength, ' ');
        std::vector<char> hasKey(slots, 0);
        if (!readEntries(primary, fileName(".IND"), key.keyLength,
                         [&](std::string_view k, int record) {
                           const auto r = static_cast<size_t>(record);
                           keyOf.replace(r * keyLength, keyLength, k);
                           hasKey[r] = 1;
                         }))
          return load;
        load.index.reserve(static_cast<int>(order.size()));
        for (size_t i = 0; i < order.size(); ++i) {
          const auto r = static_cast<size_t>(order[i]);
          if (r >= slots || !hasKey[r]) {
            load.status = IndexLoad::Status::BadEntry;
            load.badPosition = static_cast<int>(i) + 1;
            load.badRecord = order[i];
            return load;
          }
          load.index.add(std::string_view(keyOf).substr(r * keyLength, keyLength), order[i]);
        }
      } else {
        load.status = IndexLoad::Status::WrongKeyLength;
        return load;
      }
    } catch (const FileError&) {
      load.status = IndexLoad::Status::Unreadable;
      return load;
    } catch (const FormatError&) {
      load.status = IndexLoad::Status::Unreadable;
      return load;
    }
    return load;
  };
  src.note = [this](std::string_view text) { showMessage(ctx_, text); };
  return src;
}

ProgramName RelationshipJob::finish(int statusCode, bool onProgramDrive) {
  auto& s = ctx_.state;
  if (onProgramDrive) {
    clearMessageArea(ctx_);
    ctx_.screen().print("INSERT" + s.screen.diskPrompt + "DISKETTE IN DRIVE " +
                        s.handover.programPrefix.substr(0, 1));
    waitAnyKey(ctx_);
  }
  s.handover.lastExitKey = stopKey_;
  return handOver(s, ProgramName::ListHome, statusCode);
}

ProgramName RelationshipJob::run() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  const bool procedure = s.procedureRunState() > 0;
  // 1. The work drive.
  bool onProgramDrive = false;
  if (!askWorkDrive(onProgramDrive)) return finish(stopKey_ == keycode::kF3 ? 120 : 122, false);

  // 6. The progress line.
  drawDefaultFrame(ctx_);
  scr.locate(kProgressRow, kProgressColumn);
  const bool maintenance = s.hostFunction() > 0;
  scr.print(maintenance ? "FILE MAINTENANCE IN PROGRESS..."
                        : " RELATIONSHIPS FOR " + viewName() + " IN PROGRESS...");
  ctx_.console.present();

  // 2 to 8. The build.
  BuildOutcome out;
  try {
    RelationBuild build(s, ctx_.console, ctx_.env, sources(),
                        onProgramDrive ? s.handover.programPrefix : s.handover.dataPrefix);
    out = build.run();
  } catch (const FileError& e) {
    out = {BuildOutcome::Kind::Failed, 0,
           "60-CANNOT STORE FILE " + withoutExtension(e.path().filename().string())};
  } catch (const FormatError&) {
    out = {BuildOutcome::Kind::Failed, 0,
           "06-CANNOT READ " + viewName() + " FROM DRIVE " + viewName().substr(0, 1)};
  }
  if (out.kind == BuildOutcome::Kind::Stopped) {
    stopKey_ = out.stopKey;
    return finish(out.stopKey == keycode::kF3 ? 120 : 122, onProgramDrive);
  }
  if (out.kind == BuildOutcome::Kind::Failed) {
    clearMessageArea(ctx_);
    scr.print(out.message);
    waitAnyKey(ctx_);
    // An unattended build that fails must not be started again by the same request.
    const bool unattended = procedure || s.hostFunction() > 100;
    return finish(unattended ? 120 : 122, onProgramDrive);
  }

  // 9. The end.
  ctx_.console.beep();
  ctx_.console.beep();
  clearMessageArea(ctx_);
  scr.print(maintenance ? std::string("FILE MAINTENANCE IS COMPLETED")
                        : " RELATIONSHIPS FOR " + viewName() + " ARE COMPLETED");
  scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
  scr.print("MULTI_FILE INDEX CONTAINS" + messageNumber(s.multi.tupleCount) + " RECORDS");
  if (!procedure) waitAnyKey(ctx_);
  return finish(122, onProgramDrive);
}

}  // namespace lister
