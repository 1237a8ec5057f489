/*
 * Checks the formula of a computed field and compiles it into groups of operand numbers, group
 * references and operator numbers. The checker strips the formula to a bare body, tests its
 * parentheses and operators, splits it into operands, places these in their groups and then checks
 * each operand; the first failing step sets the error number that formulaErrorText turns into a
 * message. The steps share the body and the operand list, so their order matters. Separately,
 * renumberFormula adjusts the field references when an item is inserted or removed.
 */
#include "menu/formula_check.h"

#include <algorithm>
#include <cctype>

#include "foundation/messages.h"

namespace lister {

namespace {

// Date separators are masked while the body is split at operators, so that "-" inside a date
// constant is not read as an operator.
constexpr char kSlashMark = 1;
constexpr char kDashMark = 2;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One operand as the splitting at operators found it.
struct OperandText {
  std::string text;  // from the character after the previous operator, closing ")" removed
  size_t end = 0;    // position after the operand's last character in the body
};

// Good for one run, since the body, the operands and the result build up in the members. The items
// and limits are held by reference and must outlive it.
class Checker {
 public:
  Checker(const std::vector<FormulaItem>& items, int item, int number, FormulaMode mode,
          const FormulaLimits& limits)
      : items_(items), item_(item), number_(number), mode_(mode), limits_(limits) {}

  FormulaResult run() {
    // Item numbers start at 1; at() throws for a number outside the list.
    FormulaItem self = items_.at(static_cast<size_t>(item_ - 1));
    if (!formatPasses(self)) return fail(12);
    if (number_ > limits_.maxComputedFields) {
      // The items are const here, so the caller learns of the emptied header through this flag.
      result_.headerEmptied = mode_ == FormulaMode::Final;
      return fail(11);
    }
    prepareBody(self.header);
    if (!parenthesesBalance()) return fail(13);
    if (!operatorsAllowed()) return fail(14);
    if (!groupsWellFormed()) return fail(15);
    if (!splitOperands()) return fail(15);
    // While typing, the check ends with the structure: operands are not looked at, and the
    // compiled result stays empty.
    if (mode_ == FormulaMode::Typing) return result_;
    if (!placeOperands()) return fail(16);
    if (!checkOperands()) return fail(17);
    return result_;
  }

 private:
  FormulaResult fail(int error) {
    result_.error = error;
    return result_;
  }

