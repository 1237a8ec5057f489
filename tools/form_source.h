// Forms NAME.FRM and their FORM.ADM entry from a text source:
//   SCREEN|VIEW            the screen or view the form prints (required, once)
//   DESCRIPTOR|TEXT        the entry's descriptor, at most 40 characters
//   HEADER / DETAIL / TOTALS   the section of the items that follow
//   LABEL|ROW|COLUMN|FIELD CAPTION|LENGTH|STYLE   one item
// An item has a label, a field (the caption of one of the view's fields) or both; LENGTH is the
// width of its value (0 = label only), STYLE 0/1 normal, 2 double, 3 condensed, 4 large letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/admin_file.h"
#include "formats/form_file.h"
#include "formats/screen_definition.h"

namespace lister {

struct FormSource {
  std::string screen;  // stored name, d:NAME
  std::string descriptor;
  std::vector<FormItem> items;  // field numbers not yet resolved (0)
  std::vector<int> itemLines;   // source line of each item, for messages
};

// std::runtime_error naming the line for a malformed line, an item before its section or without
// label and field, a value out of range, or a source without SCREEN or items.
FormSource parseFormSource(std::string_view text);
// The form's items with each field caption replaced by its number in the view (1-based).
// std::runtime_error naming the line for a caption the view does not have.
std::vector<FormItem> resolveFormFields(const FormSource& form,
                                        const std::vector<ScreenItem>& view);
// The FORM.ADM entry of form `name` (stored name) for `access`.
AdminEntry formSourceEntry(const FormSource& form, std::string_view name, std::string_view access);

}  // namespace lister
