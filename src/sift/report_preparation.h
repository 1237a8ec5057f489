// The decisions of the report preparation that need no dialogue: the output a procedure step's
// letters ask for and the batch size of the selection.
#pragma once

#include <string>
#include <string_view>

#include "foundation/report_codes.h"

namespace lister {

// The output of an unattended step, from its output letters.
struct StepOutput {
  int outputCode = outputcode::kListOnScreen;  // or printed list, printed form, form on screen
  int printCopies = 1;                         // 1..99
  bool widePrint = false;                      // condensed print (printWidthFactor 1.65)
  bool markFormItems = false;                  // every form item is printed
};

// Letters are looked for before the first ";" (in the whole text when there is none, or it
// stands first or last); an "F" after the ";" asks for a form.  After "P" or "W" the number up
// to the ";" is the number of copies, kept within 1..99.
StepOutput outputFromLetters(std::string_view letters);

// Keys collected before they are inserted: INT(2000 / entry length), at most the page size,
// at least 1.
int batchSizeFor(int fileCount, int sortKeyLength, int pageSize);

}  // namespace lister
