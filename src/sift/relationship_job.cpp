/*
 * Takes one relation index build from the operator's work drive question to the hand-over to
 * ListHome. run() asks for the drive, takes the locks, shows the progress line, builds, and ends
 * with a completion or failure message. Each way out passes through finish(), which hands on
 * stopKey_, so a stop key has to be stored there first. The joining itself belongs to
 * RelationBuild, which fetches key items and indexes through the callbacks that sources() gives
 * it.
 */
#include "sift/relationship_job.h"

#include <memory>
#include <utility>
#include <vector>

#include "evaluate/file_opening.h"
#include "formats/format_error.h"
#include "formats/screen_definition.h"
#include "foundation/frames.h"
#include "foundation/help_topics.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/lock_wait.h"
#include "foundation/messages.h"
#include "foundation/start_up.h"
#include "foundation/status_codes.h"
#include "platform/dos_path.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/record_file.h"
#include "sift/stop_keys.h"

namespace lister {

namespace {

constexpr int kProgressRow = 12, kProgressColumn = 20;

// The hand-back code of a job ended by a key: F3 abandons the run, F1 and F2 only the build.
std::int32_t stoppedCode(int stopKey) {
  // Every key but F3 gives kIndexBuilt. That code therefore does not prove that an index was made:
  // a build stopped with F1 or F2 and a failed attended build also end with it.
  return stopKey == keycode::kF3 ? statuscode::kAbandoned : statuscode::kIndexBuilt;
}

// The key items of a file's screen, NAME.SCR; none when it cannot be read.
std::optional<std::vector<KeyItem>> screenKeyItems(const SharedState& s, const Environment& env,
                                                   std::string_view stored) {
  // A file error and a format error give the same answer, nullopt. A screen that is read but holds
  // no items gives an empty vector instead, so the two cases stay distinguishable.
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
}

// The control and index files of a file's index, with the extensions of the primary or the
// secondary index.
IndexSource indexSource(const SharedState& s, const Environment& env, std::string_view stored,
                        const char* control, const char* index) {
  const auto& h = s.handover;
  IndexSource source;
  source.controlName = dataFileName(stored, control, h.dataDirectory, h.driveOverride);
  source.indexName = dataFileName(stored, index, h.dataDirectory, h.driveOverride);
  // Nothing is opened until a callback is called. Each callback has its own copy of the name,
  // because source is a local, but holds env by reference, so the environment must outlive the
  // returned source.
  source.control = [&env, name = source.controlName]() -> std::optional<std::string> {
    const auto path = env.drives.resolveOrThrow(name);
    // Only a missing control file means an empty index; a directory in its place cannot be
    // read.
    if (!pathExists(path)) return std::nullopt;
    return readWholeFile(path);
  };
  // Read as records of the file's image, without a copy of the whole file.
  source.index = [&env, name = source.indexName](int recordSize) {
    // Both callbacks below share ownership of this one open file; it stays open until the last of
    // them is destroyed.
    auto file = std::make_shared<RecordFile>(env.drives.resolveOrThrow(name), recordSize,
                                             RecordFile::Mode::ReadOnly);
    IndexRecords records;
    records.count = file->recordCount();
    // The spare buffer lives in the callback, hence mutable, so it still exists after the call
    // that passed it to view().
    records.record = [file, spare = std::string()](int r) mutable { return file->view(r, spare); };
    records.taken = [file](std::string_view record) { file->checkTaken(record); };
    return records;
  };
  return source;
}

}  // namespace

// The drive letter stays at the front of the name; build() takes the first character of this
// result as the drive in its message.
std::string RelationshipJob::viewName() const {
  return withoutExtension(ctx_.state.multi.relationIndexName);
}

bool RelationshipJob::askWorkDrive(bool& onProgramDrive) {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  onProgramDrive = false;
  // A view without the multi-file indicator gets no question and works on the data drive.
  if (s.multi.multiIndicator != kMultiIndicator) return true;
  const std::string programDrive = s.handover.programPrefix.substr(0, 1);
  for (;;) {
    clearMessageArea(ctx_);
    scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
    scr.print("NOTE: IF YOUR DATA DISKETTE DOES NOT HAVE SUFFICIENT FREE SPACE");
    scr.locate(s.screen.messageRow + 2, s.screen.leftColumn);
    scr.print("INSERT FORMATTED DISKETTE IN DRIVE " + programDrive +
              " AND TYPE  F ;OTHERWISE, PRESS ANY KEY");
    // Printed last, although it stands above the two note lines, so that output ends behind the
    // prompt when the key is read.
    scr.locate(s.screen.messageRow, s.screen.leftColumn);
    scr.print("ENTER YOUR CHOICE =>");
    KeyRead read = readOneKey(ctx_);
    // After the help, the loop clears the message area and draws all three lines again. When no
    // help is available the key falls through to the tests below like any other.
    if (read.keyCode == keycode::kF4OrBack && s.helpAvailable()) {
      showHelp(ctx_, helptopic::kRelations);
      continue;
    }
    if (keycode::isLeaveKey(read.keyCode)) {
      stopKey_ = read.keyCode;
      return false;
    }
    // Only F in either case chooses the program drive; every other key that gets here means the
    // data drive.
    onProgramDrive = read.key == "F" || read.key == "f";
    return true;
  }
}

// The callbacks refer to this job, its state and its environment without copying them, so they may
// be used only while the job lives. build() keeps to this by using them within its own call.
RelationSources RelationshipJob::sources() {
  RelationSources src;
  const SharedState& s = ctx_.state;
  const Environment& env = ctx_.env;
  src.keyItems = [&s, &env](std::string_view stored) { return screenKeyItems(s, env, stored); };
  src.loadIndex = [this, &s, &env](std::string_view stored, bool secondary, const KeyField& key) {
    // The primary source is made in both cases, since loadKeyedIndex takes it too when the
    // secondary index is the one to read.
    const IndexSource primary = indexSource(s, env, stored, ".CTL", ".IND");
    // The keyboard after every page read: F1, F2 or F3 stop the build.
    return loadKeyedIndex(secondary ? indexSource(s, env, stored, ".CTS", ".INS") : primary,
                          primary, secondary, key, 2 * s.capacity.blockEntries,
                          [this] { return stopKeyCode(ctx_.console.pollKey()); });
  };
  src.note = [this](std::string_view text) { showMessage(ctx_, text); };
  return src;
}

bool RelationshipJob::holdBuildFiles(const std::string& workPrefix,
                                     std::optional<FileLock>& indexLock,
                                     std::optional<FileLock>& workLock) {
  auto hold = [&](const std::string& name, std::string_view holder, std::optional<FileLock>& lock) {
    const auto path = ctx_.env.drives.resolve(name);
    if (!path) return true;  // the build reports the name it cannot use
    lock = waitForFile(ctx_, *path, name, LockMode::Exclusive, holder);
    return lock.has_value();
  };
  // The index lock comes first and the work lock is tried only once the first call succeeds. Keep
  // the order: two builds taking these locks in opposite orders could wait for each other. If the
  // second wait is given up, the first lock stays in the caller's variable and goes when run()
  // returns. True does not mean that both locks are set, because an unresolved name also counts as
  // success.
  return hold(relationIndexFileName(ctx_.state), kHeldByOperator, indexLock) &&
         hold(workPrefix + "RELATE.INR", kHeldByBuild, workLock);
}

ProgramName RelationshipJob::finish(int statusCode, bool onProgramDrive) {
  auto& s = ctx_.state;
  // The operator who chose F may have put a work diskette in the program drive, so the exchange
  // back is requested before control passes on.
  if (onProgramDrive) {
    clearMessageArea(ctx_);
    ctx_.screen().print("INSERT" + s.screen.diskPrompt + "DISKETTE IN DRIVE " +
                        s.handover.programPrefix.substr(0, 1));
    waitAnyKey(ctx_);
  }
  // Still 0 when the build completed or failed without a stop key.
  s.handover.lastExitKey = stopKey_;
  return handOver(s, ProgramName::ListHome, statusCode);
}

void RelationshipJob::showProgress() {
  auto& scr = ctx_.screen();
  drawDefaultFrame(ctx_);
  scr.locate(kProgressRow, kProgressColumn);
  scr.print(ctx_.state.hostFunction() > 0 ? "FILE MAINTENANCE IN PROGRESS..."
                                          : " RELATIONSHIPS FOR " + viewName() + " IN PROGRESS...");
  // The build follows at once with no key wait in between, so the screen is brought up to date
  // here.
  ctx_.console.present();
}

BuildOutcome RelationshipJob::build(const std::string& workPrefix) {
  // Both exception types become a Failed outcome, which lets run() treat them like a failure
  // reported by the build. Other exceptions pass through.
  try {
    RelationBuild build(ctx_.state, ctx_.console, ctx_.env, sources(), workPrefix);
    return build.run();
  } catch (const FileError& e) {
    return {BuildOutcome::Kind::Failed, 0,
            "60-CANNOT STORE FILE " + withoutExtension(e.path().filename().string())};
  } catch (const FormatError&) {
    // A view named B:SALES gives "06-CANNOT READ B:SALES FROM DRIVE B".
    return {BuildOutcome::Kind::Failed, 0,
            "06-CANNOT READ " + viewName() + " FROM DRIVE " + viewName().substr(0, 1)};
  }
}

void RelationshipJob::showCompletion() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  ctx_.console.beep();
  ctx_.console.beep();
  clearMessageArea(ctx_);
  // The host function changes only the wording; whether a key is awaited below depends on the
  // procedure run state.
  scr.print(s.hostFunction() > 0 ? std::string("FILE MAINTENANCE IS COMPLETED")
                                 : " RELATIONSHIPS FOR " + viewName() + " ARE COMPLETED");
  scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
  scr.print("MULTI_FILE INDEX CONTAINS" + messageNumber(s.multi.tupleCount) + " RECORDS");
  if (s.procedureRunState() <= 0) waitAnyKey(ctx_);
}

