/*
 * Reads relationship lines from text and lays them out as the bytes of a relation index.
 * parseRelationSource keeps a running list of the files in the view, which lets it refuse a line
 * that relates to a file not yet added. buildRelationIndex works from RelationLineSource values
 * alone, so lines made in code can go to it directly and then do not pass the parser's checks.
 */
#include "tools/relation_source.h"

#include <fmt/format.h>

#include <algorithm>

#include "formats/admin_file.h"
#include "formats/relation_index.h"
#include "tools/source_lines.h"

namespace lister {

namespace {

// Without a slash, find gives npos and the first substr takes the whole text, which then serves as
// both names. ORDERS/ORDBYCUS gives B:ORDERS and B:ORDBYCUS.
RelationSlot fileOf(const SourceReader& reader, const SourceLine& line, const std::string& text) {
  const size_t slash = text.find('/');
  const std::string master = reader.storedName(line, text.substr(0, slash));
  const std::string screen =
      slash == std::string::npos ? master : reader.storedName(line, text.substr(slash + 1));
  return {master, screen};
}

// Runs of blanks yield no empty words. The min matters at the last word: npos + 1 would wrap to 0
// and the loop would never end.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) out.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

}  // namespace

std::vector<RelationLineSource> parseRelationSource(std::string_view text,
                                                    std::string_view master) {
  const SourceReader reader("relation source", text);
  std::vector<RelationLineSource> lines;
  // Files of the view so far, by masterName: the master, then each line's added file.
  std::vector<std::string> inView;
  for (const SourceLine& l : reader.lines()) {
    if (l.values.size() != 3) reader.expectValues(l, 4);
    if (lines.size() == static_cast<size_t>(kMaxRelationLines))
      reader.fail(l, fmt::format("a relation index holds at most {} lines", kMaxRelationLines));
    RelationLineSource r;
    r.adds = fileOf(reader, l, l.values[0]);
    for (const std::string& w : words(l.values[1])) r.relatesTo.push_back(fileOf(reader, l, w));
    const size_t lineNumber = lines.size() + 1;
    // Before line n the view holds the master and n - 1 added files, so n is the most it can
    // relate to.
    if (r.relatesTo.empty() || r.relatesTo.size() > lineNumber)
      reader.fail(
          l, fmt::format("relationship line {} relates to 1 to {} files", lineNumber, lineNumber));
    if (lineNumber == 1) {
      if (!sameStoredName(r.relatesTo.front().masterName, "B:" + std::string(master)))
        reader.fail(l, fmt::format("the first line relates to the master {}", master));
      inView.push_back(r.relatesTo.front().masterName);
    }
    // Runs before the added file joins inView, so the file a line adds does not count as present
    // for that line.
    for (const RelationSlot& s : r.relatesTo)
      if (std::none_of(inView.begin(), inView.end(),
                       [&](const std::string& v) { return sameStoredName(v, s.masterName); }))
        reader.fail(l, fmt::format("103- RELATE {} TO {} IS INCORRECT: {} is not in the view "
                                   "yet",
                                   s.masterName, r.adds.masterName, s.masterName));
    inView.push_back(r.adds.masterName);
    r.type = reader.number(l, l.values[2], "relation type", 1, 7);
    if (l.values.size() == 4) {
      if (l.values[3] != "DUP") reader.fail(l, "the fourth value is DUP or nothing");
      r.duplicates = true;
    }
    lines.push_back(std::move(r));
  }
  if (lines.empty()) throw std::runtime_error("relation source: no relationship lines");
  return lines;
}

std::string buildRelationIndex(const std::vector<RelationLineSource>& lines, int blockEntries) {
  std::vector<std::string> records(lines.size(), std::string(2 * blockEntries, ' '));
  for (size_t r = 0; r < lines.size(); ++r) {
    RelationLine line;
    for (RelationSlot& s : line.slots) s = {"", ""};
    // Related files are packed against the added file in the last slot: with 9 slots, two of them
    // take 7 and 8.
    const int first = kRelationSlots - static_cast<int>(lines[r].relatesTo.size());
    for (size_t k = 0; k < lines[r].relatesTo.size(); ++k)
      line.slot(first + static_cast<int>(k)) = lines[r].relatesTo[k];
    line.slot(kRelationSlots) = lines[r].adds;
    line.type = lines[r].type;
    line.duplicates = lines[r].duplicates;
    writeRelationLine(records[r], static_cast<int>(r) + 1, line);
  }
  RelationHeader header;
  header.relationCount = static_cast<int>(lines.size());
  // The header shares record 1 with the first line, so lines must not be empty.
  writeRelationHeader(records[0], header);
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  return bytes;
}

}  // namespace lister
