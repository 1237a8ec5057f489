// A small dictionary on drive B for LISTHOME's tests: SCREEN.ADM entries, screen definitions
// and relation indexes written with the format serialisers, a standard shared state and a key
// script.
//
//   HomeFixture f("2{Enter}");
//   f.orders();                     // B:ORDERS (master) with its relation index
//   f.view("B:ORDV1", {2, 3});      // a view of items 2 and 3 of ORDERS
//   twoViews(f);                    // ORDERS with the views V1 and V2
//   ProgramName next = f.run();
//   EXPECT_FALSE(runScript(f));     // waits for a key after the script
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/admin_file.h"
#include "formats/byte_codec.h"
#include "formats/procedure_file.h"
#include "formats/relation_index.h"
#include "formats/relation_lines.h"
#include "formats/screen_definition.h"
#include "foundation/console_fixture.h"
#include "foundation/option_numbers.h"
#include "menu/list_home.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"

namespace lister::testing {

inline ScreenItem screenItem(int row, int col, int length, int position, const std::string& caption,
                             const std::string& format = "", const std::string& header = "",
                             const std::string& source = "") {
  ScreenItem item;
  item.setAttribute(1, row);
  item.setAttribute(2, col);
  item.setAttribute(3, length);
  item.setAttribute(5, position);
  item.setAttribute(8, 7);
  item.setAttribute(9, 1);
  item.caption = caption;
  item.format = format;
  item.header = header;
  item.source = source;
  return item;
}

struct HomeFixture {
  explicit HomeFixture(std::string_view keys = "") : f(keys) {
    f.env.drives.set('A', dir.path());
    f.env.drives.set('B', dir.path());
    SharedState& s = f.state;
    s.handover.driveOverride = " ";
    setOption(s, opt::kInsert, "I", "INSERT");
    setOption(s, opt::kRemove, "R", "REMOVE");
    setOption(s, opt::kComputedField, "C", "COMPUTED FIELD");
    setOption(s, opt::kList, "L", "LIST");
    setOption(s, opt::kDescriptor, "D", "DESCRIPTOR");
    setOption(s, opt::kFinish, "F", "FINISH");
  }

  SharedState& state() { return f.state; }
  std::string row(int r) const { return f.row(r); }
  std::string screenText() const { return f.console.screen().text(); }

  // Appends an entry to SCREEN.ADM and rewrites its terminator.
  void entry(const std::string& master, const std::string& name, const std::string& kind,
             const std::string& seq = "NUMBER:", int seqLength = 5,
             const std::string& descriptor = "", const std::string& access = "ADM1") {
    entries.push_back({padTo(master, 10), padTo(name, 10), access, kind, padTo(seq, 12), seqLength,
                       padTo(descriptor, 40)});
    std::string bytes;
    for (const AdminEntry& e : entries) bytes += serialiseAdminRecord(e);
    bytes += screenAdminTerminator(entries.back());
    dir.writeFile("SCREEN.ADM", bytes);
  }

  void screen(const std::string& stored, const std::vector<ScreenItem>& items) {
    dir.writeFile(stored.substr(2) + ".SCR", serialiseScreenDefinition(items));
  }

  // A relation index whose lines relate `added` files to the master (one line per file).
  void relation(const std::string& master, const std::vector<std::string>& added,
                int tupleCount = 3, const std::string& updated = "") {
    const size_t size = 2 * static_cast<size_t>(f.state.capacity.blockEntries);
    std::vector<std::string> records(std::max<size_t>(added.size(), 1), std::string(size, ' '));
    RelationHeader h{static_cast<int>(added.size()) + 1,
                     1,
                     1,
                     2,
                     tupleCount,
                     static_cast<int>(added.size()),
                     padTo(updated, 10)};
    for (size_t r = 0; r < added.size(); ++r) {
      RelationLine line;
      for (auto& slot : line.slots) slot = {std::string(10, ' '), std::string(10, ' ')};
      line.slot(9) = {padTo(added[r], 10), padTo(added[r], 10)};
      line.slot(8) = {padTo(master, 10), padTo(master, 10)};
      line.type = 1;
      writeRelationLine(records[r], static_cast<int>(r) + 1, line);
    }
    writeRelationHeader(records[0], h);
    if (!updated.empty())
      records[0].replace(kUpdatedNameOffset, kUpdatedNameWidth, h.updatedFileName);
    std::string bytes;
    for (const std::string& rec : records) bytes += rec;
    dir.writeFile(master.substr(2) + ".CTR", bytes);
  }

  // B:ORDERS: a caption, NUMBER (5), AMOUNT (8, numeric), a hidden NOTE (4), DATE (10).
  void orders() {
    screen("B:ORDERS",
           {screenItem(1, 10, 0, 0, "ORDERS"), screenItem(3, 5, 5, 1, "NUMBER:"),
            screenItem(4, 5, 8, 6, "AMOUNT:", "+Q"), hidden(screenItem(5, 5, 4, 14, "NOTE:")),
            screenItem(6, 5, 10, 18, "DATE:")});
    entry("B:ORDERS", "B:ORDERS", "AL");
    relation("B:ORDERS", {"B:ORDERS"});
  }

  static ScreenItem hidden(ScreenItem item) {
    item.setAttribute(7, 3);
    return item;
  }

  // A view of ORDERS made of the given items of its screen.
  void view(const std::string& name, const std::vector<std::string>& captions,
            const std::string& descriptor = "") {
    std::vector<ScreenItem> items;
    int row = 1;
    for (const std::string& c : captions) {
      int length = c == "NUMBER:" ? 5 : c == "AMOUNT:" ? 8 : 10;
      items.push_back(
          screenItem(row++, 35, length, 1, c, c == "AMOUNT:" ? "+Q" : "", "", "B:ORDERS.SCR"));
    }
    dir.writeFile(name.substr(2) + ".SCR", serialiseViewDefinition(items));
    entry("B:ORDERS", name, "DB", captions.front(), 5, descriptor);
  }

  std::string file(const std::string& name) const { return readWholeFile(dir / name); }
  bool exists(const std::string& name) const { return fileExists(dir / name); }

  ProgramName run() {
    ListHome home(f.state, f.console, f.env);
    return home.run();
  }

  TempDir dir;
  ConsoleFixture f;
  std::vector<AdminEntry> entries;
};

// Runs until the program hands over, or until the script runs out (then nullopt).
inline std::optional<ProgramName> runScript(HomeFixture& f) {
  try {
    return f.run();
  } catch (const ScriptExhausted&) {
    return std::nullopt;
  }
}

// ORDERS with two views; the first view has NUMBER and AMOUNT.
inline void twoViews(HomeFixture& f) {
  f.orders();
  f.view("B:V1", {"NUMBER:", "AMOUNT:"}, "FIRST VIEW");
  f.view("B:V2", {"DATE:"}, "SECOND VIEW");
}

// Defines a new view of ORDERS: NUMBER, AMOUNT and a computed DOUBLE = #2*2, then names it.
constexpr const char* kDefineNewView =
    "2 D ORDERS{Enter} B "  // menu, "define a new view", relation ORDERS on drive B
    "1{Enter} 2{Enter} "    // NUMBER and AMOUNT into the sequence
    "C {Enter} DOUBLE{Enter} 8{Enter} Q COMPUTE{Space}#2*2{Enter} "  // the computed field
    "4{Enter} F "                                                    // into the sequence, finish
    "Y ";                                                            // save it

}  // namespace lister::testing
