/*
 * Turns the shared state block into text, one line per member, and back. Both directions walk the
 * same member list through visitMembers: a Writer appends each member to one string, while a
 * LineReader looks each member up by name among lines collected beforehand. Reading therefore has
 * two passes: readStateText first splits the text and files its lines by name, then the walk takes
 * out the lines it knows, and a line left over is an error. The static assertions compare the
 * member list with the structs, so the two must be changed together.
 */
#include "foundation/state_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "foundation/state_members.h"
#include "platform/file_ops.h"

namespace lister {
namespace {

// Counts the members of an aggregate: the most initialisers a braced initialisation accepts.
struct AnyMember {
  template <typename T>
  operator T() const;  // only named in unevaluated initialisations
};
template <typename T, typename... Given>
constexpr int memberCount() {
  // Adds one AnyMember at a time until the braces reject another. For a struct of three members,
  // one, two and three initialisers compile and a fourth does not, so the result is 3.
  if constexpr (requires { T{Given{}..., AnyMember{}}; })
    return memberCount<T, Given..., AnyMember>();
  else
    return static_cast<int>(sizeof...(Given));
}

// Entries of the member list that belong to `group`, and the number of groups it names.
constexpr int listedMembers(std::string_view group) {
  int n = 0;
#define LISTER_COUNT(g, name) n += (group == #g) ? 1 : 0;
  LISTER_STATE_MEMBERS(LISTER_COUNT)
#undef LISTER_COUNT
  return n;
}
// A group is counted wherever its name differs from the entry before, so the entries of a group
// must stand together: screen, options, screen would count as three groups.
constexpr int listedGroups() {
  std::string_view last;
  int n = 0;
#define LISTER_COUNT(g, name) \
  if (last != #g) ++n;        \
  last = #g;
  LISTER_STATE_MEMBERS(LISTER_COUNT)
#undef LISTER_COUNT
  return n;
}

// Compares counts, not names. Without this check a member added to the struct but not to the list
// would be silently left out of both writing and reading.
#define LISTER_GROUP_LISTED(type, group)                                   \
  static_assert(memberCount<SharedState::type>() == listedMembers(#group), \
                "a member of SharedState::" #type " is missing from state_members.h")
LISTER_GROUP_LISTED(Handover, handover);
LISTER_GROUP_LISTED(ScreenMembers, screen);
LISTER_GROUP_LISTED(Options, options);
LISTER_GROUP_LISTED(Help, help);
LISTER_GROUP_LISTED(Capacity, capacity);
LISTER_GROUP_LISTED(Printer, printer);
LISTER_GROUP_LISTED(Fields, fields);
LISTER_GROUP_LISTED(Report, report);
LISTER_GROUP_LISTED(Query, query);
LISTER_GROUP_LISTED(Multi, multi);
LISTER_GROUP_LISTED(View, view);
LISTER_GROUP_LISTED(Formula, formula);
LISTER_GROUP_LISTED(Procedure, procedure);
LISTER_GROUP_LISTED(Lists, lists);
#undef LISTER_GROUP_LISTED
// Every group is listed, and `preserved` is written on lines of its own.
static_assert(memberCount<SharedState>() == listedGroups() + 1,
              "a group of SharedState is missing from state_members.h");

// Calls v(name, member) for every member of the block, in file order.
template <typename S, typename V>
void visitMembers(S& s, V& v) {
// The text before the value is the key in the file, so renaming a group or member in the list
// changes which existing files can be read.
#define LISTER_MEMBER(group, name) v(#group "." #name, s.group.name);
  LISTER_STATE_MEMBERS(LISTER_MEMBER)
#undef LISTER_MEMBER
}

// ---- writing ----

void putText(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    // Escaping the quote lets splitLine end a text at the next quote, and escaping line feeds
    // keeps a member on one line. The unsigned type makes a byte such as 0xE9 come out as \xE9 and
    // not as a negative number.
    if (c < 32 || c > 126 || c == '"' || c == '\\')
      out += fmt::format("\\x{:02X}", c);
    else
      out += static_cast<char>(c);
  }
  out += '"';
}

// Each put writes a blank before its value, so values can follow the member name, or one another,
// without separate handling.
struct Writer {
  std::string out;

  void put(std::int32_t v) { out += fmt::format(" {}", v); }
  // Kept apart from the double overload so that a float gets its own shortest form: 0.1f gives
  // 0.1, where widening it first would give 0.10000000149011612.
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
    // A table of 2 rows and 3 columns starts with " 2 3 :" and its six elements follow row by row,
    // the order in which Reader fills them.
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
  // The reference points into this object's own list, so it is valid only as long as the Tokens
  // object lives.
  const std::string& next() {
    if (pos_ >= tokens_.size()) fail("value missing");
    return tokens_[pos_++];
  }
  size_t remaining() const { return tokens_.size() - pos_; }
  // Called after a value has been read, so that surplus values on a line are reported and not
  // ignored.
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
    // A carriage return counts as blank, so lines ending in CR LF read the same as lines ending in
    // LF.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    size_t start = i;
    if (line[i] == '"') {
      // No escape needs handling here, because a quote inside a text is written as \x22. Blanks
      // within the quotes stay part of the token.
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
    // Both tests are needed: ec reports a missing number or one outside 32 bits, and end catches
    // trailing characters, as in 12x, where the parse itself succeeds.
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
      // The second hex digit, at i + 3, must lie before the closing quote. For "\x41" the token
      // has 6 characters and i is 1, so 5 > 5 is false and the escape is accepted.
      if (i + 4 > t.size() - 1 || t[i + 1] != 'x' || hexDigit(t[i + 2]) < 0 ||
          hexDigit(t[i + 3]) < 0)
        in->fail("bad escape in text");
      v += static_cast<char>(hexDigit(t[i + 2]) * 16 + hexDigit(t[i + 3]));
      // Three more characters are skipped here and the loop's own step passes the fourth.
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
    // A coarse limit that keeps a huge size from being allocated. Sizes and the colon still to
    // come count as remaining, so with 2 3 : and only five values the check passes (6 against 6)
    // and next() reports the missing one.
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
    // Filled apart and moved in at the end, so the table takes its size from the line and stays
    // untouched if a value is bad.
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
    // The last index runs fastest, matching the storage order that Writer copies out through
    // raw().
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

// Looks up one member's line, parses it completely and removes it from the map. A member without a
// line keeps the value it already has.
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
    // Removal marks the line as used; readStateText treats whatever remains after the walk as
    // unknown.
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
  // Runs before any line is applied, so tables the text doesn't name keep the state set up here.
  state.sizeTables();
  std::map<std::string, Line> lines;
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a line feed this steps past the end of the text, which ends the
    // loop.
    pos = end + 1;
    ++number;
    std::vector<std::string> tokens = splitLine(line, number);
    if (tokens.empty() || tokens.front().front() == '#') continue;
    std::string name = tokens.front();
    tokens.erase(tokens.begin());
    // These lines repeat the same first word, so they are stored at once and bypass the duplicate
    // check below. If a key comes twice, the later value replaces the earlier.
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
    // The lines wait in the map until all are read, so members may come in any order, but each
    // only once.
    if (!lines.emplace(name, Line{number, std::move(tokens)}).second)
      throw StateFileError(fmt::format("state file line {}: {} given twice", number, name));
  }
  LineReader reader{&lines};
  visitMembers(state, reader);
  if (!lines.empty()) {
    // The map is sorted by name, so with several unknown members the one reported is first by
    // name, not necessarily first in the text.
    const auto& [name, line] = *lines.begin();
    throw StateFileError(fmt::format("state file line {}: unknown member {}", line.number, name));
  }
  return state;
}

void saveStateFile(const std::filesystem::path& path, const SharedState& state) {
  // The whole text is built before the file operation is called.
  writeOutputFile(path, writeStateText(state));
}

SharedState loadStateFile(const std::filesystem::path& path) {
  return readStateText(readWholeFile(path));
}

}  // namespace lister
