#include "foundation/state_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "platform/file_ops.h"

namespace lister {
namespace {

// Calls v(name, member) for every member of the block, in file order.  The one list of members
// that both the writer and the reader walk.
template <typename S, typename V>
void visitMembers(S& s, V& v) {
#define LISTER_MEMBER(group, name) v(#group "." #name, s.group.name)
  LISTER_MEMBER(handover, statusCode);
  LISTER_MEMBER(handover, dataPrefix);
  LISTER_MEMBER(handover, programPrefix);
  LISTER_MEMBER(handover, dataDirectory);
  LISTER_MEMBER(handover, driveOverride);
  LISTER_MEMBER(handover, hostAccessName);
  LISTER_MEMBER(handover, currentAccess);
  LISTER_MEMBER(handover, lastExitKey);
  LISTER_MEMBER(handover, hostControl);

  LISTER_MEMBER(screen, screenWidth);
  LISTER_MEMBER(screen, leftColumn);
  LISTER_MEMBER(screen, areaWidth);
  LISTER_MEMBER(screen, messageRow);
  LISTER_MEMBER(screen, lastRow);
  LISTER_MEMBER(screen, keyBarRow);
  LISTER_MEMBER(screen, cursorStopLine);
  LISTER_MEMBER(screen, maxCharCode);
  LISTER_MEMBER(screen, keyMapFrom);
  LISTER_MEMBER(screen, keyMapTo);
  LISTER_MEMBER(screen, configRecord);
  LISTER_MEMBER(screen, frameHorizontal);
  LISTER_MEMBER(screen, frameVertical);
  LISTER_MEMBER(screen, frameTopLeft);
  LISTER_MEMBER(screen, frameTopRight);
  LISTER_MEMBER(screen, frameBottomLeft);
  LISTER_MEMBER(screen, frameBottomRight);
  LISTER_MEMBER(screen, defaultFrameMode);
  LISTER_MEMBER(screen, lastDriveLetter);
  LISTER_MEMBER(screen, diskPrompt);
  LISTER_MEMBER(screen, wholeFieldFormatChars);

  LISTER_MEMBER(options, optionTable);
  LISTER_MEMBER(options, optionList);
  LISTER_MEMBER(options, wideNumberEntry);

  LISTER_MEMBER(help, helpFileName);
  LISTER_MEMBER(help, helpRecordLength);
  LISTER_MEMBER(help, helpIdField);
  LISTER_MEMBER(help, helpFileTag);
  LISTER_MEMBER(help, helpTopicCount);
  LISTER_MEMBER(help, helpLayout);
  LISTER_MEMBER(help, helpIndexIds);
  LISTER_MEMBER(help, helpIndexRecords);
  LISTER_MEMBER(help, helpIndexSize);
  LISTER_MEMBER(help, noteLines);

  LISTER_MEMBER(capacity, maxFields);
  LISTER_MEMBER(capacity, maxBreakFields);
  LISTER_MEMBER(capacity, setCapacity);
  LISTER_MEMBER(capacity, maxQueryConditions);
  LISTER_MEMBER(capacity, maxComputedFields);
  LISTER_MEMBER(capacity, blockEntries);
  LISTER_MEMBER(capacity, sortPageEntries);
  LISTER_MEMBER(capacity, screenKeyLength);
  LISTER_MEMBER(capacity, numericTolerance);
  LISTER_MEMBER(capacity, listCapacity);
  LISTER_MEMBER(capacity, maxProcedureSteps);
  LISTER_MEMBER(capacity, maxRelationLines);
  LISTER_MEMBER(capacity, maxFormulaGroups);
  LISTER_MEMBER(capacity, maxGroupTokens);

  LISTER_MEMBER(printer, printerDevice);
  LISTER_MEMBER(printer, printerType);
  LISTER_MEMBER(printer, linesPerPage);
  LISTER_MEMBER(printer, glyphRows);
  LISTER_MEMBER(printer, glyphWidth);
  LISTER_MEMBER(printer, bigCharLimit);

  LISTER_MEMBER(fields, screenFileName);
  LISTER_MEMBER(fields, controlFileName);
  LISTER_MEMBER(fields, indexFileName);
  LISTER_MEMBER(fields, dataFileName);
  LISTER_MEMBER(fields, masterScreenName);
  LISTER_MEMBER(fields, viewKind);
  LISTER_MEMBER(fields, fieldCount);
  LISTER_MEMBER(fields, widestItem);
  LISTER_MEMBER(fields, fieldAttr);
  LISTER_MEMBER(fields, fieldCaption);
  LISTER_MEMBER(fields, fieldFormat);
  LISTER_MEMBER(fields, fieldHeader);
  LISTER_MEMBER(fields, fieldSource);
  LISTER_MEMBER(fields, fieldValue);
  LISTER_MEMBER(fields, hiddenItemsExcluded);
  LISTER_MEMBER(fields, ctlKeyLength);
  LISTER_MEMBER(fields, ctlValue2);
  LISTER_MEMBER(fields, ctlPageCount);
  LISTER_MEMBER(fields, ctlPageSize);
  LISTER_MEMBER(fields, ctlNextEntry);
  LISTER_MEMBER(fields, ctlValue6);
  LISTER_MEMBER(fields, pageCount);
  LISTER_MEMBER(fields, pageDirectory);
  LISTER_MEMBER(fields, entrySize);
  LISTER_MEMBER(fields, entriesPerRecord);
  LISTER_MEMBER(fields, recordsPerPage);

  LISTER_MEMBER(report, reportKind);
  LISTER_MEMBER(report, reportStyle);
  LISTER_MEMBER(report, reportOption);
  LISTER_MEMBER(report, outputCode);
  LISTER_MEMBER(report, printerId);
  LISTER_MEMBER(report, printCopies);
  LISTER_MEMBER(report, printWidthFactor);
  LISTER_MEMBER(report, fieldSelected);
  LISTER_MEMBER(report, printLength);
  LISTER_MEMBER(report, columnHeader);
  LISTER_MEMBER(report, sortKeys);
  LISTER_MEMBER(report, sortKeyLength);
  LISTER_MEMBER(report, breakFields);
  LISTER_MEMBER(report, breakCount);
  LISTER_MEMBER(report, formFileName);
  LISTER_MEMBER(report, formItemCount);
  LISTER_MEMBER(report, formItems);
  LISTER_MEMBER(report, formItemLabel);
  LISTER_MEMBER(report, selectionFileName);
  LISTER_MEMBER(report, selectionCurrent);
  LISTER_MEMBER(report, fieldsSelected);
  LISTER_MEMBER(report, fieldScreenActive);
  LISTER_MEMBER(report, reentryCode);
  LISTER_MEMBER(report, exitLabelChoice);

  LISTER_MEMBER(query, queryText);
  LISTER_MEMBER(query, queryLiterals);
  LISTER_MEMBER(query, setProgram);
  LISTER_MEMBER(query, setState);
  LISTER_MEMBER(query, queryCondition);
  LISTER_MEMBER(query, scanFlag);

  LISTER_MEMBER(multi, multiIndicator);
  LISTER_MEMBER(multi, fileCount);
  LISTER_MEMBER(multi, relationCount);
  LISTER_MEMBER(multi, definedRelationCount);
  LISTER_MEMBER(multi, relationIndexName);
  LISTER_MEMBER(multi, tupleCount);
  LISTER_MEMBER(multi, tuplesPerGroup);
  LISTER_MEMBER(multi, groupsPerRecord);
  LISTER_MEMBER(multi, relationRecord);
  LISTER_MEMBER(multi, relationPosition);
  LISTER_MEMBER(multi, recordReady);
  LISTER_MEMBER(multi, numbersPerRecord);
  LISTER_MEMBER(multi, relationFiles);
  LISTER_MEMBER(multi, relationFileCount);
  LISTER_MEMBER(multi, relationFileOrigin);
  LISTER_MEMBER(multi, relationFileNames);
  LISTER_MEMBER(multi, relationFirstSlot);
  LISTER_MEMBER(multi, relationFileNumber);
  LISTER_MEMBER(multi, relationType);
  LISTER_MEMBER(multi, relationDuplicates);
  LISTER_MEMBER(multi, relationKeyNames);
  LISTER_MEMBER(multi, relationKeyTable);
  LISTER_MEMBER(multi, recordLength);
  LISTER_MEMBER(multi, reportFileSource);

  LISTER_MEMBER(view, viewFields);
  LISTER_MEMBER(view, viewRowCapacity);
  LISTER_MEMBER(view, candidateCount);
  LISTER_MEMBER(view, rowCount);
  LISTER_MEMBER(view, candidateCaption);
  LISTER_MEMBER(view, computedFields);
  LISTER_MEMBER(view, viewChanged);

  LISTER_MEMBER(formula, formulaOperators);
  LISTER_MEMBER(formula, formulaLink);
  LISTER_MEMBER(formula, formulaConstants);
  LISTER_MEMBER(formula, formulaOperands);
  LISTER_MEMBER(formula, formulaTokens);
  LISTER_MEMBER(formula, formulaTokenCount);

  LISTER_MEMBER(procedure, procedureStep);
  LISTER_MEMBER(procedure, procedureStepCount);
  LISTER_MEMBER(procedure, stepMaster);
  LISTER_MEMBER(procedure, stepScreen);
  LISTER_MEMBER(procedure, stepFlags);
  LISTER_MEMBER(procedure, stepTableName);
  LISTER_MEMBER(procedure, stepMode);
  LISTER_MEMBER(procedure, stepFailed);

  LISTER_MEMBER(lists, reportTitle);
  LISTER_MEMBER(lists, listMode);
  LISTER_MEMBER(lists, listCount);
  LISTER_MEMBER(lists, chosenEntry);
  LISTER_MEMBER(lists, chosenRecord);
  LISTER_MEMBER(lists, previousScreenName);
  LISTER_MEMBER(lists, savedControlFileName);
  LISTER_MEMBER(lists, nameList);
#undef LISTER_MEMBER
}

// ---- writing ----

void putText(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c < 32 || c > 126 || c == '"' || c == '\\')
      out += fmt::format("\\x{:02X}", c);
    else
      out += static_cast<char>(c);
  }
  out += '"';
}

