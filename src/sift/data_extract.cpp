/*
 * Writes the records picked by the current selection into a new .DAT file and puts a screen
 * definition beside it. The questions and the target check each return a Step, which run uses to
 * choose what comes next until the target is accepted and extract takes over. The target's lock is
 * taken in checkTarget and stays in targetLock_ while writeRecords fills a temporary file that
 * replaces the target at the end. Each return from run and extract goes through returnTo, which
 * gives up the locks before handing over to LISTASK or LISTHOME.
 */
#include "sift/data_extract.h"

#include <algorithm>
#include <cctype>

#include "evaluate/file_opening.h"
#include "evaluate/formula_evaluation.h"
#include "evaluate/query_evaluation.h"
#include "foundation/frames.h"
#include "foundation/help_topics.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/lock_wait.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "foundation/start_up.h"
#include "foundation/status_codes.h"
#include "platform/dos_path.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/record_file.h"
#include "platform/temp_files.h"
#include "sift/extract_record.h"
#include "sift/record_selection.h"
#include "sift/shared_file_locks.h"
#include "sift/sift_reporter.h"

namespace lister {

namespace {

constexpr int kMaxBufferRecords = 100;

// Strips blanks and underscores from the end only: "A_B___" becomes "A_B". A field left blank
// comes back empty, which askName refuses.
std::string trimmedName(std::string text) {
  while (!text.empty() && (text.back() == '_' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

void DataExtract::drawSpecificationLine() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  paint(scr, colour::kReverse);
  scr.locate(s.screen.messageRow - 1, s.screen.leftColumn);
  std::string line;
  for (int i = 0; i < s.screen.areaWidth; ++i) line += s.screen.frameHorizontal;
  scr.print(line);
  // Back to the start of the row: the text is printed over the rule just drawn, which stays
  // visible to its right.
  scr.locate(s.screen.messageRow - 1, s.screen.leftColumn);
  scr.print("PRESS  F1  KEY TO EXIT;   ** DATA EXTRACT SPECIFICATIONS **");
  paint(scr, colour::kText);
}

ProgramName DataExtract::returnTo(ProgramName program, int keyCode) {
  auto& s = ctx_.state;
  // The locks go before the diskette request, which waits for a key; held until then, they would
  // keep other users of these files waiting.
  targetLock_.release();
  ctx_.env.runLocks.releaseAll();
  if (askProgramDiskette_) programDisketteRequest();
  if (program == ProgramName::ListHome) {
    // The exit key matters only on the way to LISTHOME; for LISTASK the argument is ignored.
    s.handover.lastExitKey = keyCode;
    return handOver(s, ProgramName::ListHome, statuscode::kAfterExtract);
  }
  drawSpecificationLine();
  return handOver(s, ProgramName::ListAsk, statuscode::kNormal);
}

void DataExtract::programDisketteRequest() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  clearMessageArea(ctx_);
  paint(scr, colour::kBlinkingBright);
  scr.print("INSERT" + s.screen.diskPrompt + "DISKETTE IN DRIVE " +
            s.handover.programPrefix.substr(0, 1) + " (A MUST)");
  waitAnyKey(ctx_);
  paint(scr, colour::kText);
}

// F4 at a question: the help topic of the extract, then the form again and the name question.
void DataExtract::showSpecificationHelp() {
  if (!ctx_.state.helpAvailable()) return;
  showHelp(ctx_, helptopic::kExtractMenu);
  drawScreenForm(ctx_);
  drawSpecificationLine();
}

void DataExtract::paintQuestion() {
  paint(ctx_.screen(), colour::kPanel.pick(isMonochrome(ctx_.state)));
}

// F1 and F2 go back to LISTASK, F3 to LISTHOME; the help key shows the help and asks the name
// again.
std::optional<DataExtract::Step> DataExtract::commonAnswer(int key, int helpKey) {
  if (key == keycode::kF1 || key == keycode::kF2) return Step::ToAsk;
  if (key == keycode::kF3) {
    ctx_.state.handover.lastExitKey = key;
    return Step::ToHome;
  }
  // The help code depends on how the key was read: editField gives kHelp and readOneKey gives
  // kF4OrBack, so each question passes its own. Step::Name is returned even when no help is
  // available.
  if (key == helpKey) {
    showSpecificationHelp();
    return Step::Name;
  }
  // Empty means that no common key was pressed, and the calling question judges the answer itself.
  return std::nullopt;
}

// The new file's name.
DataExtract::Step DataExtract::askName() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  s.handover.statusCode = s.report.reportKind;
  paintQuestion();
  clearMessageArea(ctx_);
  scr.print("ENTER NEW FILE NAME =>");
  InputField field;
  field.fieldStart = scr.col();
  // The end column is inclusive: a field starting at column 24 ends at 31, which makes the eight
  // characters filled in below.
  field.fieldEnd = field.fieldStart + 7;
  field.fieldText = std::string(8, ' ');
  scr.print(field.fieldText);
  scr.locate(s.screen.messageRow, field.fieldStart);
  const int key = editField(ctx_, field);
  paint(scr, colour::kText);
  if (const auto step = commonAnswer(key, keycode::kHelp)) return *step;
  std::string name = trimmedName(field.fieldText);
  // An empty name or one with a dot asks again without a message; the extension is added later by
  // targetDosName.
  if (name.empty() || name.find('.') != std::string::npos) return Step::Name;
  if (!isSafeFileName(name)) {
    showMessage(ctx_, "160-NAME NOT VALID ");
    return Step::Name;
  }
  name_ = name;
  return Step::Drive;
}

// Its drive.
DataExtract::Step DataExtract::askDrive() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  const char last = s.screen.lastDriveLetter.empty() ? 'Z' : s.screen.lastDriveLetter[0];
  for (;;) {
    paintQuestion();
    scr.locate(s.screen.messageRow, s.screen.leftColumn + 35);
    scr.print("ENTER DRIVE (A-" + std::string(1, last) + ") =>");
    const KeyRead read = readOneKey(ctx_);
    paint(scr, colour::kText);
    if (const auto step = commonAnswer(read.keyCode, keycode::kF4OrBack)) return *step;
    if (read.key.size() != 1) continue;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // characters above 127 have where char is signed.
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(read.key[0])));
    if (drive < 'A' || drive > last) continue;
    drive_ = drive;
    return Step::Ready;
  }
}

