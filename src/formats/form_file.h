// Form files NAME.FRM, drawn with the host's layout tool, and their FORM.ADM registrations.
// A form file has the shape of a screen definition (screen_definition.h): per item two lines,
// line A sixteen integers and the item's label, line B three strings of which the first names
// the data field (its caption) the item shows.
//
//   LINE  VALUE  DESCRIPTION                               (form item attribute)
//      A      1  row on the form page, from 1              (1)
//      A      2  column where the item's text starts       (2)
//      A      3  width of the value, 0 = label only        (3)
//      A      4  field number, 0 = none                    (5)
//      A      5  style: 0/1 normal, 2 double, 3 condensed, 4 large letters  (6)
//      A      6  section: 1 page header, 2 detail, 3 totals  (7)
//      A   7..9  kept, not used in printing                (8, 9, 10)
//      A 10..16  not read
//      A     17  label
//      B      1  field name;  B 2, B 3: not used
//
// FORM.ADM has the record layout of SCREEN.ADM (admin_file.h): a form is registered with kind
// "  " (masterName = the screen, entryName = the form), a selection table with kind "TB".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "formats/admin_file.h"

namespace lister {

constexpr int kFormItemAttributes = 10;
constexpr int kFormLineAValuesKept = 9;

struct FormItem {
  int row = 0;
  int column = 0;
  int width = 0;
  int field = 0;
  int style = 0;
  int section = 0;
  std::array<int, 3> kept{};  // line A values 7..9
  std::string label;
  std::string fieldName;

  // formItems(1..10) of the item: attribute 4 is not loaded and stays 0.
  std::array<int, kFormItemAttributes> attributes() const;
  bool operator==(const FormItem&) const = default;
};

// FormatError as for a screen definition.
std::vector<FormItem> parseFormFile(std::string_view bytes);
// Line A values 10..16 are written as 0, line B's second and third strings empty.
std::string serialiseFormFile(const std::vector<FormItem>& items);

// The FORM.ADM entries of a form and of a selection table of `screen` (stored names, d:NAME).
AdminEntry formAdminEntry(std::string_view screen, std::string_view form, std::string_view access,
                          std::string_view descriptor);
AdminEntry tableAdminEntry(std::string_view screen, std::string_view table,
                           std::string_view access);

}  // namespace lister
