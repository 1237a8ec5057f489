#include "host/unattended_run.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

#include "formats/admin_file.h"
#include "formats/byte_codec.h"
#include "formats/format_error.h"
#include "foundation/program_context.h"
#include "foundation/report_codes.h"
#include "foundation/status_codes.h"
#include "menu/data_dictionary.h"
#include "menu/home_values.h"
#include "menu/name_list.h"
#include "menu/procedures.h"
#include "menu/selection_menu.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/file_error.h"
#include "platform/keys.h"

namespace lister {

namespace {

// A report shown on the screen is paged on, but never for ever: a screen that asks again at
// every answer is a question after all.
constexpr long kMostPagesAnswered = 1000000;

// A program waited for a key that no operator will press.
class UnattendedQuestion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The console of an unattended run: the screen in memory and no keyboard.
class UnattendedConsole : public Console {
 public:
  UnattendedConsole(const SharedState& state, int rows, int cols)
      : Console(rows, cols), state_(state) {}

  // While LISTPRNT shows a report on the screen every wait is the end of a page or a note
  // about the report: Enter pages on.  Any other wait is a question.
  std::string waitKey() override {
    const int output = state_.report.outputCode;
    if (reportRunning &&
        (output == outputcode::kListOnScreen || output == outputcode::kFormOnScreen) &&
        ++pagesAnswered_ < kMostPagesAnswered)
      return std::string(1, keys::kEnter);
    throw UnattendedQuestion(question());
  }
  std::string pollKey() override { return ""; }
  void flushKeys() override {}

  bool reportRunning = false;

 private:
  // The text of the question on the screen: the message area, else the last prompt ("=>"),
  // else the last line written.
  std::string question() const {
    std::vector<std::string> lines;
    std::istringstream text(screen_.text());
    for (std::string line; std::getline(text, line);) lines.push_back(trimmed(line));
    const int first = state_.screen.messageRow;
    std::string message;
    for (int r = first; r <= first + 2 && r <= static_cast<int>(lines.size()); ++r) {
      const std::string& line = lines[static_cast<size_t>(r - 1)];
      if (line.empty()) continue;
      message += (message.empty() || line.front() == ',' ? "" : " ") + line;
    }
    if (!message.empty()) return message;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->find("=>") != std::string::npos) return *it;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (!it->empty()) return *it;
    return "a key is waited for";
  }

  // A screen line without the frame's side bars and the blanks around the text.
  static std::string trimmed(std::string line) {
    static const std::string kBar = "\u2551";
    auto strip = [&]() {
      const size_t begin = line.find_first_not_of(' ');
      const size_t end = line.find_last_not_of(' ');
      line = begin == std::string::npos ? "" : line.substr(begin, end - begin + 1);
    };
    strip();
    if (line.rfind(kBar, 0) == 0) line.erase(0, kBar.size());
    if (line.size() >= kBar.size() &&
        line.compare(line.size() - kBar.size(), kBar.size(), kBar) == 0)
      line.erase(line.size() - kBar.size());
    strip();
    return line;
  }

  const SharedState& state_;
  long pagesAnswered_ = 0;
};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A name as the name prompt takes it: an optional drive letter and colon, then 1 to 8 letters
// or digits.  The stored name (drive, colon, name) with `defaultDrive` when none was given;
// "" when the name is not one.
struct TypedName {
  std::string stored;
  bool driveGiven = false;
};
std::optional<TypedName> typedName(const std::string& text, char defaultDrive, char lastDrive) {
  std::string name = upper(text);
  TypedName result;
  char drive = defaultDrive;
  if (name.size() >= 2 && name[1] == ':') {
    drive = name[0];
    if (drive < 'A' || drive > lastDrive) return std::nullopt;
    result.driveGiven = true;
    name.erase(0, 2);
  }
  if (name.empty() || name.size() > 8) return std::nullopt;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  result.stored = std::string(1, drive) + ":" + name;
  return result;
}

std::string untilBlank(const std::string& text) { return text.substr(0, text.find(' ')); }

bool procedureFinished(const SharedState& st) {
  return st.procedureRunState() > 0 && st.procedure.procedureStepCount >= 1 &&
         st.procedure.procedureStep > st.procedure.procedureStepCount;
}

std::string failedStepLine(const SharedState& st, int k) {
  std::string line;
  for (const auto& piece : failedStepPieces(st, k)) line += piece.first;
  return cp437ToUtf8(line);
}

class UnattendedRun {
 public:
  UnattendedRun(const UnattendedJob& job, SharedState& state, Environment& env,
                const ProgramSet& programs, std::ostream& progress)
      : job_(job),
        st_(state),
        env_(env),
        programs_(programs),
        out_(progress),
        console_(state, std::max(state.screen.keyBarRow, 25), state.screen.screenWidth),
        ctx_(state, console_, env) {}

