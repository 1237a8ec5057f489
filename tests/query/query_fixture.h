// A small field table for the tests of LISTASK's rules and dialogues.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/console_fixture.h"
#include "foundation/shared_state.h"

namespace lister::testing {

struct Item {
  Item(std::string caption_, int length_, std::string format_ = "", int intensity_ = 1,
       std::string header_ = "")
      : caption(std::move(caption_)), length(length_), format(std::move(format_)),
        intensity(intensity_), header(std::move(header_)) {}
  std::string caption;
  int length = 0;
  std::string format;  // run-length coded mask; "" = none
  int intensity = 1;
  std::string header;  // formula or value specification
  int position = 1;
};

// The standard configuration with wholeFieldFormatChars "9Q$": "#9" style formats are numeric, covering the whole field.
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

}  // namespace lister::testing
