/*
 * Builds help files from page sources in two steps: parseHelpSource checks topics, widths and page
 * lengths, and buildHelpFileFromSource sorts the pages and lays them out as fixed-length records.
 * The second step relies on the limits the first one enforces.
 */
#include "tools/help_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "formats/value_line.h"

namespace lister {

std::vector<HelpPageSource> parseHelpSource(std::string_view text) {
  std::vector<HelpPageSource> pages;
  int number = 0;
  for (std::string_view line : splitTextLines(text)) {
    ++number;
    if (line.substr(0, 3) == "@@ ") {
      const std::string topic(line.substr(3));
      if (topic.empty() || topic.size() > static_cast<size_t>(kHelpIdLength))
        throw std::runtime_error(
            fmt::format("help source line {}: topic id \"{}\" must have 1 "
                        "to {} characters",
                        number, topic, kHelpIdLength));
      pages.push_back({topic, {}});
      continue;
    }
    if (pages.empty()) {
      // Blank lines are dropped before the first page only; later they are part of the text.
      if (line.empty()) continue;
      throw std::runtime_error(
          fmt::format("help source line {}: text before the first page", number));
    }
    if (line.size() > static_cast<size_t>(kHelpTextWidth))
      throw std::runtime_error(
          fmt::format("help source line {}: {} characters, a help line "
                      "holds {}",
                      number, line.size(), kHelpTextWidth));
    pages.back().lines.emplace_back(line);
  }
  // Trailing blank lines go before the count, so the gap between two pages does not use up a
  // page's lines.
  for (HelpPageSource& p : pages) {
    while (!p.lines.empty() && p.lines.back().empty()) p.lines.pop_back();
    if (p.lines.size() > static_cast<size_t>(kHelpTextLines))
      throw std::runtime_error(fmt::format("help page {}: {} lines, a page holds {}", p.topic,
                                           p.lines.size(), kHelpTextLines));
  }
  return pages;
}

std::vector<HelpField> helpSourceLayout() {
  // The id takes bytes 1 to 8 and the text lines follow without gaps: at 9, 79 and so on, the last
  // from 1199 to 1268, which is kHelpRecordLength.
  std::vector<HelpField> layout = {{2, 68, kHelpIdLength, 0, 1}};
  for (int k = 0; k < kHelpTextLines; ++k)
    layout.push_back({4 + k, 5, kHelpTextWidth, 0, kHelpIdLength + 1 + k * kHelpTextWidth});
  return layout;
}

std::string buildHelpFileFromSource(const std::vector<HelpPageSource>& source) {
  std::vector<HelpPageSource> sorted = source;
  // Stable, so pages with the same topic stay in source order.
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const HelpPageSource& a, const HelpPageSource& b) { return a.topic < b.topic; });
  const std::vector<HelpField> layout = helpSourceLayout();
  std::vector<std::string> records;
  for (const HelpPageSource& p : sorted) {
    std::vector<std::string> texts = {p.topic};
    texts.insert(texts.end(), p.lines.begin(), p.lines.end());
    // Fills a short page with empty texts, one per display field. With at most 18 lines after the
    // topic nothing is cut off.
    texts.resize(layout.size());
    records.push_back(buildHelpPage(layout, texts, kHelpRecordLength));
  }
  return buildHelpFile(records, kHelpRecordLength);
}

}  // namespace lister
