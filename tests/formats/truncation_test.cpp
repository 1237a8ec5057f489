// Every format reader meets damaged files: each valid file, cut at every shorter length and with
// single bytes changed, either reads or fails with FormatError -- never anything else.
#include <gtest/gtest.h>

#include <functional>

#include "formats/admin_file.h"
#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/form_file.h"
#include "formats/format_error.h"
#include "formats/paged_index.h"
#include "formats/procedure_file.h"
#include "formats/relation_index.h"
#include "formats/relation_lines.h"
#include "formats/screen_definition.h"
#include "formats/selection_table.h"

namespace lister {
namespace {

// Pairs the bytes of an undamaged file with a call of its reader. The call drops what was read,
// since only the way it ends matters here.
struct Reader {
  const char* name;
  std::string valid;
  std::function<void(std::string_view)> read;
};

// Builds the samples mostly with the program's own writers, so a change of format changes the
// samples with it. A new format needs one more entry here, and both tests then cover it.
std::vector<Reader> readers() {
  std::vector<Reader> r;
  r.push_back({"SCREEN.ADM",
               serialiseAdminRecord({"B:CUSTOMER", "B:CUSTOMER", "ADM1", "AL", "CUST NO", 6, "X"}) +
                   serialiseAdminRecord({"B:CUSTOMER", "B:CUSTVIEW", "ADM1", "DB", "NAME", 20, ""}),
               [](std::string_view b) { parseAdminFile(b); }});
  ScreenItem item;
  item.values = {4, 5, 6, 1, 2, 1, 7, 1, 1, 1, 0, 0, 3, 4, 0, 0};
  item.caption = "CUST NO:";
  item.format = "#Q";
  item.header = "A*-B*";
  r.push_back({".SCR", serialiseScreenDefinition({item, item}),
               [](std::string_view b) { parseScreenDefinition(b); }});
  FormItem f;
  f.row = 1;
  f.label = "PAGE:";
  r.push_back({".FRM", serialiseFormFile({f, f}), [](std::string_view b) { parseFormFile(b); }});
  r.push_back({".PRC", serialiseProcedureFile({{"B:A", "B:T", "P", " "}, {"B:B", "", "", "B"}}),
               [](std::string_view b) { parseProcedureFile(b, 20); }});
  SelectionTable t(60);
  t.screenFileName = "B:CUSTOMER.SCR";
  t.formFileName = "B:F.FRM";
  t.queryText = "#1=2";
  r.push_back(
      {".SEL", serialiseSelectionTable(t), [](std::string_view b) { parseSelectionTable(b, 60); }});
  // Each entry is 2 + 3 + 2 = 7 bytes, a word, a three-letter key and another word, and the keys
  // are inserted out of order. The control data and the image are taken only after flushPage, with
  // no insertion in between, so they describe the same index.
  PagedIndex index(IndexShape{3, 7, 4, 20});
  for (const char* k : {"CCC", "AAA", "BBB", "DDD", "EEE", "ABC", "XYZ"})
    index.insertEntry(int16Bytes(1, "t") + k + int16Bytes(2, "t"));
  index.flushPage();
  const ControlFile control = index.controlFile(7, 7);
  const std::string image(index.fileImage());
  // The image is captured by value because the locals of this function are gone by the time the
  // reader is called.
  r.push_back({"CONTROL.SRT", serialiseControlFile(control), [image](std::string_view b) {
                 const ControlFile c = parseControlFile(b);
                 readIndexEntries(c, image, 7, 20);
               }});
  // The two index files are read as a pair. The entry above damages the control file against an
  // intact image, and this one damages the image against intact control data.
  r.push_back(
      {"INDEX.SRT", image, [control](std::string_view b) { readIndexEntries(control, b, 7, 20); }});
  std::string ctr(256, ' ');
  writeRelationHeader(ctr, RelationHeader{2, 4, 8, 5, 60, 1, ""});
  RelationLine line;
  line.slot(8) = {"B:CUSTOMER", "B:CUSTOMER"};
  line.slot(9) = {"B:ORDERS", "B:ORDERS"};
  line.type = 1;
  writeRelationLine(ctr, 1, line);
  // The three readers run in turn over the same bytes, so a damaged header that is refused ends
  // the call before the line and the tuple record are looked at.
  r.push_back({".CTR", ctr, [](std::string_view b) {
                 parseRelationHeader(b);
                 parseRelationLine(b, 1);
                 unpackTupleRecord(b, 2, 4);
               }});
  return r;
}

// A FormatError is an accepted ending and is dropped in its own clause, which must stay ahead of
// the general one. Other standard exceptions are recorded without stopping, so one run reports
// each failing position.
void expectReadsOrRefuses(const Reader& reader, std::string_view bytes, const std::string& how) {
  try {
    reader.read(bytes);
  } catch (const FormatError&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << reader.name << " " << how << ": " << e.what();
  }
}

TEST(DamagedFiles, EveryShorterLengthReadsOrIsRefused) {
  for (const Reader& reader : readers()) {
    // Without this check a sample that is refused even when whole would pass the loops below and
    // prove nothing.
    ASSERT_NO_THROW(reader.read(reader.valid)) << reader.name;
    // Lengths run from 0 to one less than the full size, so the empty file is included.
    for (size_t n = 0; n < reader.valid.size(); ++n)
      expectReadsOrRefuses(reader, std::string_view(reader.valid).substr(0, n),
                           "cut to " + std::to_string(n));
  }
}

TEST(DamagedFiles, EveryChangedByteReadsOrIsRefused) {
  for (const Reader& reader : readers()) {
    // Large files are damaged at every seventh byte, small ones at every byte.
    const size_t step = reader.valid.size() > 1000 ? 7 : 1;
    for (size_t at = 0; at < reader.valid.size(); at += step)
      for (unsigned char by : {0x00, 0x01, 0x0A, 0x0D, 0x1A, 0x22, 0x2C, 0x2D, 0x39, 0xFF}) {
        // A fresh copy for each value keeps the damage to a single byte.
        std::string damaged = reader.valid;
        damaged[at] = static_cast<char>(by);
        expectReadsOrRefuses(reader, damaged,
                             "byte " + std::to_string(at) + " = " + std::to_string(by));
      }
  }
}

}  // namespace
}  // namespace lister
