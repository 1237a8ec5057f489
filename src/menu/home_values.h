// The working values of the main menu program: they live in the program object, so every start
// of LISTHOME begins with them afresh, as a newly started program would.
#pragma once

#include <string>
#include <string_view>

#include "foundation/help_topics.h"

namespace lister {

// The choices of the multi-file report menu (menuOption).
namespace menuchoice {
inline constexpr int kBuild = 1;  // also marks a relationship check made for building
inline constexpr int kUpdateAndRun = 2;
inline constexpr int kRun = 3;
inline constexpr int kExtract = 4;
inline constexpr int kProcedure = 5;
inline constexpr int kEnd = 6;
}  // namespace menuchoice

// lists.listMode: how the last name prompt ended and which list is wanted.
namespace listmode {
inline constexpr int kNameTyped = 0;
inline constexpr int kSelection = 1;     // the selection menu (naming a view: nothing typed)
inline constexpr int kPrintedNames = 2;  // the printed list of existing names
inline constexpr int kProcedures = 3;    // the selection menu of report procedures
inline constexpr int kViewNames = 4;     // the list of view names
}  // namespace listmode

// HomeValues::listResult: how a prompt or list ended.
namespace listresult {
inline constexpr int kTaken = 0;    // a name or entry was taken
inline constexpr int kNothing = 1;  // nothing usable (F1-F3 at a prompt, a step that cannot run)
inline constexpr int kEnd = 2;      // "E" or F1-F3 at the selection menu
}  // namespace listresult

struct HomeValues {
  int menuOption = 0;  // 1..6, the multi-file menu choice; 1 also marks a check for building
  int listResult = listresult::kTaken;  // see listresult::
  int askDriveAlways = 0;               // 1: the name prompt always asks for the drive
  int wideLayout = 0;    // 1: the selection menu also shows the right part (host functions)
  int keyCode = 0;       // how the last prompt ended
  std::string nameWord;  // "RELATION", "FILE" or "VIEW"
  std::string_view helpTopic = helptopic::kSelectionMenu;  // topic of the selection menu
  std::string viewDescriptor = std::string(40, ' ');
  int indexOutdated = 0;        // 1 when the relation index names an updated file
  std::string updatedFileName;  // that file
  int firstShownRow = 1;        // first candidate row on the definition screen
};

// Where a dialogue sends the main menu program next.
enum class Flow {
  Next,        // go on
  BackToList,  // the list of views again
  Leave,       // leave the subsystem (forgetting a view in use)
  Exit,        // back to the host menu
};

}  // namespace lister