ProgramName RelationshipJob::run() {
  auto& s = ctx_.state;
  bool onProgramDrive = false;
  // No build lock is held yet and onProgramDrive is still false after a leave key, so this exit
  // asks for no diskette.
  if (!askWorkDrive(onProgramDrive)) return finish(stoppedCode(stopKey_), false);

  // The relation index is read by reports and the work files are one per drive: both are this
  // build's until it ends.
  const std::string workPrefix = onProgramDrive ? s.handover.programPrefix : s.handover.dataPrefix;
  // Declared in run() so that the locks last through the build, the messages and finish(); they
  // are released when run() returns.
  std::optional<FileLock> indexLock, workLock;
  // Must come before holdBuildFiles: the run locks can include a shared lock on this same relation
  // index, which would stand in the way of the exclusive one.
  ctx_.env.runLocks.releaseAll();  // a build is no part of a report run
  if (!holdBuildFiles(workPrefix, indexLock, workLock)) {
    // holdBuildFiles reports only false, so the key that gave up the wait is set here for finish()
    // to hand on.
    stopKey_ = keycode::kF3;
    return finish(statuscode::kAbandoned, onProgramDrive);
  }

  showProgress();
  const BuildOutcome out = build(workPrefix);
  if (out.kind == BuildOutcome::Kind::Stopped) {
    // The key was polled inside the build and comes back in the outcome; without this copy
    // lastExitKey would stay 0.
    stopKey_ = out.stopKey;
    return finish(stoppedCode(out.stopKey), onProgramDrive);
  }
  if (out.kind == BuildOutcome::Kind::Failed) {
    clearMessageArea(ctx_);
    ctx_.screen().print(out.message);
    waitAnyKey(ctx_);
    // An unattended build that fails must not be started again by the same request.
    const bool unattended =
        s.procedureRunState() > 0 || s.hostFunction() > hostfunction::kRebuiltOffset;
    // An attended failure returns the same code as success, after the operator has acknowledged
    // the message.
    return finish(unattended ? statuscode::kAbandoned : statuscode::kIndexBuilt, onProgramDrive);
  }
  showCompletion();
  return finish(statuscode::kIndexBuilt, onProgramDrive);
}

}  // namespace lister
