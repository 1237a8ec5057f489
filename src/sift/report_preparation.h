// The decisions of the report preparation that need no dialogue: the output a procedure step's
// letters ask for, the batch size of the selection, whether a form fits the screen, and how a
// computed field's result is stored as text.
#pragma once

#include <string>
#include <string_view>

namespace lister {

// The output of an unattended step, from its output letters.
struct StepOutput {
  int outputCode = 1;          // 1 screen list, 2 printed list, 0 printed form, -2 form on screen
  int printCopies = 1;         // 1..99
  bool widePrint = false;      // condensed print (printWidthFactor 1.65)
  bool markFormItems = false;  // every form item is printed
};

// Letters are looked for before the first ";" (in the whole text when there is none, or it
// stands first or last); an "F" after the ";" asks for a form.  After "P" or "W" the number up
// to the ";" is the number of copies, kept within 1..99.
StepOutput outputFromLetters(std::string_view letters);

// Keys collected before they are inserted: INT(2000 / entry length), at most the page size,
// at least 1.
int batchSizeFor(int fileCount, int sortKeyLength, int pageSize);

// The text a computed field holds for the current record.
//   date result: as returned; a field of length 8 takes its first six and last two characters
//   number: its printed form, left-aligned and blank-padded when it fits; "*" over the field when it does not fit and has no decimal point within
//   length + 1; else cut to the field length.
std::string computedDateText(std::string_view date, int length);
std::string computedNumberText(std::string_view printedForm, int length);

}  // namespace lister