// The extract's records described by a screen beside them, so that they can be exported or
// reported on; an existing screen of that name is never replaced.  Returns the note to show.
std::string DataExtract::writeScreen() {
  const std::string dosName = dataFileName(std::string(1, drive_) + ":" + name_, ".SCR",
                                           ctx_.state.handover.dataDirectory, " ");
  const std::string shown = std::string(1, drive_) + ":" + name_ + ".SCR";
  const auto path = ctx_.env.drives.resolve(dosName);
  try {
    if (!path || fileExists(*path)) return shown + " EXISTS ALREADY, LEFT AS IT WAS";
    writeFileAtomic(*path, extractScreenDefinition(ctx_.state));
  } catch (const FileError&) {
    // A failure here costs only the screen. The data file is already in place, so the error
    // becomes a note and does not fail the extract.
    return shown + " COULD NOT BE WRITTEN";
  }
  return "SCREEN " + shown + " WRITTEN FOR IT";
}

// Both checkTarget and writeRecords build the path here, so the file that was locked and checked
// is also the one replaced.
std::string DataExtract::targetDosName() const {
  return dataFileName(std::string(1, drive_) + ":" + name_, ".DAT",
                      ctx_.state.handover.dataDirectory, " ");
}

// The name is not the current data file's, the diskette is asked for, the target holds no data.
DataExtract::Step DataExtract::checkTarget() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  fileName_ = std::string(1, drive_) + ":" + name_ + ".DAT";
  // Settled before any file is touched: the extract reads from the current data file and so cannot
  // also write to it.
  if (fileName_ == s.fields.dataFileName) {
    showMessage(ctx_, "37-" + fileName_ + " ALREADY EXISTS");
    return Step::Name;
  }
  const std::string& programPrefix = s.handover.programPrefix;
  char dataDrive = s.dataDriveLetter();
  if (dataDrive == '\0' && !s.fields.dataFileName.empty()) dataDrive = s.fields.dataFileName[0];
  // A change of diskette is needed only when the target goes to the program's drive and the data
  // is elsewhere: program on A, data on B, target on A. With the data on A as well, nothing is
  // asked. The flag makes returnTo request the program diskette again.
  if (!programPrefix.empty() && dataDrive != programPrefix[0] && drive_ == programPrefix[0]) {
    showMessage(ctx_, " INSERT FORMATTED DISKETTE IN DRIVE " + programPrefix.substr(0, 1));
    askProgramDiskette_ = true;
  }
  paintQuestion();
  clearMessageArea(ctx_);
  scr.print("FILE NAME =>" + fileName_);
  scr.locate(s.screen.messageRow, s.screen.leftColumn + 30);
  scr.print("RECORD LENGTH=" + messageNumber(recordLength_));
  paint(scr, colour::kText);
  drawSpecificationLine();

  s.report.outputCode = outputcode::kExtractOpen;
  auto path = ctx_.env.drives.resolve(targetDosName());
  if (!path) {
    // A drive that names no directory of this system.
    showMessage(ctx_, "160-NAME NOT VALID ");
    return Step::Name;
  }
  // Another extract writing this name finishes first; its file then holds data.
  std::optional<FileLock> held =
      waitForFile(ctx_, *path, fileName_, LockMode::Exclusive, kHeldByExtract);
  if (!held) return Step::Name;
  // Moved into the member so that the lock outlives this method and covers the whole extract.
  targetLock_ = std::move(*held);
  try {
    if (fileExists(*path) && fileSize(*path) > 0) {
      // recordLength_ may still be below 1 here, since extract rejects that only later, so the
      // file is opened with a length of at least one.
      RecordFile existing(*path, std::max(recordLength_, 1), RecordFile::Mode::ReadOnly);
      std::string first = existing.get(1);
      // The first byte of the first record decides: a blank (32) or anything above counts as data,
      // while a lower code such as 0 lets the file be replaced. The unsigned cast makes codes from
      // 128 up count as data too.
      if (!first.empty() && static_cast<unsigned char>(first[0]) >= 32) {
        targetLock_.release();
        showMessage(ctx_, "37-" + fileName_ + " ALREADY EXISTS");
        return Step::Name;
      }
    }
  } catch (const FileError&) {
    targetLock_.release();
    // A file that holds bytes but cannot be read may hold data: it is never overwritten.
    showMessage(ctx_, "06-CANNOT READ " + fileName_ + " FROM DRIVE " + std::string(1, drive_));
    return Step::Name;
  }
  return Step::Ready;
}

