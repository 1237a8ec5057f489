// Numbers in report columns, totals and form items: the field's decimals, the value placed in
// its width, the exponent form when it does not fit, otherwise thousands separators.
#pragma once

#include <string>
#include <string_view>

#include "evaluate/decimal_number.h"
#include "foundation/shared_state.h"

namespace lister {

// A numeric field: a two-character format whose letter is one of wholeFieldFormatChars.
bool isNumericColumn(const SharedState& state, int field);
// The decimals of field f.
int columnDecimals(const SharedState& state, int field);
// numberText placed in `width` columns with `decimals` decimals, in the format of field f.
std::string formatColumnNumber(const SharedState& state, int field, std::string numberText,
                               int width, int decimals);
// A decimal value (a total) placed the same way.
std::string formatColumnNumber(const SharedState& state, int field, const Decimal& value, int width,
                               int decimals);

}  // namespace lister
