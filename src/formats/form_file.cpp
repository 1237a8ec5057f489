/*
 * Maps form items to and from the ScreenItem shape, so that the screen definition parser and
 * writer do the actual text handling and error checks. The label travels as the caption and the
 * field name as the format. Two further functions build the administration entries for forms and
 * selection tables.
 */
#include "formats/form_file.h"

#include "formats/screen_definition.h"

namespace lister {

std::array<int, kFormItemAttributes> FormItem::attributes() const {
  // The fixed 0 shifts what follows by one: field is line A value 4 but attribute 5.
  return {row, column, width, 0, field, style, section, kept[0], kept[1], kept[2]};
}

std::vector<FormItem> parseFormFile(std::string_view bytes) {
  std::vector<FormItem> items;
  for (const ScreenItem& s : parseScreenDefinition(bytes)) {
    FormItem f;
    f.row = s.values[0];
    f.column = s.values[1];
    f.width = s.values[2];
    f.field = s.values[3];
    f.style = s.values[4];
    f.section = s.values[5];
    f.kept = {s.values[6], s.values[7], s.values[8]};
    f.label = s.caption;
    f.fieldName = s.format;
    items.push_back(std::move(f));
  }
  return items;
}

std::string serialiseFormFile(const std::vector<FormItem>& items) {
  std::vector<ScreenItem> shaped;
  for (const FormItem& f : items) {
    ScreenItem s;
    // Order must mirror the indexes read in parseFormFile, or items would change on a round trip.
    s.values = {f.row,     f.column, f.width, f.field, f.style, f.section, f.kept[0], f.kept[1],
                f.kept[2], 0,        0,       0,       0,       0,         0,         0};
    s.caption = f.label;
    s.format = f.fieldName;
    shaped.push_back(std::move(s));
  }
  return serialiseScreenDefinition(shaped);
}

AdminEntry formAdminEntry(std::string_view screen, std::string_view form, std::string_view access,
                          std::string_view descriptor) {
  // The initialisers follow AdminEntry's member order. Several neighbours are strings, so
  // reordering that struct would misplace values without a compile error.
  return AdminEntry{
      std::string(screen),    std::string(form), std::string(access), std::string(kKindForm), "", 0,
      std::string(descriptor)};
}

AdminEntry tableAdminEntry(std::string_view screen, std::string_view table,
                           std::string_view access) {
  return AdminEntry{std::string(screen),
                    std::string(table),
                    std::string(access),
                    std::string(kKindTable),
                    "",
                    0,
                    ""};
}

}  // namespace lister
