/*
 * Each writer parses its source, builds the bytes and only then writes, so a source that fails to
 * parse throws while the old files are still in place. Forms and procedures write their own file
 * first and register the admin entry after it, so an entry is added only once its file has been
 * written.
 */
#include "tools/source_writers.h"

#include <fmt/format.h>

#include <vector>

#include "formats/admin_file.h"
#include "formats/screen_definition.h"
#include "platform/file_ops.h"
#include "tools/data_file_writer.h"
#include "tools/form_source.h"
#include "tools/procedure_source.h"
#include "tools/relation_source.h"

namespace lister {

std::string writeRelations(const std::filesystem::path& dir, const std::string& master,
                           std::string_view source, int blockEntries) {
  const std::vector<RelationLineSource> lines = parseRelationSource(source, master);
  // The index is built as an argument, before writeFileAtomic is entered; an exception from the
  // build leaves the old .CTR alone.
  writeFileAtomic(dir / (master + ".CTR"), buildRelationIndex(lines, blockEntries));
  return fmt::format("{}.CTR: {} relationship lines", master, lines.size());
}

std::string writeForm(const std::filesystem::path& dir, const std::string& name,
                      std::string_view source, const std::string& access) {
  const FormSource form = parseFormSource(source);
  // The view's .SCR must already be in dir, as the form's fields are resolved against it.
  // substr(2) drops the drive, so "B:CUST" reads CUST.SCR.
  const std::vector<ScreenItem> view =
      parseScreenDefinition(readWholeFile(dir / (form.screen.substr(2) + ".SCR")));
  const std::string bytes = serialiseFormFile(resolveFormFields(form, view));
  const AdminEntry entry = formSourceEntry(form, "B:" + name, access);
  serialiseAdminRecord(entry);  // a bad entry is refused before anything is written
  writeFileAtomic(dir / (name + ".FRM"), bytes);
  registerAdminEntry(dir / "FORM.ADM", entry, true);
  return fmt::format("{}.FRM: {} items for {}", name, form.items.size(), form.screen);
}

std::string writeProcedure(const std::filesystem::path& dir, const std::string& name,
                           std::string_view source, const std::string& access,
                           const std::string& title) {
  const std::vector<ProcedureStep> steps = parseProcedureSource(source, kMaxProcedureSteps);
  const AdminEntry entry{"B:" + name, "B:" + name, access, std::string(kKindProcedure),
                         "",          0,           title};
  // The result is dropped; the call is there so that an entry that cannot be serialised throws
  // before the .PRC is replaced.
  serialiseAdminRecord(entry);
  writeFileAtomic(dir / (name + ".PRC"), serialiseProcedureFile(steps));
  registerAdminEntry(dir / "SCREEN.ADM", entry, false);
  // The word reported is derived from the parsed steps, not from an argument.
  return fmt::format("{}.PRC: {} {} steps", name, steps.size(),
                     isScreenProcedure(steps) ? "screen" : "view");
}

}  // namespace lister
