// A small report on disk for whole LISTPRNT runs: one data file of employees, its relation
// index, a state block that reports on it, and a printer that keeps what it was sent.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/relation_index.h"
#include "output/list_prnt.h"
#include "output/report_fixture.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/script_console.h"
#include "platform/temp_dir.h"

namespace lister::test {

// Forwards to a MemoryPrinter the test keeps, so its bytes outlive the report's device.
class SharedPrinter : public PrinterDevice {
 public:
  // `closing`: what the end of the job reports.
  explicit SharedPrinter(MemoryPrinter& target, PrintStatus closing = PrintStatus::Ok)
      : target_(target), closing_(closing) {}
  PrintStatus write(std::string_view bytes) override { return target_.write(bytes); }
  PrintStatus close() override { return closing_; }

 private:
  MemoryPrinter& target_;
  PrintStatus closing_;
};

class ReportRun : public ::testing::Test {
 protected:
  // Fields of the employee file (record of 14 bytes).
  int dept = 0, sect = 0, name = 0, qty = 0;

  void SetUp() override {
    env.drives.set('B', dir_.path());
    env.clock.setToday(Date{1992, 3, 15});
    env.printerFactory = [this](std::string_view) {
      return std::make_unique<SharedPrinter>(printer);
    };
    s = reportState();
    s.handover.dataPrefix = "B:";
    s.handover.programPrefix = "B:";
    s.screen.screenWidth = 40;
    s.screen.areaWidth = 40;
    s.printer.printerDevice.at(1) = "memory";
    dept = addField(s, "DEPT", 4, 1);
    sect = addField(s, "SECT", 2, 5);
    name = addField(s, "NAME", 4, 7);
    qty = addField(s, "QTY", 4, 11, 4, 1, "$Q");
    s.multi.fileCount = 1;
    s.multi.relationIndexName = "B:EMP.CTR";
    s.multi.relationCount = 0;
    s.multi.tuplesPerGroup = 8;
    s.multi.groupsPerRecord = 16;
    s.multi.reportFileSource.at(1, 1) = 1;
    s.multi.reportFileSource.at(2, 1) = 1;
    s.multi.relationFileNames.at(1, 1, 1) = "B:EMP";
    s.multi.recordLength.at(1) = 14;
    s.report.outputCode = 2;
    s.report.printCopies = 1;
  }

  // Writes the records (of recordLength(1) bytes) to EMP.DAT and the tuples (record numbers,
  // 0 = none) to EMP.CTR.
  void writeData(const std::vector<std::string>& records, std::vector<int> tuples = {}) {
    const int length = s.multi.recordLength.at(1);
    RecordFile data(dir_ / "EMP.DAT", length, RecordFile::Mode::Create);
    for (size_t i = 0; i < records.size(); ++i) {
      std::string r = records[i];
      r.resize(static_cast<size_t>(length), ' ');
      data.put(static_cast<int>(i) + 1, r);
    }
    data.close();
    if (tuples.empty())
      for (size_t i = 0; i < records.size(); ++i) tuples.push_back(static_cast<int>(i) + 1);
    RecordFile index(dir_ / "EMP.CTR", 256, RecordFile::Mode::Create);
    const auto packed = packTupleRecords(tuples, 1, 128, 256);
    for (size_t i = 0; i < packed.size(); ++i) index.put(static_cast<int>(i) + 1, packed[i]);
    index.close();
    s.multi.tupleCount = static_cast<int>(tuples.size());
  }

  ProgramName run(std::string_view keys = "") {
    screenLog.str("");
    console = std::make_unique<ScriptConsole>(keys, ScriptOptions{25, consoleWidth, &screenLog});
    ListPrnt program(s, *console, env);
    return program.run();
  }

  bool fileThere(const std::string& file) const { return fileExists(dir_ / file); }

  // The screen's rows (from 1) at every key the run waited for, in order.
  std::vector<std::vector<std::string>> screensAtKeys() const {
    std::vector<std::vector<std::string>> screens;
    std::istringstream lines(screenLog.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("=== key ", 0) == 0)
        screens.emplace_back(1, "");
      else if (!screens.empty())
        screens.back().push_back(line);
    }
    return screens;
  }

  int consoleWidth = 40;
  testing::TempDir dir_;
  SharedState s;
  Environment env;
  MemoryPrinter printer;
  std::unique_ptr<ScriptConsole> console;
  std::ostringstream screenLog;
};

// A line padded with blanks to the printer width, then the automatic line end.
inline std::string full(std::string text, size_t width = 40) {
  text.resize(width, ' ');
  return text + "\r\n";
}

}  // namespace lister::test