// The outcome on the message row, a note below it, two beeps and a key.
void DataExtract::reportOutcome(const std::string& message, const std::string& note) {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  clearMessageArea(ctx_);
  scr.print(message);
  if (!note.empty()) {
    scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
    scr.print(note);
    // Returns the cursor to the end of the message, so that the wait for a key does not leave it
    // behind the note.
    scr.locate(s.screen.messageRow, s.screen.leftColumn + static_cast<int>(message.size()));
  }
  ctx_.console.beep();
  ctx_.console.beep();
  waitAnyKey(ctx_);
}

// The qualifying records, written a group at a time into the temporary file that replaces the
// target once the last one is written.  A stopped extract keeps nothing of what it wrote.
DataExtract::Written DataExtract::writeRecords(ReportFiles& files, SiftReporter& reporter) {
  auto& s = ctx_.state;
  // Dereferenced without a test because checkTarget has already refused a drive that does not
  // resolve.
  const auto path = *ctx_.env.drives.resolve(targetDosName());
  // The page size sets how many records are buffered, within limits: 0 becomes 1, 20 stays 20 and
  // 500 becomes 100.
  const int group = std::clamp(s.fields.ctlPageSize, 1, kMaxBufferRecords);
  const Date today = ctx_.env.clock.today();
  RecordEvaluation evaluation(s, reporter, today);
  const RecordSelection::Hooks hooks = evaluation.hooks();
  s.multi.relationRecord = s.multi.relationCount + 1;
  s.multi.relationPosition = 1;
  RecordSelection selection(s, ctx_.console, files.relationIndex, files.data, hooks,
                            RecordSelection::Purpose::Extract);
  Written out;
  std::string buffer;
  int buffered = 0;
  try {
    FileReplacement replacement(path);
    RecordFile target(replacement.path(), recordLength_, RecordFile::Mode::Create);
    // Record numbers start at 1 and go on from those already written: after one group of 20, i = 0
    // writes record 21. Each record is cut out at i times the record length, so
    // appendExtractRecord must add exactly recordLength_ bytes every time.
    auto writeGroup = [&] {
      for (int i = 0; i < buffered; ++i)
        target.put(out.records + i + 1,
                   std::string_view(buffer).substr(static_cast<size_t>(i) * recordLength_,
                                                   static_cast<size_t>(recordLength_)));
      target.flush();
      out.records += buffered;
      buffer.clear();
      buffered = 0;
    };
    for (;;) {
      selection.selectNextRecord();
      if (s.multi.recordReady == 0) break;
      appendExtractRecord(s, buffer);
      if (++buffered >= group) writeGroup();
    }
    // recordReady is 0 after a stop as well as after the last record, so the stop key is looked at
    // before the rest is written. Returning here skips the commit and leaves the target as it was.
    if (selection.stopKey() != 0) {
      out.stopKey = selection.stopKey();
      return out;
    }
    // Writes the last, partly filled group; when the records came out even, the buffer is empty
    // and only the flush happens.
    writeGroup();
    // Closed before the commit, so that the file is complete when it takes the target's name.
    target.close();
    // Without any record nothing is committed, so no empty data file appears.
    if (out.records > 0) replacement.commit();
  } catch (const FileError&) {
    out.failed = true;
  }
  return out;
}

