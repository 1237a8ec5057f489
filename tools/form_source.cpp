/*
 * Reads the text source of a form and later ties its items to the fields of a view. The number of
 * values on a line decides what it is: one is a section, two a SCREEN or DESCRIPTOR, six an item.
 * parseFormSource needs no view and leaves the field numbers at 0; resolveFormFields fills them
 * in, using itemLines to name the source line of an unknown caption.
 */
#include "tools/form_source.h"

#include <fmt/format.h>

#include <stdexcept>

#include "tools/source_lines.h"

namespace lister {

namespace {

constexpr int kMaxFormPosition = 255;
constexpr int kMaxFormStyle = 4;
// The place in this table plus 1 is the section number stored in an item, so the order matters.
const char* const kSections[] = {"HEADER", "DETAIL", "TOTALS"};  // sections 1, 2, 3

}  // namespace

FormSource parseFormSource(std::string_view text) {
  const SourceReader reader("form source", text);
  FormSource form;
  int section = 0;
  for (const SourceLine& l : reader.lines()) {
    const std::vector<std::string>& v = l.values;
    if (v.size() == 1) {
      section = 0;
      for (int s = 1; s <= 3; ++s)
        if (v[0] == kSections[s - 1]) section = s;
      if (section == 0) reader.fail(l, "\"" + v[0] + "\" is not HEADER, DETAIL or TOTALS");
      continue;
    }
    // A two-value line with another first word falls through to expectValues, which asks for six.
    if (v.size() == 2 && v[0] == "SCREEN") {
      if (!form.screen.empty()) reader.fail(l, "a second SCREEN");
      form.screen = reader.storedName(l, v[1]);
      continue;
    }
    if (v.size() == 2 && v[0] == "DESCRIPTOR") {
      if (v[1].size() > kAdminDescriptorWidth)
        reader.fail(l, fmt::format("a descriptor holds {} characters", kAdminDescriptorWidth));
      form.descriptor = v[1];
      continue;
    }
    reader.expectValues(l, 6);
    if (section == 0) reader.fail(l, "an item before HEADER, DETAIL or TOTALS");
    FormItem item;
    item.label = v[0];
    item.row = reader.number(l, v[1], "row", 1, kMaxFormPosition);
    item.column = reader.number(l, v[2], "column", 1, kMaxFormPosition);
    item.fieldName = v[3];
    item.width = reader.number(l, v[4], "length", 0, kMaxFormPosition);
    item.style = reader.number(l, v[5], "style", 0, kMaxFormStyle);
    item.section = section;
    // Such an item would print nothing.
    if (item.label.empty() && item.fieldName.empty())
      reader.fail(l, "an item needs a label or a field");
    form.items.push_back(std::move(item));
    // Pushed together with the item: resolveFormFields uses one index for both vectors.
    form.itemLines.push_back(l.number);
  }
  if (form.screen.empty()) throw std::runtime_error("form source: no SCREEN line");
  if (form.items.empty()) throw std::runtime_error("form source: no items");
  return form;
}

std::vector<FormItem> resolveFormFields(const FormSource& form,
                                        const std::vector<ScreenItem>& view) {
  std::vector<FormItem> items = form.items;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].fieldName.empty()) continue;
    // The loop stops once field is set, so the first of several equal captions wins. The third
    // field gets number 3, and 0 remains free to mean not found or label only.
    for (size_t k = 0; k < view.size() && items[i].field == 0; ++k)
      if (view[k].caption == items[i].fieldName) items[i].field = static_cast<int>(k) + 1;
    if (items[i].field == 0)
      throw std::runtime_error(fmt::format("form source line {}: {} has no field \"{}\"",
                                           form.itemLines[i], form.screen, items[i].fieldName));
  }
  return items;
}

AdminEntry formSourceEntry(const FormSource& form, std::string_view name, std::string_view access) {
  return formAdminEntry(form.screen, name, access, form.descriptor);
}

}  // namespace lister
