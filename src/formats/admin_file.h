// Administration files SCREEN.ADM and FORM.ADM: random files of 80-byte records, numbered from 1,
// one entry per record, registering screens, views, procedures, forms and selection tables per
// access name.
//
//   OFFSET  SIZE  DESCRIPTION
//        0    10  masterName      stored name (d:NAME) of the master screen, blank-padded
//       10    10  entryName       stored name of the entry itself
//       20     4  accessName      access name the entry is registered for
//       24     2  entryKind       "AL" "UP" "BR" host screen with that right, "DB" report view,
//                                 "PC" report procedure; in FORM.ADM "  " form, "TB" selection
//                                 table
//       26    12  sequenceField   caption of the ordering (key / first) field, may be blank
//       38     2  sequenceLength  16-bit little-endian two's-complement integer
//       40    40  descriptor      free text
//
// The table ends at the first record whose first byte is below 32: an unwritten record reads as
// zero bytes, and the terminator written here is the byte 1 followed by blanks in the first
// field (and, in FORM.ADM, in the second field as well).  Records after the end are not read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"

namespace lister {

constexpr size_t kAdminRecordSize = 80;
constexpr size_t kAdminMasterOffset = 0, kAdminMasterWidth = 10;
constexpr size_t kAdminEntryOffset = 10, kAdminEntryWidth = 10;
constexpr size_t kAdminAccessOffset = 20, kAdminAccessWidth = 4;
constexpr size_t kAdminKindOffset = 24, kAdminKindWidth = 2;
constexpr size_t kAdminSequenceFieldOffset = 26, kAdminSequenceFieldWidth = 12;
constexpr size_t kAdminSequenceLengthOffset = 38;
constexpr size_t kAdminDescriptorOffset = 40, kAdminDescriptorWidth = 40;
static_assert(kAdminDescriptorOffset + kAdminDescriptorWidth == kAdminRecordSize);
static_assert(kAdminSequenceLengthOffset + 2 == kAdminDescriptorOffset);
static_assert(kAdminSequenceFieldOffset + kAdminSequenceFieldWidth == kAdminSequenceLengthOffset);

// One record; text fields keep their full width as stored (blank-padded) when parsed, and may be
// given shorter when serialised (they are padded).
struct AdminEntry {
  std::string masterName;
  std::string entryName;
  std::string accessName;
  std::string entryKind;
  std::string sequenceField;
  int sequenceLength = 0;
  std::string descriptor;

  bool operator==(const AdminEntry&) const = default;
};

// Kinds of entry.
inline constexpr std::string_view kKindAll = "AL", kKindUpdate = "UP", kKindBrowse = "BR",
                                  kKindView = "DB", kKindProcedure = "PC", kKindForm = "  ",
                                  kKindTable = "TB";

// Parses one record.  A record shorter than 80 bytes reads as its bytes padded with zero bytes
// (as a short tail of a random file reads); longer input is a FormatError.
AdminEntry parseAdminRecord(std::string_view record);
// The 80 bytes of an entry.  A text longer than its field, or a sequenceLength outside the 16-bit
// range, is a FormatError.
std::string serialiseAdminRecord(const AdminEntry& entry);

// The end-of-table record SCREEN.ADM gets after a new entry: the entry with masterName replaced
// by the byte 1 padded with blanks.
std::string screenAdminTerminator(const AdminEntry& entry);
// The end-of-table record FORM.ADM gets after a new entry: both names the byte 1 padded with
// blanks, the rest of the entry kept.
std::string formAdminTerminator(const AdminEntry& entry);

// The entries of a whole administration file (its bytes), up to the end of table.  A short last
// record is read as zero-padded, as the record file reads it.
std::vector<AdminEntry> parseAdminFile(std::string_view bytes);

// The lock every change of an administration file holds from its read to its write, so two
// operators who register at once both keep their entry.  Waits while another holder has it
// (such a change takes a moment); FileError when the lock file cannot be made.
FileLock lockAdminFile(const std::filesystem::path& path);

// Two stored names denote the same thing when they agree from their third character on: the
// drive letter and colon are not part of an entry's identity (nor is trailing padding).
bool sameStoredName(std::string_view a, std::string_view b);
// The data drive rule: the first character of both names replaced by `drive`.
void applyDataDrive(AdminEntry& entry, char drive);

}  // namespace lister
