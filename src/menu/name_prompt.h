// The name prompt on the message line: "ENTER <word> NAME =>" with an eight-position field,
// prefilled with the last name used, the "L" (list) and "%" (procedures) answers, and the drive
// question.  A typed name sets the four file names of the current data file.
#pragma once

#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

// Results: values.listResult, lists.listMode, and values.keyCode 11 when help was asked for.
// In screen mode 2 (naming a view) only Enter or a field typed full give an answer.
void askName(ProgramContext& ctx, HomeValues& values);

// The drive question "ENTER DRIVE (A-x) =>" at the cursor; returns the letter, or the keyCode
// (5..7 for F1..F3, 8 for F4) with which it was left.
struct DriveAnswer {
  char drive = '\0';
  int keyCode = 0;
};
DriveAnswer askDrive(ProgramContext& ctx);

}  // namespace lister
