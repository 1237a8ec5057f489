// The data extract: the selected items of the qualifying records written into a new
// fixed-length data file NAME.DAT on a chosen drive, records numbered from 1 in the order in
// which the records qualify.  No control file, index or administration entry is written.
//
// The target is held (one extract at a time writes a name) and checked before anything is
// written: a file that already holds data (its first record starts with a character of code 32
// or above) is refused.  The records go to a temporary file beside the target, which replaces
// it only once the last record is written: an extract that is stopped, fails (a full disk) or
// is killed leaves the target as it was, and one that qualifies no record writes no file.  The
// screen NAME.SCR of the extract's records is written beside them unless a file of that name
// exists.
#pragma once

#include <optional>
#include <string>

#include "evaluate/file_opening.h"
#include "foundation/program.h"
#include "foundation/program_context.h"
#include "platform/file_lock.h"
#include "sift/sift_reporter.h"

namespace lister {

class DataExtract {
 public:
  explicit DataExtract(ProgramContext& ctx) : ctx_(ctx) {}
  ProgramName run();

 private:
  enum class Step { Name, Drive, Ready, ToAsk, ToHome };
  // What the writing of the records did.
  struct Written {
    int records = 0;
    int stopKey = 0;      // F1-F3 stopped the reading; nothing was kept
    bool failed = false;  // the file could not be written; nothing was kept
  };
  void drawSpecificationLine();
  void showSpecificationHelp();
  void paintQuestion();
  std::optional<Step> commonAnswer(int key, int helpKey);
  Step askName();
  Step askDrive();
  Step checkTarget();
  ProgramName extract();
  Written writeRecords(ReportFiles& files, SiftReporter& reporter);
  void reportOutcome(const std::string& message, const std::string& note = "");
  ProgramName returnTo(ProgramName program, int keyCode);
  void programDisketteRequest();
  std::string targetDosName() const;
  std::string writeScreen();

  ProgramContext& ctx_;
  int recordLength_ = 0;
  std::string name_;  // the name as typed, trimmed
  char drive_ = 'A';
  std::string fileName_;  // drive + ":" + name + ".DAT"
  bool askProgramDiskette_ = false;
  FileLock targetLock_;  // the target, from its check to the end of the extract
};

}  // namespace lister
