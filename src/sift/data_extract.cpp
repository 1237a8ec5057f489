#include "sift/data_extract.h"

#include <algorithm>
#include <cctype>

#include "evaluate/file_opening.h"
#include "evaluate/formula_evaluation.h"
#include "evaluate/query_evaluation.h"
#include "foundation/frames.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/lock_wait.h"
#include "foundation/messages.h"
#include "foundation/start_up.h"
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

std::string trimmedName(std::string text) {
  while (!text.empty() && (text.back() == '_' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

void DataExtract::drawSpecificationLine() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  scr.color(0, 7);
  scr.locate(s.screen.messageRow - 1, s.screen.leftColumn);
  std::string line;
  for (int i = 0; i < s.screen.areaWidth; ++i) line += s.screen.frameHorizontal;
  scr.print(line);
  scr.locate(s.screen.messageRow - 1, s.screen.leftColumn);
  scr.print("PRESS  F1  KEY TO EXIT;   ** DATA EXTRACT SPECIFICATIONS **");
  scr.color(7, 0);
}

ProgramName DataExtract::returnTo(ProgramName program, int keyCode) {
  auto& s = ctx_.state;
  targetLock_.release();
  ctx_.env.runLocks.releaseAll();
  if (askProgramDiskette_) programDisketteRequest();
  if (program == ProgramName::ListHome) {
    s.handover.lastExitKey = keyCode;
    return handOver(s, ProgramName::ListHome, 103);
  }
  drawSpecificationLine();
  return handOver(s, ProgramName::ListAsk, 6);
}

void DataExtract::programDisketteRequest() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  clearMessageArea(ctx_);
  scr.color(16 + 15, 0);
  scr.print("INSERT" + s.screen.diskPrompt + "DISKETTE IN DRIVE " +
            s.handover.programPrefix.substr(0, 1) + " (A MUST)");
  waitAnyKey(ctx_);
  scr.color(7, 0);
}

// F4 at a question: the help topic of the extract, then the form again and the name question.
void DataExtract::showSpecificationHelp() {
  if (!ctx_.state.helpAvailable()) return;
  showHelp(ctx_, "4.06");
  drawScreenForm(ctx_);
  drawSpecificationLine();
}

// 3. The new file's name.
DataExtract::Step DataExtract::askName() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  s.handover.statusCode = s.report.reportKind;
  scr.color(15, background_);
  clearMessageArea(ctx_);
  scr.print("ENTER NEW FILE NAME =>");
  InputField field;
  field.fieldStart = scr.col();
  field.fieldEnd = field.fieldStart + 7;
  field.fieldText = std::string(8, ' ');
  scr.print(field.fieldText);
  scr.locate(s.screen.messageRow, field.fieldStart);
  int key = editField(ctx_, field);
  scr.color(7, 0);
  if (key == keycode::kF1 || key == keycode::kF2) return Step::ToAsk;
  if (key == keycode::kF3) {
    s.handover.lastExitKey = key;
    return Step::ToHome;
  }
  if (key == keycode::kHelp) {
    showSpecificationHelp();
    return Step::Name;
  }
  std::string name = trimmedName(field.fieldText);
  if (name.empty() || name.find('.') != std::string::npos) return Step::Name;
  if (!isSafeFileName(name)) {
    showMessage(ctx_, "160-NAME NOT VALID ");
    return Step::Name;
  }
  name_ = name;
  return Step::Drive;
}

// 4. Its drive.
DataExtract::Step DataExtract::askDrive() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  const char last = s.screen.lastDriveLetter.empty() ? 'Z' : s.screen.lastDriveLetter[0];
  for (;;) {
    scr.color(15, background_);
    scr.locate(s.screen.messageRow, s.screen.leftColumn + 35);
    scr.print("ENTER DRIVE (A-" + std::string(1, last) + ") =>");
    KeyRead read = readOneKey(ctx_);
    scr.color(7, 0);
    if (read.keyCode == keycode::kF1 || read.keyCode == keycode::kF2) return Step::ToAsk;
    if (read.keyCode == keycode::kF3) {
      s.handover.lastExitKey = read.keyCode;
      return Step::ToHome;
    }
    if (read.keyCode == keycode::kF4OrBack) {
      showSpecificationHelp();
      return Step::Name;
    }
    if (read.key.size() != 1) continue;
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
    return shown + " COULD NOT BE WRITTEN";
  }
  return "SCREEN " + shown + " WRITTEN FOR IT";
}

std::string DataExtract::targetDosName() const {
  return dataFileName(std::string(1, drive_) + ":" + name_, ".DAT",
                      ctx_.state.handover.dataDirectory, " ");
}

