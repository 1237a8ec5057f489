// The sample database: six related data files with their screens, alternate screens, report
// views (single- and multi-file, with computed fields), relationship lines of all seven relation
// types, forms, selection tables, procedures, a help file, a glyph file and a ready
// configuration, for two access names.  The same bytes on every run.
#pragma once

#include <filesystem>

namespace lister {

// Builds the sample into dir from the sources in sourceDir (data/sample): dir/prog is drive A
// (help and glyph files), dir/data drive B (the database), dir/lister.toml the configuration.
// Existing files of the sample are replaced.
void makeSample(const std::filesystem::path& dir, const std::filesystem::path& sourceDir);

}  // namespace lister