struct Writer {
  std::string out;

  void put(std::int32_t v) { out += fmt::format(" {}", v); }
  void put(float v) { out += fmt::format(" {}", v); }
  void put(double v) { out += fmt::format(" {}", v); }
  void put(const std::string& v) {
    out += ' ';
    putText(out, v);
  }
  void put(const NameListEntry& e) {
    put(e.listLabel);
    put(e.listScreen);
    put(e.listMaster);
    put(e.listKind);
    put(e.listDescriptor);
    put(e.listReference);
  }
  template <typename T>
  void put(const Table1<T>& t) {
    out += fmt::format(" {} :", t.size());
    for (const T& item : t.raw()) put(item);
  }
  template <typename T>
  void put(const Table2<T>& t) {
    out += fmt::format(" {} {} :", t.rows(), t.cols());
    for (const T& item : t.raw()) put(item);
  }
  template <typename T>
  void put(const Table3<T>& t) {
    out += fmt::format(" {} {} {} :", t.size1(), t.size2(), t.size3());
    for (const T& item : t.raw()) put(item);
  }
  template <typename T>
  void operator()(const char* name, const T& value) {
    out += name;
    put(value);
    out += '\n';
  }
};

// ---- reading ----

class Tokens {
 public:
  Tokens(std::vector<std::string> tokens, int line) : tokens_(std::move(tokens)), line_(line) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw StateFileError(fmt::format("state file line {}: {}", line_, what));
  }
  const std::string& next() {
    if (pos_ >= tokens_.size()) fail("value missing");
    return tokens_[pos_++];
  }
  size_t remaining() const { return tokens_.size() - pos_; }
  void expectEnd() const {
    if (pos_ != tokens_.size()) fail("unexpected values after the member");
  }

 private:
  std::vector<std::string> tokens_;
  size_t pos_ = 0;
  int line_;
};

