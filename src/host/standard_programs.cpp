#include "host/dispatcher.h"
#include "host/host_menus.h"
#include "menu/list_home.h"
#include "output/list_prnt.h"
#include "query/list_ask.h"
#include "sift/list_sift.h"

namespace lister {

namespace {

// A runner that builds a fresh program object for every start.
template <typename Program>
ProgramRunner runnerOf() {
  return [](SharedState& state, Console& console, Environment& env) {
    Program program(state, console, env);
    return program.run();
  };
}

}  // namespace

ProgramSet standardPrograms() {
  ProgramSet set;
  set.listHome = runnerOf<ListHome>();
  set.listAsk = runnerOf<ListAsk>();
  set.listSift = runnerOf<ListSift>();
  set.listPrnt = runnerOf<ListPrnt>();
  set.layouter = runLayouter;
  return set;
}

}  // namespace lister
