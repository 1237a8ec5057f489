// The data dictionary as the main menu program uses it: SCREEN.ADM entries (read with the data
// drive rule, counted, written with their terminator and their copies under other access names),
// screen definitions loaded into the field table, and view definitions written back.
//
// A read error on SCREEN.ADM is never mistaken for its end: counting throws, and nothing is
// written after a failed count, so a short count can never overwrite existing entries.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/admin_file.h"
#include "formats/screen_definition.h"
#include "foundation/program_context.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"

namespace lister {

// The host path of a dictionary file name with its extension ("B:CUSTOMER.SCR"), by the path
// rule; FileError BadName when it does not resolve to a safe path.
std::filesystem::path dictionaryPath(ProgramContext& ctx, const std::string& fileName);

// SCREEN.ADM opened for reading (a missing file reads as an empty table) or for writing.
class AdministrationFile {
 public:
  // Opened for writing, the table is under its lock (admin_file.h) until close().
  AdministrationFile(ProgramContext& ctx, bool forWriting);
  // The number of entries before the end of table; FileError on a read error.
  int count();
  // Record n with the data drive rule applied to both names.
  AdminEntry read(int n);
  // Record n as stored.
  AdminEntry readStored(int n);
  void write(int n, const AdminEntry& entry);
  void writeTerminator(int n, const AdminEntry& entry);
  void close();

 private:
  ProgramContext& ctx_;
  FileLock lock_;
  std::optional<RecordFile> file_;
};

// Every entry of the table as stored (no data drive rule), for searches.  FileError on a read
// error.
std::vector<AdminEntry> readAdministrationEntries(ProgramContext& ctx);

// Writes a view's entry into the table opened for writing, which holds `count` entries (counted
// before anything was written): a new one at the end with a new terminator (chosenRecord
// becomes its record), or an existing one at chosenRecord together with its copies under other
// access names.
void writeEntry(ProgramContext& ctx, AdministrationFile& adm, int count, const AdminEntry& entry,
                bool isNew);

// True when any entry, of any access name and kind, has the stored name (from the third
// character on).
bool nameInUse(ProgramContext& ctx, const std::string& storedName);

// First pass over a screen definition: the number of items (-1 when the file does not exist,
// 0 when it holds more than maxFields items) and widestItem.
struct ScreenCount {
  int count = -1;
  int widestItem = 0;
};
ScreenCount countScreen(ProgramContext& ctx, const std::string& screenFileName);
// The first pass as a chosen screen is checked: a missing file is reported with message 01, an
// unreadable one counts as a screen without items.
ScreenCount countChosenScreen(ProgramContext& ctx, const std::string& screenFileName);

// The items of a screen definition, read one by one up to the first damaged item.  Missing file:
// nullopt.
std::optional<std::vector<ScreenItem>> readScreenItems(ProgramContext& ctx,
                                                       const std::string& screenFileName);

// The items of a screen definition that a view may take (data fields that are not hidden),
// each with its item number; captions and hidden fields are passed over but keep their numbers.
struct KeptItem {
  int itemNumber = 0;
  ScreenItem item;
};
struct KeptItems {
  std::vector<KeptItem> items;
  int itemCount = 0;     // every item read, captions and hidden fields included
  int recordLength = 0;  // the sum of the lengths of all items
};
KeptItems loadScreenInto(ProgramContext& ctx, const std::string& screenFileName);

// Second pass: items 1..count into the field table; fieldCount becomes the number of items read
// completely, so no item of a previous screen survives a damaged file.
void loadScreenItems(ProgramContext& ctx, const std::string& screenFileName, int count);

// Both passes; shows message 01 for a missing file.  Returns fieldCount (-1: missing).
int loadScreen(ProgramContext& ctx, const std::string& screenFileName);

// Shows "01-... IS A NEW NAME IN THE SPECIFIED DRIVE" for a missing screen definition.
void reportNewName(ProgramContext& ctx, const std::string& screenFileName);

// Writes the field table 1..fieldCount as a view definition under screenFileName.
void writeScreen(ProgramContext& ctx);

// dataFileName, indexFileName, controlFileName from the master, screenFileName from the entry.
void deriveFileNames(SharedState& st, const std::string& masterName, const std::string& entryName);

}  // namespace lister
