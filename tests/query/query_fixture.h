// A small field table for the tests of LISTASK's rules and dialogues.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/help_file.h"
#include "foundation/console_fixture.h"
#include "foundation/shared_state.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"
#include "query/list_ask.h"

namespace lister::testing {

struct Item {
  Item(std::string caption_, int length_, std::string format_ = "", int intensity_ = 1,
       std::string header_ = "")
      : caption(std::move(caption_)),
        length(length_),
        format(std::move(format_)),
        intensity(intensity_),
        header(std::move(header_)) {}
  std::string caption;
  int length = 0;
  std::string format;  // run-length coded mask; "" = none
  int intensity = 1;
  std::string header;  // formula or value specification
  int position = 1;
};

// The standard configuration with wholeFieldFormatChars "9Q$": "#9" style formats are numeric,
// covering the whole field.
inline SharedState stateWithItems(const std::vector<Item>& items) {
  SharedState s = standardState();
  s.capacity.maxFields = 60;
  s.screen.wholeFieldFormatChars = "9Q$";
  s.sizeTables();
  s.fields.fieldCount = static_cast<int>(items.size());
  s.fields.screenFileName = "B:CUSTOMER.SCR";
  int row = 2;
  for (int i = 1; i <= static_cast<int>(items.size()); ++i) {
    const Item& it = items[static_cast<size_t>(i - 1)];
    s.fields.fieldCaption.at(i) = it.caption;
    s.fields.fieldFormat.at(i) = it.format;
    s.fields.fieldHeader.at(i) = it.header;
    s.fields.fieldAttr.at(i, attr::kRow) = row++;
    s.fields.fieldAttr.at(i, attr::kColumn) = 5;
    s.fields.fieldAttr.at(i, attr::kLength) = it.length;
    s.fields.fieldAttr.at(i, attr::kPosition) = it.length > 0 ? it.position : -1;
    s.fields.fieldAttr.at(i, attr::kIntensity) = it.intensity;
    s.fields.fieldAttr.at(i, attr::kForeground) = 8;
    s.fields.fieldAttr.at(i, attr::kBackground) = 1;
  }
  return s;
}

// Ten items: 1, 2, 3, 4, 5 text (lengths 10, 20, 12, 8, 15); 6 numeric of length 7; 7 a caption;
// 8 text of length 6; 9 hidden text; 10 numeric of length 20.
inline SharedState itemState() {
  return stateWithItems({{"NAME:", 10},
                         {"CITY:", 20},
                         {"STREET:", 12},
                         {"ZIP:", 8},
                         {"STATE:", 15},
                         {"AMOUNT:", 7, "&9"},
                         {"-- ADDRESS --", 0},
                         {"CODE:", 6},
                         {"SECRET:", 5, "", 3},
                         {"TOTAL:", 20, "&9"}});
}

struct Option {
  int number;
  const char* code;
  const char* text;
};

// The option codes of the host's default table for the menus of LISTASK (and of the help
// viewer's menu: 60, 61, 34, 78).
inline const Option kAskOptions[] = {
    {9, "A", "ASCENDING"},       {10, "B", "SIMPLE BREAK"},
    {12, "C", "CANCEL"},         {15, "D", "DESCENDING"},
    {17, "D", "DELETE TABLE"},   {19, "D", "DECIMALS"},
    {20, "R", "RUN EXTRACT"},    {21, "F", "FORM"},
    {22, "A", "ALL SELECTIONS"}, {25, "P", "LENGTH"},
    {26, "F", "FIELD SPECS"},    {28, "L", "LOAD TABLE"},
    {29, "H", "HEADER"},         {30, "M", "MAIN MENU"},
    {31, "N", "NEXT PAGE"},      {32, "N", "NEW PAGE BREAK"},
    {33, "Q", "QUERY"},          {34, "S", "SELECT"},
    {35, "S", "SORT"},           {37, "V", "SAVE TABLE"},
    {38, "L", "LIST"},           {39, "R", "REPORT TITLE"},
    {42, "W", "WIDE PRINT"},     {43, "T", "TOTALS"},
    {44, "Y", "TALLY"},          {45, "C", "COMPUTE"},
    {46, "A", "AVERAGE"},        {47, "1", "DETAIL AND TOTALS"},
    {48, "2", "DETAIL ONLY"},    {49, "3", "TOTALS ONLY"},
    {50, "Y", "STYLE"},          {51, "O", "OVERVIEW"},
    {52, "N", "NEW VIEW"},       {60, "N", "NEXT PAGE"},
    {61, "P", "PREVIOUS PAGE"},  {74, "D", "DISPLAY"},
    {75, "P", "PRINTER"},        {76, "X", "EXIT"},
    {77, "P", "PRINT"},          {78, "E", "END"},
};

inline void setAskOptions(SharedState& s) {
  for (const Option& o : kAskOptions) setOption(s, o.number, o.code, o.text);
}

// A run of LISTASK on itemState() (or another state) started with `statusCode` (130 = fresh).
struct AskRun {
  explicit AskRun(std::string_view keys, int statusCode = 130, SharedState state = itemState())
      : f(keys, std::move(state)) {
    setAskOptions(f.state);
    f.state.handover.statusCode = statusCode;
    f.state.report.reportOption = 2;
    f.state.fields.viewKind = "AL";
  }
  ProgramName run() { return ListAsk(f.state, f.console, f.env).run(); }
  ConsoleFixture f;
};

// Every help topic of LISTASK, one page each: the page shows its own id at row 2, column 3.
inline const std::vector<std::string> kAskTopics = {
    "0.06", "1.07.4", "2.02.3", "2.03.2", "2.03.3", "2.03.4", "2.04",
    "2.05", "2.06",   "2.07",   "2.08",   "2.08.2", "4.04",   "4.06"};

// Writes the help file into `dir` (mapped as drive A) and fills the host's help index.
inline void installHelp(ConsoleFixture& f, const std::filesystem::path& dir) {
  constexpr int kRecordLength = 20;
  const std::vector<HelpField> layout = {{2, 3, 6, 0, 1}, {4, 3, 10, 0, 7}};
  std::vector<std::string> pages;
  for (const std::string& id : kAskTopics)
    pages.push_back(buildHelpPage(layout, {id, "HELP PAGE"}, kRecordLength));
  writeFileAtomic(dir / "HELP.TXT", buildHelpFile(pages, kRecordLength));
  f.env.drives.set('A', dir);
  auto& h = f.state.help;
  h.helpFileName = "A:HELP.TXT";
  h.helpRecordLength = kRecordLength;
  h.helpIdField = 1;
  h.helpTopicCount = static_cast<int>(layout.size());
  h.helpIndexSize = static_cast<int>(kAskTopics.size());
  h.helpFileTag = kAskTopics.back();
  f.state.sizeTables();
  for (int i = 1; i <= h.helpTopicCount; ++i) {
    const HelpField& l = layout[static_cast<size_t>(i - 1)];
    const int values[] = {l.row, l.column, l.length, l.columnOffset, l.start};
    for (int v = 1; v <= 5; ++v) h.helpLayout.at(i, v) = values[v - 1];
  }
  for (int i = 1; i <= h.helpIndexSize; ++i) {
    h.helpIndexIds.at(i) = kAskTopics[static_cast<size_t>(i - 1)];
    h.helpIndexRecords.at(i) = i;
  }
}

// The topic id on the help page shown.
inline std::string shownTopic(const ConsoleFixture& f) {
  std::string id = f.at(2, 3, 8);
  id.erase(id.find_last_not_of(' ') + 1);
  return id;
}

}  // namespace lister::testing