  int run() {
    try {
      const int prepared =
          job_.kind == UnattendedJob::Kind::Procedure ? chooseProcedure() : prepareReport();
      if (prepared != kExitOk) return prepared;
      st_.hostFunction() = hostfunction::kProcedureBack;
      runUntilHost(ProgramName::ListHome, st_, console_, env_, watched());
    } catch (const UnattendedQuestion& question) {
      if (!procedureFinished(st_)) {
        out_ << "lister: stopped: the run would ask: " << question.what() << "\n";
        return kExitStoppedAtQuestion;
      }
      // The procedure is over: what waits now is the list of its failed steps.
    }
    return finish();
  }

 private:
  // The procedure's entry as the selection menu of report procedures takes it, and the
  // procedure read into the step tables.
  int chooseProcedure() {
    auto name = typedName(job_.name, 'B', lastDrive());
    if (!name) return usage("run: " + job_.name + ": a procedure name is 1 to 8 letters or digits");
    auto& lists = st_.lists;
    st_.handover.statusCode = statuscode::kNormal;
    st_.handover.currentAccess = st_.handover.hostAccessName;
    st_.hostFunction() = hostfunction::kProcedure;
    lists.listMode = listmode::kProcedures;
    collectEntries(ctx_);
    int chosen = 0;
    for (int n = 1; n <= lists.listCount && chosen == 0; ++n)
      if (sameStoredName(lists.nameList.at(n).listScreen, name->stored)) chosen = n;
    if (chosen == 0)
      return failed("121- PROCEDURE " + name->stored + " IS NOT FOUND (access name " +
                    st_.handover.hostAccessName + ")");
    NameListEntry& entry = lists.nameList.at(chosen);
    if (name->driveGiven) {
      entry.listScreen[0] = entry.listMaster[0] = name->stored[0];
      if (!entry.listLabel.empty()) entry.listLabel[0] = name->stored[0];
    }
    st_.procedure.procedureStep = 1;
    st_.procedure.procedureStepCount = 1;
    st_.procedure.stepFailed.fill(0);
    st_.fields.fieldCount = 0;
    lists.chosenEntry = chosen;
    lists.chosenRecord = chosen;
    st_.fields.screenFileName = untilBlank(entry.listScreen) + ".SCR";
    st_.fields.viewKind = entry.listKind;
    HomeValues values;
    readProcedure(ctx_, values);
    label_ = untilBlank(entry.listScreen);
    out_ << "lister: procedure " << label_ << ": " << st_.procedure.procedureStepCount
         << " steps\n";
    return kExitOk;
  }

  // The view as a procedure of one step: the saved table, printed on the printer.
  int prepareReport() {
    auto view = typedName(job_.name, 'B', lastDrive());
    if (!view) return usage("report: " + job_.name + ": a view name is 1 to 8 letters or digits");
    st_.handover.statusCode = statuscode::kNormal;
    st_.handover.currentAccess = st_.handover.hostAccessName;
    const std::string access = padTo(st_.handover.currentAccess, kAdminAccessWidth);
    std::optional<AdminEntry> found;
    int record = 0;
    try {
      AdministrationFile adm(ctx_, false);
      const int count = adm.count();
      for (record = 1; record <= count && !found; ++record) {
        AdminEntry e = adm.read(record);
        if (e.accessName == access && e.entryKind == kKindView &&
            sameStoredName(e.entryName, view->stored))
          found = e;
      }
    } catch (const FileError&) {
    } catch (const FormatError&) {
    }
    if (!found)
      return failed("122- FILE " + view->stored +
                    " IS NOT FOUND (no view of that name for access name " +
                    st_.handover.hostAccessName + ")");
    const char viewDrive = view->driveGiven ? view->stored[0] : found->entryName[0];
    auto table =
        typedName(job_.table.empty() ? view->stored.substr(2) : job_.table, viewDrive, lastDrive());
    if (!table)
      return usage("report: --table " + job_.table + ": a table name is 1 to 8 letters or digits");
    std::string tableName = table->stored;
    const std::string& override = st_.handover.driveOverride;
    if (!override.empty() && override != " ") tableName[0] = override[0];
    if (view->driveGiven) found->entryName[0] = found->masterName[0] = viewDrive;
    // The view stands as the one entry of the list, chosen.
    ListContext list;
    list.hostFunction = st_.hostFunction();
    list.currentAccess = st_.handover.currentAccess;
    auto entry = makeListEntry(*found, record - 1, list);
    if (!entry) return failed("122- FILE " + view->stored + " IS NOT FOUND");
    st_.lists.nameList.at(1) = *entry;
    st_.lists.listCount = 1;
    st_.lists.chosenEntry = 1;

    auto& proc = st_.procedure;
    proc.stepFailed.fill(0);
    proc.stepMaster.at(1) = found->masterName;
    proc.stepScreen.at(1) = found->entryName;
    proc.stepFlags.at(1) = "P " + std::to_string(job_.copies);
    proc.stepMode.at(1) = " ";
    proc.stepTableName.at(1) = tableName;
    proc.procedureStepCount = 1;
    proc.procedureStep = 1;
    st_.procedureRunState() = 1;
    st_.lists.chosenRecord = 0;  // no procedure to name
    if (job_.printer) st_.report.printerId = *job_.printer;
    label_ = untilBlank(found->entryName);
    return kExitOk;
  }

