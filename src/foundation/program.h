// The programs of the subsystem and the host programs it hands over to.  Each program is a class
// built on the shared state block, the console and the environment, whose run() returns the
// program to start next:
//
//   class ListHome { public: ListHome(SharedState&, Console&, Environment&); ProgramName run(); };
//
// A program's own variables live in its object, so every hand-over starts them afresh; only the
// shared state block and files carry over.
#pragma once

#include <string_view>

namespace lister {

enum class ProgramName { ListHome, ListAsk, ListSift, ListPrnt, ShellMnu, Layouter };

constexpr std::string_view programFileName(ProgramName p) {
  switch (p) {
    case ProgramName::ListHome:
      return "LISTHOME";
    case ProgramName::ListAsk:
      return "LISTASK";
    case ProgramName::ListSift:
      return "LISTSIFT";
    case ProgramName::ListPrnt:
      return "LISTPRNT";
    case ProgramName::ShellMnu:
      return "SHELLMNU";
    case ProgramName::Layouter:
      return "LAYOUTER";
  }
  return "";
}

}  // namespace lister