// 5 to 8: the name is not the current data file's, the diskette, the target holds no data.
DataExtract::Step DataExtract::checkTarget() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  fileName_ = std::string(1, drive_) + ":" + name_ + ".DAT";
  if (fileName_ == s.fields.dataFileName) {
    showMessage(ctx_, "37-" + fileName_ + " ALREADY EXISTS");
    return Step::Name;
  }
  const std::string& programPrefix = s.handover.programPrefix;
  char dataDrive = s.dataDriveLetter();
  if (dataDrive == '\0' && !s.fields.dataFileName.empty()) dataDrive = s.fields.dataFileName[0];
  if (!programPrefix.empty() && dataDrive != programPrefix[0] && drive_ == programPrefix[0]) {
    showMessage(ctx_, " INSERT FORMATTED DISKETTE IN DRIVE " + programPrefix.substr(0, 1));
    askProgramDiskette_ = true;
  }
  scr.color(15, background_);
  clearMessageArea(ctx_);
  scr.print("FILE NAME =>" + fileName_);
  scr.locate(s.screen.messageRow, s.screen.leftColumn + 30);
  scr.print("RECORD LENGTH=" + messageNumber(recordLength_));
  scr.color(7, 0);
  drawSpecificationLine();

  s.report.outputCode = 3;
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
  targetLock_ = std::move(*held);
  try {
    if (fileExists(*path) && fileSize(*path) > 0) {
      RecordFile existing(*path, std::max(recordLength_, 1), RecordFile::Mode::ReadOnly);
      std::string first = existing.get(1);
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

ProgramName DataExtract::extract() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  auto path = *ctx_.env.drives.resolve(targetDosName());
  int written = 0;
  auto report = [&](const std::string& message, const std::string& note = "") {
    clearMessageArea(ctx_);
    scr.print(message);
    if (!note.empty()) {
      scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
      scr.print(note);
      scr.locate(s.screen.messageRow, s.screen.leftColumn + static_cast<int>(message.size()));
    }
    ctx_.console.beep();
    ctx_.console.beep();
    waitAnyKey(ctx_);
  };

  // 10. Nothing can be extracted from records of this length.
  if (recordLength_ > kMaxExtractRecordLength || recordLength_ < 1) {
    report(recordLength_ < 1
               ? "134-NO FIELD SELECTED FOR EXTRACT," + messageNumber(0) + "RECORDS EXTRACTED"
               : "133-RECORD LENGTH EXCEEDS 1580," + messageNumber(0) + "RECORDS EXTRACTED");
    return returnTo(ProgramName::ListAsk, 0);
  }

  // 9. The source files; the relation index is not rebuilt while it is read.
  if (!holdRelationIndexForReading(ctx_)) return returnTo(ProgramName::ListHome, keycode::kF3);
  SiftReporter reporter(ctx_);
  ReportFiles files;
  if (!openRelationFiles(s, ctx_.env.drives, files, reporter))
    return returnTo(ProgramName::ListHome, 0);
  clearMessageArea(ctx_);
  scr.print("DATA EXTRACT FUNCTION IN PROGRESS");
  for (int f = 1; f <= std::min(s.capacity.maxFields, s.fields.fieldValue.size()); ++f)
    s.fields.fieldValue.at(f).assign(
        static_cast<size_t>(std::max(s.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');

  // 11 to 13. The qualifying records, written a group at a time.
  const int group = std::clamp(s.fields.ctlPageSize, 1, kMaxBufferRecords);
  const Date today = ctx_.env.clock.today();
  RecordEvaluation evaluation(s, reporter, today);
  const RecordSelection::Hooks hooks = evaluation.hooks();
  s.multi.relationRecord = s.multi.relationCount + 1;
  s.multi.relationPosition = 1;
  RecordSelection selection(s, ctx_.console, files.relationIndex, files.data, hooks);
  std::string buffer;
  int buffered = 0;
  try {
    FileReplacement replacement(path);
    RecordFile target(replacement.path(), recordLength_, RecordFile::Mode::Create);
    auto writeGroup = [&] {
      for (int i = 0; i < buffered; ++i)
        target.put(written + i + 1,
                   std::string_view(buffer).substr(static_cast<size_t>(i) * recordLength_,
                                                   static_cast<size_t>(recordLength_)));
      target.flush();
      written += buffered;
      buffer.clear();
      buffered = 0;
    };
    for (;;) {
      selection.selectNextRecord();
      if (s.multi.recordReady == 0) break;
      appendExtractRecord(s, buffer);
      if (++buffered >= group) writeGroup();
    }
    // A stopped extract keeps nothing of what it wrote.
    if (selection.stopKey() != 0) return returnTo(ProgramName::ListHome, selection.stopKey());
    writeGroup();
    target.close();
    if (written > 0) replacement.commit();
  } catch (const FileError&) {
    report("135-FILE ERROR DURING EXTRACT," + messageNumber(0) + "RECORDS EXTRACTED");
    return returnTo(ProgramName::ListHome, 0);
  }
  report(messageNumber(written) + " RECORDS EXTRACTED", written > 0 ? writeScreen() : "");
  return returnTo(ProgramName::ListAsk, 0);
}

ProgramName DataExtract::run() {
  auto& s = ctx_.state;
  // 1. The record length; the colours of the questions.
  recordLength_ = extractRecordLength(s);
  background_ = isMonochrome(s) ? 0 : 1;
  // 2. The report specification line.
  s.report.outputCode = 0;
  drawSpecificationLine();
  Step step = Step::Name;
  for (;;) {
    switch (step) {
      case Step::Name:
        step = askName();
        break;
      case Step::Drive:
        step = askDrive();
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