// Splits a line into tokens: quoted texts (kept with their quotes, escapes undone later) and
// runs of other non-blank characters.
std::vector<std::string> splitLine(std::string_view line, int lineNumber) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    size_t start = i;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') ++i;
      if (i >= line.size())
        throw StateFileError(fmt::format("state file line {}: unterminated text", lineNumber));
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    }
    tokens.emplace_back(line.substr(start, i - start));
  }
  return tokens;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct Reader {
  Tokens* in = nullptr;

  void get(std::int32_t& v) {
    const std::string& t = in->next();
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) in->fail("not an integer: " + t);
  }
  template <typename R>
  void getReal(R& v) {
    const std::string& t = in->next();
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size()) in->fail("not a number: " + t);
    v = static_cast<R>(d);
  }
  void get(float& v) { getReal(v); }
  void get(double& v) { getReal(v); }
  void get(std::string& v) {
    const std::string& t = in->next();
    if (t.size() < 2 || t.front() != '"' || t.back() != '"') in->fail("not a text: " + t);
    v.clear();
    for (size_t i = 1; i + 1 < t.size(); ++i) {
      if (t[i] != '\\') {
        v += t[i];
        continue;
      }
      if (i + 4 > t.size() - 1 || t[i + 1] != 'x' || hexDigit(t[i + 2]) < 0 ||
          hexDigit(t[i + 3]) < 0)
        in->fail("bad escape in text");
      v += static_cast<char>(hexDigit(t[i + 2]) * 16 + hexDigit(t[i + 3]));
      i += 3;
    }
  }
  void get(NameListEntry& e) {
    get(e.listLabel);
    get(e.listScreen);
    get(e.listMaster);
    get(e.listKind);
    get(e.listDescriptor);
    get(e.listReference);
  }
  // Table sizes are checked against the values on the line before anything is allocated.
  int dimension(std::int64_t& product) {
    std::int32_t n = 0;
    get(n);
    if (n < 0) in->fail("negative table size");
    product *= n;
    if (product > static_cast<std::int64_t>(in->remaining())) in->fail("table values missing");
    return n;
  }
  void colon() {
    if (in->next() != ":") in->fail("table size not followed by ':'");
  }
  template <typename T>
  void get(Table1<T>& t) {
    std::int64_t product = 1;
    int n = dimension(product);
    colon();
    Table1<T> next(n);
    for (T& item : next.raw()) get(item);
    t = std::move(next);
  }
  template <typename T>
  void get(Table2<T>& t) {
    std::int64_t product = 1;
    int rows = dimension(product);
    int cols = dimension(product);
    colon();
    Table2<T> next(rows, cols);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) get(next.at(r, c));
    t = std::move(next);
  }
  template <typename T>
  void get(Table3<T>& t) {
    std::int64_t product = 1;
    int n1 = dimension(product);
    int n2 = dimension(product);
    int n3 = dimension(product);
    colon();
    Table3<T> next(n1, n2, n3);
    for (int a = 1; a <= n1; ++a)
      for (int b = 1; b <= n2; ++b)
        for (int c = 1; c <= n3; ++c) get(next.at(a, b, c));
    t = std::move(next);
  }
};

