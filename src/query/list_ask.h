// LISTASK, the report specification program: the field screen, the main menu, the cancel
// menu and the unattended paths; it leaves the whole specification in the shared state block
// and hands over to LISTSIFT (or back to LISTHOME).
#pragma once

#include <optional>
#include <string>

#include "foundation/messages.h"
#include "foundation/program.h"
#include "foundation/program_context.h"
#include "foundation/start_up.h"
#include "query/ask_screen.h"

namespace lister {

class ListAsk {
 public:
  ListAsk(SharedState& state, Console& console, Environment& env);
  ProgramName run();

 private:
  enum class Next { Dispatch, EntryScreen, TopLevel, Finish, Exit, ToHome };

  Next dispatch();
  Next entryScreen();
  Next unattendedRun();
  Next procedureStep();
  Next fieldScreen();
  void selectTypedItem(const std::string& text);
  std::optional<Next> fieldScreenOption(int option);
  Next mainMenu();
  std::optional<Next> mainMenuOption(int option);
  void chooseOutput(int option);  // display, print or wide print
  Next outputMenu();
  Next cancelMenu();
  void showCancelNote(const OptionMenu& m, const std::string& note);
  void unselectTypedItem(const std::string& text);
  void cancel(int option);
  Next afterSubScreen(AskExit exit);
  Next afterSubScreenSort(AskExit exit);
  ProgramName finishReport();
  ProgramName exitToHome();
  Next afterHelp();
  void setUpFieldScreen();

  ProgramContext ctx_;
  StartUp startUp_;
  bool setUp_ = false;  // the field screen is to be set up before it is shown
};

}  // namespace lister