ProgramName DataExtract::extract() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  // Nothing can be extracted from records of this length.
  if (recordLength_ > kMaxExtractRecordLength || recordLength_ < 1) {
    reportOutcome(recordLength_ < 1
                      ? "134-NO FIELD SELECTED FOR EXTRACT," + messageNumber(0) +
                            "RECORDS EXTRACTED"
                      : "133-RECORD LENGTH EXCEEDS 1580," + messageNumber(0) + "RECORDS EXTRACTED");
    return returnTo(ProgramName::ListAsk, 0);
  }

  // The source files; the relation index is not rebuilt while it is read.
  if (!holdRelationIndexForReading(ctx_)) return returnTo(ProgramName::ListHome, keycode::kF3);
  SiftReporter reporter(ctx_);
  ReportFiles files;
  if (!openRelationFiles(s, ctx_.env.drives, files, reporter))
    return returnTo(ProgramName::ListHome, 0);
  clearMessageArea(ctx_);
  scr.print("DATA EXTRACT FUNCTION IN PROGRESS");
  // Fields are numbered from 1, and the smaller of the two limits keeps the index inside the
  // table. Each value becomes blanks of its field's length, a negative length counting as 0, so no
  // earlier contents remain when the selection starts.
  for (int f = 1; f <= std::min(s.capacity.maxFields, s.fields.fieldValue.size()); ++f)
    s.fields.fieldValue.at(f).assign(
        static_cast<size_t>(std::max(s.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');

  const Written written = writeRecords(files, reporter);
  // A stop goes home without any outcome message, passing on the key that caused it.
  if (written.stopKey != 0) return returnTo(ProgramName::ListHome, written.stopKey);
  if (written.failed) {
    // The count shown is zero even if written.records is not: that figure counts groups put into
    // the temporary file.
    reportOutcome("135-FILE ERROR DURING EXTRACT," + messageNumber(0) + "RECORDS EXTRACTED");
    return returnTo(ProgramName::ListHome, 0);
  }
  // The screen is written only when there are records for it to describe, and before the outcome
  // is drawn, because its note is an argument of the call.
  reportOutcome(messageNumber(written.records) + " RECORDS EXTRACTED",
                written.records > 0 ? writeScreen() : "");
  return returnTo(ProgramName::ListAsk, 0);
}

ProgramName DataExtract::run() {
  auto& s = ctx_.state;
  // Worked out before the first question, as checkTarget shows the length and extract tests it.
  recordLength_ = extractRecordLength(s);
  // The report specification line.
  s.report.outputCode = outputcode::kFormOnPrinter;
  drawSpecificationLine();
  Step step = Step::Name;
  for (;;) {
    switch (step) {
      case Step::Name:
        step = askName();
        break;
      case Step::Drive:
        step = askDrive();
        // Ready from askDrive means only that a drive was given. The target must still pass
        // checkTarget, which sends a refused one back to the name question.
        if (step == Step::Ready) step = checkTarget();
        break;
      case Step::Ready:
        return extract();
      case Step::ToAsk:
        return returnTo(ProgramName::ListAsk, 0);
      case Step::ToHome:
        return returnTo(ProgramName::ListHome, s.handover.lastExitKey);
    }
  }
}

}  // namespace lister