  // The number is the position in formulaOperators, counted from 1, and 0 means no operator. The
  // order of that string matters, because splitOperands accepts numbers 1 and 2 as signs.
  int operatorNumber(char c) const {
    auto at = limits_.formulaOperators.find(c);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  bool afterOpening(size_t i) const { return i > 0 && body_[i - 1] == '('; }

  // A date formula on an 8- or 10-character item, or a whole-field format.
  bool formatPasses(const FormulaItem& self) const {
    if ((self.length == 8 || self.length == 10) &&
        self.header.find("COMPUTE-DATE ") != std::string::npos)
      return true;
    return self.format.size() == 2 &&
           limits_.wholeFieldFormatChars.find(self.format[1]) != std::string::npos;
  }

  // The body without blanks and "_", with the separators of date constants masked.
  void prepareBody(const std::string& formula) {
    FormulaKeyword kw = findFormulaKeyword(formula);
    for (size_t i = kw.bodyStart; i < formula.size(); ++i)
      if (formula[i] != ' ' && formula[i] != '_') body_ += formula[i];
    size_t from = 0;
    while (true) {
      size_t q = body_.find('\'', from);
      if (q == std::string::npos) break;
      size_t close = std::string::npos;
      // Distance from the opening quote to the closing one: '12/31/99' has 8 characters between
      // them, so 9, and a 4-digit year makes it 11. The separators then stand 3 and 6 places after
      // the opening quote.
      for (size_t span : {size_t{9}, size_t{11}})
        if (q + span < body_.size() && body_[q + span] == '\'') {
          close = q + span;
          break;
        }
      if (close == std::string::npos || (body_[q + 3] != '/' && body_[q + 3] != '-')) break;
      for (size_t s : {q + 3, q + 6}) {
        if (body_[s] == '/') body_[s] = kSlashMark;
        if (body_[s] == '-') body_[s] = kDashMark;
      }
      from = close + 1;
    }
  }

  // As many closing parentheses as opening ones, and no more groups than a formula may hold.
  bool parenthesesBalance() {
    // Both counts start at 1 because the whole body is group 1: "(#1+#2)*3" has 2 groups. Equal
    // counts say nothing about order, which groupsWellFormed tests.
    groupCount_ = 1 + static_cast<int>(std::count(body_.begin(), body_.end(), '('));
    int closings = 1 + static_cast<int>(std::count(body_.begin(), body_.end(), ')'));
    return groupCount_ == closings && groupCount_ <= limits_.maxFormulaGroups;
  }

  // Operands and operators alternate, so a group of 5 operands takes 9 tokens and fits a limit of
  // 10.
  int maxOperands() const { return limits_.maxGroupTokens / 2; }

  // No operator at the start of the body, and no more operands than a group may hold.
  bool operatorsAllowed() const {
    int count = 0;
    for (size_t i = 0; i < body_.size(); ++i) {
      if (operatorNumber(body_[i]) == 0 || afterOpening(i)) continue;
      if (i == 0) return false;
      ++count;
    }
    return 1 + count <= maxOperands();
  }

  // Every group but the whole body is closed and holds something; "()" and ")(" are wrong.
  bool groupsWellFormed() const {
    std::vector<size_t> open;
    for (size_t i = 0; i < body_.size(); ++i) {
      char c = body_[i];
      if (i > 0 && ((body_[i - 1] == '(' && c == ')') || (body_[i - 1] == ')' && c == '(')))
        return false;
      if (c == '(') open.push_back(i);
      if (c == ')') {
        // Catches a body such as ")#1+#2(", whose counts are equal.
        if (open.empty()) return false;
        open.pop_back();
      }
    }
    return open.empty();
  }

  // Operators split the body into operands; a sign after "(" belongs to its operand.
  bool splitOperands() {
    size_t start = 0;
    for (size_t i = 0; i < body_.size(); ++i) {
      int op = operatorNumber(body_[i]);
      if (op == 0) continue;
      if (afterOpening(i)) {
        // A multiplication or another operator beyond the first two cannot be a sign.
        if (op > 2) return false;
        continue;
      }
      addOperand(start, i);
      operators_.push_back(op);
      start = i + 1;
    }
    // An empty body ends here too, with error 15, as start and size are both 0.
    if (start >= body_.size()) return false;  // nothing after the last operator
    addOperand(start, body_.size());
    return static_cast<int>(operands_.size()) <= maxOperands();
  }

  // The closing parentheses leave the text, but end still lies behind them, so that placeOperands
  // meets them and closes their groups.
  void addOperand(size_t start, size_t end) {
    std::string text = body_.substr(start, end - start);
    while (!text.empty() && text.back() == ')') text.pop_back();
    operands_.push_back({text, end});
  }

  // Operands and group references go into the group open where they stand; the operator
  // written before an element stands before it in its group.
  bool placeOperands() {
    // Positive elements are operand numbers, negative ones group references. For "(#1+#2)*3" the
    // parenthesis puts -2 into group 1 and opens group 2, which becomes 1, "+", 2; the closing
    // parenthesis returns to group 1, which ends as -2, "*", 3, with the operators held as their
    // numbers.
    result_.compiled.groups.assign(static_cast<size_t>(groupCount_), {});
    std::vector<int> open{1};
    int nextGroup = 2;
    int pending = 0;
    auto append = [&](int element) {
      auto& tokens = result_.compiled.groups[static_cast<size_t>(open.back() - 1)];
      // The first element of a group has no operator before it; the one before "(" went in with
      // the group reference.
      if (!tokens.empty()) tokens.push_back(pending);
      tokens.push_back(element);
      pending = 0;
      return static_cast<int>(tokens.size()) < limits_.maxGroupTokens;
    };
    size_t from = 0;
    for (size_t k = 0; k < operands_.size(); ++k) {
      size_t end = operands_[k].end;
      bool placed = false;
      for (size_t i = from; i < end; ++i) {
        char c = body_[i];
        if (c == '(') {
          if (!append(-nextGroup)) return false;
          open.push_back(nextGroup++);
        } else if (c == ')') {
          if (open.size() > 1) open.pop_back();
        } else if (!placed) {
          if (!append(static_cast<int>(k) + 1)) return false;
          placed = true;
        }
      }
      // In "(#1+)" the second operand has no character of its own. It still takes its place, and
      // checkOperands turns it down with error 17.
      if (!placed && !append(static_cast<int>(k) + 1)) return false;
      if (k < operators_.size()) pending = operators_[k];
      from = end + 1;
    }
    return true;
  }

  // Field references, date constants and numeric constants.
  bool checkOperands() {
    for (const OperandText& operand : operands_) {
      const std::string& text = operand.text;
      size_t at = 0;
      while (at < text.size() && !isDigit(text[at]) && text[at] != '.' && text[at] != '\'' &&
             text[at] != '#')
        ++at;
      // Set before the tests, so that error 17 can name the operand that failed; cleared once all
      // have passed.
      result_.operandText = restoreMarks(text.substr(std::min(at, text.size())));
      if (at == text.size()) return false;
      bool ok = text[at] == '#'    ? checkReference(text.substr(at + 1))
                : text[at] == '\'' ? addConstant(text.substr(at), checkDate(text.substr(at)))
                                   : checkNumber(text, at);
      if (!ok) return false;
    }
    result_.operandText.clear();
    // The marks have to last until here, because checkDate looks for them and not for "/" and "-".
    result_.compiled.constants = restoreMarks(result_.compiled.constants);
    result_.compiled.selfReference = selfReference_;
    return true;
  }

  bool checkReference(const std::string& digits) {
    // Five digits at most keep the number within the range of stoi.
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), isDigit))
      return false;
    int n = std::stoi(digits);
    if (n < 1 || n > static_cast<int>(items_.size())) return false;
    const FormulaItem& target = items_[static_cast<size_t>(n - 1)];
    if (target.length <= 0 || !referencableFormat(target)) return false;
    // The second value 0 marks a reference; a constant has its length there, which is at least 1.
    result_.compiled.operands.emplace_back(n, 0);
    if (n == item_) selfReference_ = true;
    return true;
  }

