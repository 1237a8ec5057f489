// Selection tables on disk: a whole report specification stored as d:NAME.SEL, registered in
// FORM.ADM with the kind "TB" for the screen it belongs to.  These operations do the file work
// and report what happened; the dialogues turn the results into their messages.
//
// Invariants kept here:
//  - loading never creates, changes or deletes a file, and changes the state only when the
//    whole table (compiled query included) is valid for the current field table;
//  - a table file is written in one step, and it is registered only once it has been written;
//  - every change of FORM.ADM is made under its lock, from the read to the write;
//  - an unreadable FORM.ADM is never written;
//  - a table file is deleted only when no other registry entry names it.
#pragma once

#include <string>
#include <vector>

#include "formats/admin_file.h"
#include "foundation/shared_state.h"
#include "platform/dos_path.h"

namespace lister {

// The stored name d:NAME of a file name d:NAME.EXT.
std::string storedNameOf(const std::string& fileName);

enum class TableLoad {
  Loaded,
  Invalid,       // missing, unreadable, or no table in it
  Incompatible,  // another screen's table, more items than the screen has, no form name, or
                 // values that do not fit the current field table
};

struct TableLoadResult {
  TableLoad outcome = TableLoad::Invalid;
  int sortExcess = 0;  // > 0: the restored sort key is this much too long for the sort blocks
};

// Loads d:NAME.SEL into the state, its report style included (a stored style no screen offers
// loads as the default style).  On success sortKeyLength is recomputed from the current
// items; when it does not fit the sort blocks the result says by how much and the caller
// cancels the sort.
TableLoadResult loadTable(SharedState& state, const DriveTable& drives,
                          const std::string& tableFileName);

enum class RegistryState {
  NewEntry,       // not registered yet for this screen and access name: `record` is free
  ExistingEntry,  // registered at `record`
  InUse,          // the name belongs to a table of another screen
  Unreadable,     // FORM.ADM exists but cannot be read
};

struct RegistryCheck {
  RegistryState state = RegistryState::NewEntry;
  int record = 1;
  std::vector<AdminEntry> entries;  // as read, data drive applied
};

// Finds the table's registry entry for the current screen and access name.  Entries of every
// access name are compared: a table file is one per directory.
RegistryCheck checkRegistry(const SharedState& state, const DriveTable& drives,
                            const std::string& formAdmName, const std::string& tableFileName);

// Writes the table file from the state and, for a new entry, the registry entry with the
// end-of-table mark after it, the registry checked again under FORM.ADM's lock.  Throws
// FileError when the name has meanwhile been registered for another screen (nothing is
// written), the table file cannot be written (nothing is registered) or FORM.ADM cannot be
// written.
void saveTable(const SharedState& state, const DriveTable& drives, const std::string& formAdmName,
               const std::string& tableFileName);

struct TableDeletion {
  bool fileRemoved = false;  // false when another entry still names the file
  bool fileFailed = false;   // the file could not be removed: the registry is left alone
  bool entryRemoved = false;
};

// Removes the table's existing entry (the registry checked under FORM.ADM's lock; nothing is
// done when there is none) and, when no other entry names it, the table file.  Throws
// FileError when FORM.ADM cannot be written.
TableDeletion deleteTable(const SharedState& state, const DriveTable& drives,
                          const std::string& formAdmName, const std::string& tableFileName);

// The names of kind `kind` ("TB" tables, "  " forms) registered for the current screen and
// access name, in registry order, as characters 3..10 of their second field (trailing blanks
// removed).  An unreadable or missing FORM.ADM has none.
std::vector<std::string> registeredNames(const SharedState& state, const DriveTable& drives,
                                         const std::string& formAdmName, std::string_view kind);

}  // namespace lister
