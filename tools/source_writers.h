// The writer verbs of lister-tool that turn a plain line source into files of a data directory:
// a relation index's lines, a form with its FORM.ADM entry, a report procedure with its
// SCREEN.ADM entry.  Each source is checked and turned into bytes before anything is written,
// so bad input leaves the directory as it was; every file is replaced whole.  Names are
// dictionary names (1 to 8 letters or digits, upper case), stored with drive B.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lister {

// dir/MASTER.CTR: header and relationship lines, records of 2 x blockEntries bytes.  Returns the
// line to report.
std::string writeRelations(const std::filesystem::path& dir, const std::string& master,
                           std::string_view source, int blockEntries);
// dir/NAME.FRM, its field captions numbered by the view's dir/VIEW.SCR, and its FORM.ADM entry
// for access (an entry of the same form and access is replaced).
std::string writeForm(const std::filesystem::path& dir, const std::string& name,
                      std::string_view source, const std::string& access);
// dir/NAME.PRC and its SCREEN.ADM entry of kind "PC" described by title.
std::string writeProcedure(const std::filesystem::path& dir, const std::string& name,
                           std::string_view source, const std::string& access,
                           const std::string& title);

}  // namespace lister
