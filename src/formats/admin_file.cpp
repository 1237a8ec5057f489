/*
 * Converts between the bytes of an administration file and AdminEntry values. Reading steps
 * through the bytes record by record, tests each with isEndOfTable and passes it to
 * parseAdminRecord. Writing produces one record per call, and both terminator builders run
 * serialiseAdminRecord on an altered copy of an entry. Apart from taking the lock, nothing here
 * touches a file: callers pass bytes in and get bytes back.
 */
#include "formats/admin_file.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

AdminEntry parseAdminRecord(std::string_view record) {
  if (record.size() > kAdminRecordSize)
    throw FormatError(fmt::format("administration record: {} bytes, a record holds {}",
                                  record.size(), kAdminRecordSize));
  std::string full(record);
  // The padding lets the reads below pass their bounds checks on a short record. Text fields past
  // the real end come back as zero bytes, which trimRight does not strip.
  full.resize(kAdminRecordSize, '\0');
  const char* what = "administration record";
  AdminEntry e;
  e.masterName = getField(full, kAdminMasterOffset, kAdminMasterWidth, what);
  e.entryName = getField(full, kAdminEntryOffset, kAdminEntryWidth, what);
  e.accessName = getField(full, kAdminAccessOffset, kAdminAccessWidth, what);
  e.entryKind = getField(full, kAdminKindOffset, kAdminKindWidth, what);
  e.sequenceField = getField(full, kAdminSequenceFieldOffset, kAdminSequenceFieldWidth, what);
  e.sequenceLength = getInt16(full, kAdminSequenceLengthOffset, what);
  e.descriptor = getField(full, kAdminDescriptorOffset, kAdminDescriptorWidth, what);
  return e;
}

std::string serialiseAdminRecord(const AdminEntry& e) {
  std::string out(kAdminRecordSize, ' ');
  putField(out, kAdminMasterOffset, kAdminMasterWidth, e.masterName, "masterName");
  putField(out, kAdminEntryOffset, kAdminEntryWidth, e.entryName, "entryName");
  putField(out, kAdminAccessOffset, kAdminAccessWidth, e.accessName, "accessName");
  putField(out, kAdminKindOffset, kAdminKindWidth, e.entryKind, "entryKind");
  putField(out, kAdminSequenceFieldOffset, kAdminSequenceFieldWidth, e.sequenceField,
           "sequenceField");
  putInt16(out, kAdminSequenceLengthOffset, e.sequenceLength, "sequenceLength");
  putField(out, kAdminDescriptorOffset, kAdminDescriptorWidth, e.descriptor, "descriptor");
  return out;
}

std::string screenAdminTerminator(const AdminEntry& entry) {
  AdminEntry end = entry;
  // putField pads this byte to the full field width. Its code, 1, is below 32, so isEndOfTable
  // stops here whatever the other fields hold.
  end.masterName = "\x01";
  return serialiseAdminRecord(end);
}

std::string formAdminTerminator(const AdminEntry& entry) {
  AdminEntry end = entry;
  end.masterName = "\x01";
  end.entryName = "\x01";
  return serialiseAdminRecord(end);
}

std::vector<AdminEntry> parseAdminFile(std::string_view bytes) {
  std::vector<AdminEntry> entries;
  // substr clips at the end of the data: 200 bytes give records at 0, 80 and 160, the last one 40
  // bytes long.
  for (size_t offset = 0; offset < bytes.size(); offset += kAdminRecordSize) {
    std::string_view record = bytes.substr(offset, kAdminRecordSize);
    // This test has to precede parsing, because a terminator is a complete record and would
    // otherwise be returned as an entry.
    if (isEndOfTable(record)) break;
    entries.push_back(parseAdminRecord(record));
  }
  return entries;
}

FileLock lockAdminFile(const std::filesystem::path& path) {
  return FileLock::lock(path, LockMode::Exclusive);
}

bool sameStoredName(std::string_view a, std::string_view b) {
  // substr throws when its start lies past the end, so names of two characters or fewer count as
  // empty. "A:CUST  " and "B:CUST" both reduce to "CUST" and match.
  const std::string_view ra = a.size() > 2 ? a.substr(2) : std::string_view();
  const std::string_view rb = b.size() > 2 ? b.substr(2) : std::string_view();
  return trimRight(ra) == trimRight(rb);
}

void applyDataDrive(AdminEntry& entry, char drive) {
  if (!entry.masterName.empty()) entry.masterName[0] = drive;
  if (!entry.entryName.empty()) entry.entryName[0] = drive;
}

}  // namespace lister
