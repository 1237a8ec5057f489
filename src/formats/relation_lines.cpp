#include "formats/relation_lines.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

RelationSlot& RelationLine::slot(int s) {
  if (s < 1 || s > kRelationSlots) throw std::out_of_range(fmt::format("relation slot {}", s));
  return slots[static_cast<size_t>(s - 1)];
}

const RelationSlot& RelationLine::slot(int s) const {
  // Reuses the range check of the other overload, which modifies nothing itself, so casting const
  // away has no effect on the line.
  return const_cast<RelationLine*>(this)->slot(s);
}

static void checkLine(int line) {
  if (line < 1 || line > kMaxRelationLines)
    throw FormatError(fmt::format("relationship line {} outside 1..{}", line, kMaxRelationLines));
}

RelationLine parseRelationLine(std::string_view record, int line) {
  checkLine(line);
  if (record.size() < kRelationLineBytes)
    throw FormatError(fmt::format("relationship line {}: record of {} bytes, a line needs {}", line,
                                  record.size(), kRelationLineBytes));
  RelationLine r;
  for (int s = 1; s <= kRelationSlots; ++s) {
    RelationSlot& slot = r.slot(s);
    if (s < firstUsableSlot(line)) {
      slot.masterName.assign(kSlotNameWidth, ' ');
      slot.entryName.assign(kSlotNameWidth, ' ');
      continue;
    }
    slot.masterName = record.substr(slotOffset(s), kSlotNameWidth);
    slot.entryName = record.substr(slotOffset(s) + kSlotNameWidth, kSlotNameWidth);
  }
  r.duplicates = record.substr(kDupOffset, 3) == "DUP";
  const char t = record[kRelationTypeOffset];
  // Types 0, 8 and 9 are accepted when reading, but writeRelationLine refuses them.
  r.type = (t >= '0' && t <= '9') ? t - '0' : 0;
  return r;
}

void writeRelationLine(std::string& record, int line, const RelationLine& relation) {
  checkLine(line);
  if (record.size() < kRelationLineBytes)
    throw FormatError(fmt::format("relationship line {}: record of {} bytes, a line needs {}", line,
                                  record.size(), kRelationLineBytes));
  // Checked before the first field is written, so a bad type leaves the record unchanged. The
  // range also keeps '0' + type a single digit.
  if (relation.type < 1 || relation.type > 7)
    throw FormatError(
        fmt::format("relationship line {}: relation type {} outside 1..7", line, relation.type));
  for (int s = firstUsableSlot(line); s <= kRelationSlots; ++s) {
    putField(record, slotOffset(s), kSlotNameWidth, relation.slot(s).masterName,
             "relation slot masterName");
    putField(record, slotOffset(s) + kSlotNameWidth, kSlotNameWidth, relation.slot(s).entryName,
             "relation slot entryName");
  }
  putField(record, kDupOffset, 5, relation.duplicates ? "DUP" : "", "DUP mark");
  record[kRelationTypeOffset] = static_cast<char>('0' + relation.type);
}

}  // namespace lister
