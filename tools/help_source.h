// Help files from their text source: pages introduced by a line "@@ TOPIC", followed by up to
// kHelpTextLines lines of at most kHelpTextWidth characters.  Each page becomes one record of the
// help file, laid out by helpSourceLayout: display field 1 holds the topic id, fields 2.. the
// text lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/help_file.h"

namespace lister {

constexpr int kHelpIdLength = 8;
constexpr int kHelpTextLines = 18;
constexpr int kHelpTextWidth = 70;
constexpr int kHelpRecordLength = kHelpIdLength + kHelpTextLines * kHelpTextWidth;

struct HelpPageSource {
  std::string topic;
  std::vector<std::string> lines;
};

// std::runtime_error naming the line for text before the first page, a topic id too long, a
// page too long or a line too wide.
std::vector<HelpPageSource> parseHelpSource(std::string_view text);
// The display fields of the pages: the id at row 2, column 68; the text from row 4, column 5.
std::vector<HelpField> helpSourceLayout();
// The help file's bytes, pages in topic order.
std::string buildHelpFileFromSource(const std::vector<HelpPageSource>& pages);

}  // namespace lister