struct Line {
  int number;
  std::vector<std::string> tokens;  // after the member name
};

struct LineReader {
  std::map<std::string, Line>* lines;
  template <typename T>
  void operator()(const char* name, T& value) {
    auto it = lines->find(name);
    if (it == lines->end()) return;
    Tokens tokens(std::move(it->second.tokens), it->second.number);
    Reader reader{&tokens};
    reader.get(value);
    tokens.expectEnd();
    lines->erase(it);
  }
};

}  // namespace

std::string writeStateText(const SharedState& state) {
  Writer w;
  visitMembers(state, w);
  for (const auto& [key, value] : state.preserved) {
    w.out += "preserved ";
    putText(w.out, key);
    w.out += ' ';
    putText(w.out, value);
    w.out += '\n';
  }
  return w.out;
}

SharedState readStateText(std::string_view text) {
  SharedState state;
  state.sizeTables();
  std::map<std::string, Line> lines;
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    std::vector<std::string> tokens = splitLine(line, number);
    if (tokens.empty() || tokens.front().front() == '#') continue;
    std::string name = tokens.front();
    tokens.erase(tokens.begin());
    if (name == "preserved") {
      Tokens t(std::move(tokens), number);
      Reader reader{&t};
      std::string key, value;
      reader.get(key);
      reader.get(value);
      t.expectEnd();
      state.preserved[key] = value;
      continue;
    }
    if (!lines.emplace(name, Line{number, std::move(tokens)}).second)
      throw StateFileError(fmt::format("state file line {}: {} given twice", number, name));
  }
  LineReader reader{&lines};
  visitMembers(state, reader);
  if (!lines.empty()) {
    const auto& [name, line] = *lines.begin();
    throw StateFileError(fmt::format("state file line {}: unknown member {}", line.number, name));
  }
  return state;
}

void saveStateFile(const std::filesystem::path& path, const SharedState& state) {
  writeFileAtomic(path, writeStateText(state));
}

SharedState loadStateFile(const std::filesystem::path& path) {
  return readStateText(readWholeFile(path));
}

}  // namespace lister
