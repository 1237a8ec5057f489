/*
 * Turns the help file into parallel tables of topic ids and 1-based record numbers in the shared
 * state. One entry point locates and reads the file, then hands its bytes to the other, which
 * extracts, sorts and de-duplicates the ids. Both signal that help is unavailable by zeroing
 * helpTopicCount.
 */
#include "host/help_index.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "formats/byte_codec.h"
#include "platform/dos_path.h"
#include "platform/file_ops.h"

namespace lister {

void buildHelpIndexFrom(std::string_view bytes, SharedState& state) {
  auto& h = state.help;
  const int recordLength = h.helpRecordLength;
  if (recordLength <= 0 || h.helpIdField < 1 || h.helpIdField > h.helpLayout.rows()) {
    h.helpTopicCount = 0;
    return;
  }
  const int start = h.helpLayout.at(h.helpIdField, 5);
  const int length = h.helpLayout.at(h.helpIdField, 3);
  std::vector<std::pair<std::string, int>> entries;
  // The division drops an incomplete last record: 250 bytes at length 100 give 2 records.
  const size_t records = bytes.size() / static_cast<size_t>(recordLength);
  for (size_t r = 0; r < records; ++r) {
    std::string_view record =
        bytes.substr(r * static_cast<size_t>(recordLength), static_cast<size_t>(recordLength));
    // The start counts from 1. Past the record's end substr would throw, while a field that merely
    // runs over the end is cut short.
    if (start < 1 || length < 1 || static_cast<size_t>(start) > record.size()) continue;
    std::string id(
        trimBlanks(record.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length))));
    if (!id.empty()) entries.emplace_back(std::move(id), static_cast<int>(r) + 1);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Of equal neighbours unique keeps the first, which is the earliest page only because the sort
  // above is stable.
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                entries.end());
  const int n = static_cast<int>(entries.size());
  h.helpIndexIds.resize(n);
  h.helpIndexRecords.resize(n);
  for (int i = 1; i <= n; ++i) {
    h.helpIndexIds.at(i) = entries[static_cast<size_t>(i - 1)].first;
    h.helpIndexRecords.at(i) = entries[static_cast<size_t>(i - 1)].second;
  }
  h.helpIndexSize = n;
  h.helpFileTag = n > 0 ? h.helpIndexIds.at(n) : std::string();
  if (n == 0) h.helpTopicCount = 0;
}

void buildHelpIndex(SharedState& state, const Environment& env) {
  auto& h = state.help;
  // An index already filled is kept, and a zero topic count means help is off, so the file is not
  // read.
  if (h.helpIndexSize > 0 || h.helpTopicCount == 0) return;
  const std::string name(trimBlanks(h.helpFileName));
  auto path = env.drives.resolve(dataFileName(name, "", state.handover.dataDirectory, " "));
  if (name.empty() || !path) {
    h.helpTopicCount = 0;
    return;
  }
  try {
    buildHelpIndexFrom(readWholeFile(*path), state);
  } catch (const std::exception&) {
    h.helpTopicCount = 0;
  }
}

}  // namespace lister
