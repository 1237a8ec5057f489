/*
 * Formats numbers for report columns by the field's format and attributes in the shared state.
 * isNumericColumn tests the format, columnDecimals gives the decimals, and the two
 * formatColumnNumber forms place either ready text or a Decimal in the width.
 */
#include "output/report_numbers.h"

#include "evaluate/number_format.h"

namespace lister {

bool isNumericColumn(const SharedState& state, int field) {
  const std::string& format = state.fields.fieldFormat.at(field);
  return format.size() == 2 &&
         state.screen.wholeFieldFormatChars.find(format[1]) != std::string::npos;
}

int columnDecimals(const SharedState& state, int field) {
  return fieldDecimals(state.fields.fieldFormat.at(field),
                       state.fields.fieldAttr.at(field, attr::kLength),
                       state.screen.wholeFieldFormatChars);
}

std::string formatColumnNumber(const SharedState& state, int field, std::string numberText,
                               int width, int decimals) {
  // placeNumber edits numberText in place; it is a by-value parameter, so the caller's text stays
  // as it was.
  placeNumber(
      numberText, width, decimals,
      currencyLetter(state.fields.fieldFormat.at(field), state.screen.wholeFieldFormatChars));
  return numberText;
}

std::string formatColumnNumber(const SharedState& state, int field, const Decimal& value, int width,
                               int decimals) {
  std::string numberText;
  // A true result means the value does not fit, and the exponent form goes out without thousands
  // grouping.
  if (formatNumber(value, numberText, width, decimals)) return exponentForm(value, width);
  groupThousands(numberText, state.fields.fieldFormat.at(field),
                 state.screen.wholeFieldFormatChars);
  return numberText;
}

}  // namespace lister
