/*
 * Finds text in numbered lines fetched one at a time; the backward search is built from forward
 * searches over successive windows.
 */
#include "output/capture_search.h"

#include <algorithm>

namespace lister {

std::string searchTextOf(std::string_view field) {
  const size_t end = field.find_last_not_of("_ ");
  if (end == std::string_view::npos) return "";
  std::string text(field.substr(0, end + 1));
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

SearchResult findForward(const CaptureLine& line, int first, int last, std::string_view text,
                         const std::function<bool()>& interrupted) {
  for (int m = first; m <= last; ++m) {
    if (interrupted && interrupted()) return {0, m};
    if (line(m).find(text) != std::string::npos) return {m, 0};
  }
  return {};
}

SearchResult findBackward(const CaptureLine& line, int m, int window, std::string_view text,
                          const std::function<bool()>& interrupted) {
  // A window of 0 or less would keep end from ever falling, so the loop could not finish.
  window = std::max(window, 1);
  // With m 50 and window 20 the ranges are 30..49, 10..29 and 1..9.
  for (int end = m - 1; end >= 1; end -= window) {
    const SearchResult r = findForward(line, std::max(end - window + 1, 1), end, text, interrupted);
    if (r.found > 0 || r.interrupted()) return r;
  }
  return {};
}

}  // namespace lister