  bool referencableFormat(const FormulaItem& target) const {
    const std::string& f = target.format;
    if (f.empty()) return true;
    if (f.size() == 2 && (f[1] == '*' || f[1] == 'N' ||
                          limits_.wholeFieldFormatChars.find(f[1]) != std::string::npos))
      return true;
    return f.size() == 10 && target.header.size() >= 8 &&
           (target.length == 8 || target.length == 10) &&
           (target.mask == "NNLNNLNN" || target.mask == "NNLNNLNNNN");
  }

  // A quoted date: month, separator, day, the same separator, a 2- or 4-digit year.
  static bool checkDate(const std::string& text) {
    if ((text.size() != 10 && text.size() != 12) || text.back() != '\'') return false;
    std::string month = text.substr(1, 2), day = text.substr(4, 2);
    std::string year = text.substr(7, text.size() - 8);
    if (text[3] != text[6] || (text[3] != kSlashMark && text[3] != kDashMark)) return false;
    // The placeholder MM/DD/YY is accepted in place of digits, and so is a year of YYYY.
    if (month == "MM" && day == "DD" && year.substr(0, 2) == "YY") return true;
    auto digits = [](const std::string& s) { return std::all_of(s.begin(), s.end(), isDigit); };
    if (!digits(month) || !digits(day) || !digits(year)) return false;
    // Two-digit strings of equal length compare as text in the same order as their numbers.
    if (month > "12") return false;
    return day <= (month == "02" ? "29" : "31");
  }

  bool checkNumber(const std::string& text, size_t at) {
    size_t start = at;
    // Keeps the sign of a constant that opens a group: "(-5" gives "-5". The digit test below
    // starts behind the sign, but the limit of 16 characters includes it.
    if (at >= 2 && (text[at - 1] == '+' || text[at - 1] == '-') && text[at - 2] == '(')
      start = at - 1;
    std::string constant = text.substr(start);
    result_.operandText = constant;
    if (constant.size() > 16) return false;
    for (size_t i = at - start; i < constant.size(); ++i)
      if (!isDigit(constant[i]) && constant[i] != '.') return false;
    return addConstant(constant, true);
  }

  bool addConstant(const std::string& constant, bool valid) {
    if (!valid) return false;
    // Constants are joined in one string and found by start, counted from 1, and length: 100
    // followed by 2.5 gives (1, 3) and (4, 3).
    int start = static_cast<int>(result_.compiled.constants.size()) + 1;
    result_.compiled.constants += constant;
    result_.compiled.operands.emplace_back(start, static_cast<int>(constant.size()));
    return true;
  }

