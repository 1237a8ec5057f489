/*
 * Turns a procedure step's output letters into output settings and limits how many keys a
 * selection batch collects. Both results depend on the arguments alone.
 */
#include "sift/report_preparation.h"

#include <algorithm>

#include "foundation/report_codes.h"

namespace lister {

namespace {

// The whole number at the start of `text` (leading blanks skipped), 0 when there is none.
int leadingNumber(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  long value = 0;
  // Capping in every round keeps the value from overflowing, however many digits follow.
  for (; i != std::string_view::npos && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), 100000L);
  return static_cast<int>(value);
}

}  // namespace

StepOutput outputFromLetters(std::string_view letters) {
  StepOutput out;
  size_t semi = letters.find(';');
  bool split = semi != std::string_view::npos && semi > 0 && semi + 1 < letters.size();
  std::string_view head = split ? letters.substr(0, semi) : letters;
  bool form = semi != std::string_view::npos &&
              letters.substr(semi + 1).find('F') != std::string_view::npos;

  size_t at;
  // D wins over P, and P over W, wherever they stand. "P3;F" gives a printed form in 3 copies.
  if ((at = head.find('D')) != std::string_view::npos) {
    out.outputCode = form ? outputcode::kFormOnScreen : outputcode::kListOnScreen;
    out.markFormItems = form;
    return out;
  }
  if ((at = head.find('P')) == std::string_view::npos) {
    at = head.find('W');
    if (at == std::string_view::npos) return out;
    out.widePrint = true;
  }
  out.outputCode = form ? outputcode::kFormOnPrinter : outputcode::kListOnPrinter;
  int copies = leadingNumber(head.substr(at + 1));
  if (copies > 0) out.printCopies = std::min(copies, 99);
  return out;
}

int batchSizeFor(int fileCount, int sortKeyLength, int pageSize) {
  int entry = 2 * fileCount + sortKeyLength;
  // Three files and a 34-byte key make 40 bytes an entry, so 2000 / 40 = 50, cut to the page size
  // if that is smaller.
  int size = entry > 0 ? 2000 / entry : pageSize;
  return std::max(1, std::min(size, pageSize));
}

}  // namespace lister
