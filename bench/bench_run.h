// Running LISTSIFT (and LISTPRNT) on the benchmark database without a terminal.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_database.h"
#include "output/list_prnt.h"
#include "platform/environment.h"
#include "platform/script_console.h"
#include "query/query_compiler.h"
#include "sift/list_sift.h"

namespace lister::bench {

inline Environment environmentFor(const fs::path& dir) {
  Environment env;
  env.drives.set('B', dir);
  env.clock.setToday({2024, 6, 1});
  env.baseDir = dir;
  return env;
}

// Every tuple, sorted by region and descending balance, a list on the screen.
inline void specifySortedReport(SharedState& s) {
  s.report.sortKeys.at(1, 1) = 4;
  s.report.sortKeys.at(1, 2) = 1;
  s.report.sortKeys.at(1, 3) = 2;
  s.report.sortKeys.at(2, 1) = -5;
  s.report.sortKeys.at(2, 2) = 1;
  s.report.sortKeys.at(2, 3) = 10;
  s.report.sortKeyLength = 2 + 10 + 3;
  s.report.outputCode = 1;
  s.report.selectionCurrent = 0;
  s.handover.statusCode = 6;
}

// Region NE or SW with a balance above 100.00, sorted by region and descending balance.
inline void specifyRegionReport(SharedState& s) {
  s.query.queryText = "( #4=NE OR #4=SW ) AND #5>100";
  QueryResult q = compileQuery(s.query.queryText, s);
  if (q.outcome != QueryOutcome::Compiled)
    throw std::runtime_error("query not compiled: " + queryErrorText(q, s));
  storeCompiledQuery(s, q.compiled);
  specifySortedReport(s);
}

// The columns CUSTNO, NAME, CITY, REGION and BALANCE, a subtotal of BALANCE per region.
inline void specifyRegionColumns(SharedState& s) {
  for (int f : {1, 2, 3, 4, 5}) s.report.fieldSelected.at(f) = 1;
  s.report.fieldsSelected = 1;
  s.report.breakFields.at(1, 1) = 4;
  s.report.breakFields.at(1, 2) = 1;
  s.report.breakFields.at(1, 3) = 2;
  s.report.breakCount = 1;
  s.fields.fieldAttr.at(5, attr::kUsageCode) = 1;  // total of BALANCE
}

inline ProgramName runSift(SharedState& s, Environment& env) {
  ScriptConsole console("");
  return ListSift(s, console, env).run();
}

// Line r of the view's relationships: `added` related to `related` by CUSTNO.
inline void addRelationLine(SharedState& s, int r, const char* related, int relatedFile,
                            const char* added, int addedFile, int type, bool dup) {
  auto& m = s.multi;
  m.relationFirstSlot.at(r) = 8;
  m.relationType.at(r) = type;
  m.relationDuplicates.at(r) = dup ? 1 : 0;
  m.relationFileNames.at(1, 8, r) = m.relationFileNames.at(2, 8, r) = related;
  m.relationFileNames.at(1, 9, r) = m.relationFileNames.at(2, 9, r) = added;
  m.relationFileNumber.at(8, r) = relatedFile;
  m.relationFileNumber.at(9, r) = addedFile;
  m.relationKeyNames.at(8, r) = "CUSTNO";
  m.relationKeyNames.at(9, r) = "CUSTNO";
}

// The view VIEW.CTR: CUSTOMER with every order (type 3, "DUP") and, with two lines, the notes
// of the customers that have one (type 2).
inline SharedState orderViewState(int lines) {
  SharedState s = customerReportState();
  s.multi.relationCount = lines;
  addRelationLine(s, 1, "B:CUSTOMER", 1, "B:ORDERS", 2, 3, true);
  if (lines > 1) addRelationLine(s, 2, "B:CUSTOMER", 1, "B:NOTES", 3, 2, false);
  s.multi.relationIndexName = "B:VIEW.CTR";
  return s;
}

// Builds the view's relation index unattended; false (with a note) when the build failed.
inline bool buildRelations(SharedState& s, Environment& env) {
  s.handover.statusCode = 180;
  s.procedureRunState() = 1;  // unattended: no acknowledgement at the end
  runSift(s, env);
  if (s.handover.statusCode == 122) return true;
  std::fprintf(stderr, "the relation build ended with status %d\n", s.handover.statusCode);
  return false;
}

// An unattended list report on printer 1, the file `printFile`.
inline void printUnattended(SharedState& s, const fs::path& printFile) {
  s.report.reportStyle = 1;
  s.report.outputCode = 2;
  s.report.printerId = 1;
  s.printer.printerDevice.at(1) = "file:" + printFile.string();
  s.report.reportOption = 9;
  s.procedureRunState() = 2;
  s.procedure.procedureStep = 1;
  s.procedure.stepFlags.at(1) = "P";
  removeFile(printFile);
}

// After buildRelations with one line: every order with its customer, sorted by region,
// customer number and order number, REGION, CUSTNO, NAME, ORDERNO, AMOUNT and DATE printed,
// with the grand total of AMOUNT.
inline void specifyJoinReport(SharedState& s) {
  const int orderFields = s.fields.fieldCount + 1;  // CUSTNO, ORDERNO, AMOUNT, DATE of ORDERS
  addFields(s, orderScreen(), 2);
  s.multi.recordLength.at(2) = kOrderLength;
  s.multi.reportFileSource.at(1, 2) = 9;
  s.multi.reportFileSource.at(2, 2) = 1;
  const int orderNo = orderFields + 1, amount = orderFields + 2, date = orderFields + 3;
  const int keys[][3] = {{4, 1, 2}, {1, 1, 6}, {orderNo, 1, 6}};
  for (int k = 1; k <= 3; ++k)
    for (int c = 1; c <= 3; ++c) s.report.sortKeys.at(k, c) = keys[k - 1][c - 1];
  s.report.sortKeyLength = 2 + 6 + 6;
  for (int f : {4, 1, 2, orderNo, amount, date}) s.report.fieldSelected.at(f) = 1;
  s.report.fieldsSelected = 1;
  s.fields.fieldAttr.at(amount, attr::kUsageCode) = 1;  // total of AMOUNT
  s.report.selectionCurrent = 0;
  s.handover.statusCode = 6;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace lister::bench