  static std::string restoreMarks(std::string text) {
    for (char& c : text) {
      if (c == kSlashMark) c = '/';
      if (c == kDashMark) c = '-';
    }
    return text;
  }

  const std::vector<FormulaItem>& items_;
  int item_, number_;
  FormulaMode mode_;
  const FormulaLimits& limits_;
  FormulaResult result_;
  std::string body_;
  int groupCount_ = 1;
  std::vector<OperandText> operands_;
  std::vector<int> operators_;
  bool selfReference_ = false;
};

}  // namespace

FormulaKeyword findFormulaKeyword(std::string_view formula) {
  // The blank at the end of each keyword keeps "COMPUTE " from matching inside "COMPUTE-DATE ".
  // The body starts right behind that blank.
  for (std::string_view kw : {"COMPUTE-DATE ", "COMPUTE ", "TALLY "}) {
    auto at = formula.find(kw);
    if (at != std::string_view::npos) return {std::string(kw), at + kw.size()};
  }
  return {};
}

FormulaResult checkFormula(const std::vector<FormulaItem>& items, int item, int number,
                           FormulaMode mode, const FormulaLimits& limits) {
  return Checker(items, item, number, mode, limits).run();
}

std::string formulaErrorText(const FormulaResult& result, int item, std::string_view caption,
                             FormulaMode mode, const FormulaLimits& limits) {
  switch (result.error) {
    case 11:
      return "11-MAXIMUM FIELDS (" + messageNumber(limits.maxComputedFields) + ") EXCEEDED";
    case 12:
      if (mode == FormulaMode::Typing) return "12-FORMAT ERROR ";
      return "12-FORMAT ERROR IN FIELD=" + messageNumber(item) + "," + std::string(caption);
    case 13:
      return "13-PARENTHESIS INEQUALITY, OR MORE THAN" + messageNumber(limits.maxFormulaGroups) +
             " SETS";
    case 14:
      return "14-WRONG CONSTRUCTION,OR MORE THAN" + messageNumber(limits.maxGroupTokens / 2) +
             " OPERATIONS";
    case 15:
      return "15-WRONG OPERATOR/GROUPINGS ";
    case 16:
      return "16-COMPUTE STATEMENT IS TOO LONG ";
    case 17:
      return "17-INVALID FIELD # /LENGTH/FORMAT " + result.operandText;
    default:
      return "";
  }
}

// References below position stay. With an item inserted at 4, "COMPUTE #3+#5" becomes "COMPUTE
// #3+#6"; with item 4 removed, it becomes "COMPUTE #3+#4".
std::string renumberFormula(std::string_view formula, int position, bool inserted) {
  std::string text(formula);
  FormulaKeyword kw = findFormulaKeyword(text);
  if (kw.keyword.empty()) return text;
  size_t i = kw.bodyStart;
  while ((i = text.find('#', i)) != std::string::npos) {
    // Blanks belong to the field, up to 4 characters in all. In "#9 +" the field is "9 ", so 10
    // fits in its place; in "#5 +" the new 6 is shorter, and the text is rebuilt without the
    // blank.
    size_t start = i + 1, end = start;
    while (end < text.size() && end - start < 4 && (isDigit(text[end]) || text[end] == ' ')) ++end;
    std::string field = text.substr(start, end - start);
    // A "#" with no number behind it replaces the whole formula by a constant 0.
    if (field.find_first_not_of(' ') == std::string::npos)
      return kw.keyword == "TALLY " ? "TALLY 0" : "COMPUTE 0";
    int n = 0;
    for (char c : field)
      if (isDigit(c)) n = n * 10 + (c - '0');
    if (n >= position) {
      std::string moved = std::to_string(inserted ? n + 1 : n - 1);
      if (moved.size() == field.size())
        text.replace(start, field.size(), moved);
      else
        text = text.substr(0, start) + moved + text.substr(end);
      // The search goes on behind the new number, whose length may differ from the old one.
      end = start + moved.size();
    }
    if (text.size() > kMaxRenumberedFormula) return text.substr(0, kMaxRenumberedFormula);
    i = end;
  }
  return text;
}

}  // namespace lister
