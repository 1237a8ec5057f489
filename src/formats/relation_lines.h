// The relationship lines of a relation index NAME.CTR: line r is record r (records of
// 2 x blockEntries bytes; record 1 also holds the header, which line 1 leaves room for).
//
//   BYTES (1-based)     SIZE  DESCRIPTION
//   20s-7 .. 20s+2        10  slot s = 1..9: masterName of the screen
//   20s+3 .. 20s+12       10  slot s: entryName of the screen
//   193 .. 195             3  "DUP" when the line is so marked
//   196 .. 197             2  blanks
//   198                    1  relation type, one digit 1..7
//
// Line r uses slots 9-r .. 9: slot 9 is the file the line adds, slots 9-r .. 8 the files
// already in the view it relates to.  Line 1 uses slots 8 and 9 only (bytes 153..192).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lister {

constexpr int kRelationSlots = 9;
constexpr int kMaxRelationLines = kRelationSlots - 1;
constexpr size_t kSlotNameWidth = 10;
constexpr size_t kDupOffset = 192;           // bytes 193..195
constexpr size_t kRelationTypeOffset = 197;  // byte 198
constexpr size_t kRelationLineBytes = kRelationTypeOffset + 1;
// Slot s's masterName starts at 0-based offset 20s - 8, its entryName 10 bytes later.
constexpr size_t slotOffset(int s) { return static_cast<size_t>(20 * s - 8); }
static_assert(slotOffset(9) + 2 * kSlotNameWidth == kDupOffset);
static_assert(slotOffset(8) == 152);  // line 1's bytes 1..152 are the header's room
static_assert(kRelationLineBytes == 198);

struct RelationSlot {
  std::string masterName;  // 10 characters as stored
  std::string entryName;
  bool operator==(const RelationSlot&) const = default;
};

struct RelationLine {
  std::array<RelationSlot, kRelationSlots> slots;  // slots 1..9 at index 0..8
  bool duplicates = false;
  int type = 0;  // the numeric value of the type byte (0 when it is not a digit)

  RelationSlot& slot(int s);
  const RelationSlot& slot(int s) const;
  bool operator==(const RelationLine&) const = default;
};

// The first slot line r uses: 9 - r.
constexpr int firstUsableSlot(int line) { return kRelationSlots - line; }

// Reads line r (1..8) from its record: slots 9-r .. 9 (the others come back blank), the DUP
// mark and the type.  FormatError for a record shorter than 198 bytes or r outside 1..8.
RelationLine parseRelationLine(std::string_view record, int line);
// Writes line r into its record (at least 198 bytes; other bytes untouched, so the header of
// record 1 stays).  Names longer than 10 characters or a type outside 1..7 are FormatErrors.
void writeRelationLine(std::string& record, int line, const RelationLine& relation);

}  // namespace lister