  // The programs, each announced on the progress stream; the run ends when the main menu
  // program would start again after the procedure's last step.
  ProgramSet watched() {
    ProgramSet set = programs_;
    set.listHome = [this](SharedState& st, Console& c, Environment& e) {
      announceFailedSteps();
      if (procedureFinished(st)) return ProgramName::ShellMnu;
      return programs_.listHome(st, c, e);
    };
    set.listSift = [this](SharedState& st, Console& c, Environment& e) {
      const int step = st.procedure.procedureStep;
      if (st.handover.statusCode == statuscode::kBuildRelations) {
        say(step, "building the relation index " + withoutExtension(st.fields.controlFileName));
        return programs_.listSift(st, c, e);
      }
      const bool selecting = st.report.sortKeyLength > 0 && st.report.selectionCurrent != 1;
      ProgramName next = programs_.listSift(st, c, e);
      // The sorted index holds one entry per record tuple selected.
      if (selecting && next == ProgramName::ListPrnt)
        say(step, std::to_string(st.fields.ctlNextEntry - 1) + " of " +
                      std::to_string(st.fields.ctlValue6) + " records selected");
      return next;
    };
    set.listPrnt = [this](SharedState& st, Console& c, Environment& e) {
      const int step = st.procedure.procedureStep;
      say(step, outputText());
      console_.reportRunning = true;
      ProgramName next = programs_.listPrnt(st, c, e);
      console_.reportRunning = false;
      if (step >= 1 && step <= st.procedure.stepFailed.size() &&
          st.procedure.stepFailed.at(step) != 1)
        say(step, "done");
      return next;
    };
    return set;
  }

  // Where the current step's report goes.
  std::string outputText() const {
    const auto& r = st_.report;
    const std::string printer = "printer " + std::to_string(r.printerId);
    const std::string copies =
        r.printCopies > 1 ? ", " + std::to_string(r.printCopies) + " copies" : "";
    const std::string wide = r.printWidthFactor > 1.0f ? " in wide print" : "";
    switch (r.outputCode) {
      case outputcode::kListOnScreen:
        return "listing on the screen";
      case outputcode::kFormOnScreen:
        return "form report on the screen";
      case outputcode::kFormOnPrinter:
        return "form report on " + printer + copies;
      default:
        return "listing on " + printer + wide + copies;
    }
  }

  // A progress line for every step that has failed since the last one.
  void announceFailedSteps() {
    const auto& proc = st_.procedure;
    for (int k = 1; k <= proc.procedureStepCount && k <= proc.stepFailed.size(); ++k) {
      if (proc.stepFailed.at(k) != 1 || announced_.count(k)) continue;
      announced_.insert(k);
      say(k, "failed");
    }
  }

  // One progress line about step k.
  void say(int k, const std::string& what) {
    const auto& proc = st_.procedure;
    std::string step = label_;
    if (k >= 1 && k <= proc.procedureStepCount) {
      if (job_.kind == UnattendedJob::Kind::Procedure)
        step += " step " + std::to_string(k) + " of " + std::to_string(proc.procedureStepCount);
      step += ": VIEW " + std::string(trimRight(proc.stepScreen.at(k)));
      if (!trimRight(proc.stepTableName.at(k)).empty())
        step += " USING TABLE=" + std::string(trimRight(proc.stepTableName.at(k)));
    }
    out_ << "lister: " << cp437ToUtf8(step) << ": " << what << "\n";
  }

  int finish() {
    announceFailedSteps();
    const auto& proc = st_.procedure;
    int failedSteps = 0;
    for (int k = 1; k <= proc.procedureStepCount; ++k) {
      if (proc.stepFailed.at(k) != 1) continue;
      ++failedSteps;
      out_ << "lister: failed: " << failedStepLine(st_, k) << "\n";
    }
    if (!procedureFinished(st_)) {
      out_ << "lister: " << label_ << " ended before its last step\n";
      return kExitStepFailed;
    }
    out_ << "lister: " << label_ << ": "
         << (failedSteps == 0 ? "completed"
                              : std::to_string(failedSteps) + " of " +
                                    std::to_string(proc.procedureStepCount) + " steps failed")
         << "\n";
    return failedSteps == 0 ? kExitOk : kExitStepFailed;
  }

  char lastDrive() const {
    const std::string& last = st_.screen.lastDriveLetter;
    return last.empty() ? 'D'
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(last[0])));
  }
  int usage(const std::string& line) {
    out_ << "lister: " << line << "\n";
    return kExitUsage;
  }
  int failed(const std::string& line) {
    out_ << "lister: " << cp437ToUtf8(line) << "\n";
    return kExitStepFailed;
  }

  const UnattendedJob& job_;
  SharedState& st_;
  Environment& env_;
  const ProgramSet& programs_;
  std::ostream& out_;
  UnattendedConsole console_;
  ProgramContext ctx_;
  std::string label_;
  std::set<int> announced_;
};

}  // namespace

int runUnattended(const UnattendedJob& job, SharedState& state, Environment& env,
                  const ProgramSet& programs, std::ostream& progress) {
  return UnattendedRun(job, state, env, programs, progress).run();
}

}  // namespace lister
