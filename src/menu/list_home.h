// LISTHOME, the main menu program of the report subsystem.  It is started by the host's menu and
// by the other report programs when they finish, and decides from statusCode, hostFunction,
// procedureRunState and lastExitKey what comes next: the multi-file report menu, a list of
// views, screens or procedures, the relationship check, the view definition, and finally a
// hand-over to LISTASK (130), LISTSIFT (180), LAYOUTER (0) or back to SHELLMNU (6).
#pragma once

#include "foundation/program.h"
#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

class ListHome {
 public:
  ListHome(SharedState& state, Console& console, Environment& env);
  ProgramName run();

 private:
  // The places of the program's flow; each step returns the next one.
  enum class Step {
    MenuStart,
    FunctionStart,
    Menu,
    Option,
    Build,
    RelationName,
    Choose,
    ChooseList,
    NextStep,
    PrepareView,
    DefinitionLoop,
    BackToList,
    Exit,
    Leave,
    Layouter,
    ToListAsk,
    ToListSift,
    ContinueProcedure,
    Done,
  };

  Step start();
  Step menuStart();
  Step functionStart();
  Step menu();
  Step option();
  Step build();
  Step relationName(Step then);
  Step choose(bool fromListStep);
  Step nextStep();
  Step prepareView();
  Step definitionLoop();
  Step backToList();
  Step leave();
  Step layouter();
  Step continueProcedure();
  Step flowStep(Flow flow);

  ProgramContext ctx_;
  SharedState& st_;
  HomeValues v_;
  Step afterRelationName_ = Step::Build;
  ProgramName next_ = ProgramName::ShellMnu;
};

}  // namespace lister
