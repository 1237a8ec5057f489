// Data records NAME.DAT: fixed-length text records numbered from 1, with no separators.  The data
// fields of a screen lie end to end in item order (captions take no room); field i is the
// length(i) characters starting at position(i).  The record key is the concatenation of the key
// fields' values (keyPosition > 0) in item order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/screen_definition.h"

namespace lister {

// The value of a field of `length` characters at the 1-based `position`.  A field that runs past
// the end of the record reads as the bytes that exist padded with blanks; a position below 1 or
// a length below 1 gives blanks (or nothing).  Never reads outside the record.
std::string fieldValue(std::string_view record, int position, int length);
// Stores text (cut or blank-padded to `length`) at the 1-based position, growing the record with
// blanks when needed.
void putFieldValue(std::string& record, int position, int length, std::string_view text);

// The record length of a screen: the sum of its data fields' lengths.
int recordLengthOf(const std::vector<ScreenItem>& items);
// The key length of a screen: the sum of its key fields' lengths.
int keyLengthOf(const std::vector<ScreenItem>& items);
// The record key of a record: its key fields' values in item order.
std::string recordKey(const std::vector<ScreenItem>& items, std::string_view record);

}  // namespace lister
