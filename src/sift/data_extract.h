// The data extract: the selected items of the qualifying records written into a new
// fixed-length data file NAME.DAT on a chosen drive, records numbered from 1 in the order in
// which the records qualify.  No control file, index or administration entry is written.
//
// The target is checked before anything is written: a file that already holds data (its first
// record starts with a character of code 32 or above) is refused; an empty one is truncated and
// rewritten, so no record of an earlier file remains behind.  A file that receives no record is
// removed again.  The screen NAME.SCR of the extract's records is written beside them unless a
// file of that name exists.
#pragma once

#include <string>

#include "foundation/program.h"
#include "foundation/program_context.h"

namespace lister {

class DataExtract {
 public:
  explicit DataExtract(ProgramContext& ctx) : ctx_(ctx) {}
  ProgramName run();

 private:
  enum class Step { Name, Drive, Ready, ToAsk, ToHome };
  void drawSpecificationLine();
  void showSpecificationHelp();
  Step askName();
  Step askDrive();
  Step checkTarget();
  ProgramName extract();
  ProgramName returnTo(ProgramName program, int keyCode);
  void programDisketteRequest();
  std::string targetDosName() const;
  std::string writeScreen();

  ProgramContext& ctx_;
  int recordLength_ = 0;
  int background_ = 1;
  std::string name_;  // the name as typed, trimmed
  char drive_ = 'A';
  std::string fileName_;  // drive + ":" + name + ".DAT"
  bool askProgramDiskette_ = false;
};

}  // namespace lister
