// A shared state block with a small field table, for the report output tests.
#pragma once

#include <string>

#include "foundation/shared_state.h"

namespace lister::test {

inline SharedState reportState() {
  SharedState s;
  s.capacity.maxFields = 20;
  s.sizeTables();
  s.screen.wholeFieldFormatChars = "QI$";
  s.fields.fieldCount = 0;
  s.report.breakCount = 0;
  s.report.reportStyle = 1;
  s.report.outputCode = 1;
  return s;
}

// Adds a field; its print length is its length and its column header its caption.
inline int addField(SharedState& s, const std::string& caption, int length, int position = 1,
                    int usage = 0, int selected = 1, const std::string& format = "") {
  const int i = ++s.fields.fieldCount;
  auto& a = s.fields.fieldAttr;
  a.at(i, attr::kLength) = length;
  a.at(i, attr::kPosition) = position;
  a.at(i, attr::kUsageCode) = usage;
  a.at(i, attr::kFileNumber) = 1;
  s.fields.fieldCaption.at(i) = caption;
  s.fields.fieldFormat.at(i) = format;
  s.fields.fieldValue.at(i) = std::string(static_cast<size_t>(length), ' ');
  s.report.fieldSelected.at(i) = selected;
  s.report.printLength.at(i) = length;
  s.report.columnHeader.at(i) = caption;
  return i;
}

inline void setValue(SharedState& s, int field, const std::string& text) {
  std::string v = text;
  v.resize(static_cast<size_t>(s.fields.fieldAttr.at(field, attr::kLength)), ' ');
  s.fields.fieldValue.at(field) = v;
}

inline void addBreak(SharedState& s, int field, int start, int length, int type) {
  const int k = ++s.report.breakCount;
  s.report.breakFields.at(k, 1) = field;
  s.report.breakFields.at(k, 2) = start;
  s.report.breakFields.at(k, 3) = length;
  s.report.breakFields.at(k, 4) = type;
}

}  // namespace lister::test
