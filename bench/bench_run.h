// Running LISTSIFT (and LISTPRNT) on the benchmark database without a terminal.
#pragma once

#include <algorithm>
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

// Region NE or SW with a balance above 100.00, sorted by region and descending balance.
inline void specifyRegionReport(SharedState& s) {
  s.query.queryText = "( #4=NE OR #4=SW ) AND #5>100";
  QueryResult q = compileQuery(s.query.queryText, s);
  if (q.outcome != QueryOutcome::Compiled) {
    std::fprintf(stderr, "query not compiled: %s\n", queryErrorText(q, s).c_str());
    std::exit(1);
  }
  storeCompiledQuery(s, q.compiled);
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

inline ProgramName runSift(SharedState& s, Environment& env) {
  ScriptConsole console("");
  return ListSift(s, console, env).run();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace lister::bench
