// Searching the captured screen lines of a report: the pure part of the viewer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lister {

// The search text of an input field: up to its last character that is neither "_" nor a blank,
// with every "_" inside it a blank.  Empty when nothing was typed.
std::string searchTextOf(std::string_view field);

// Line m of the capture, translated for comparison.
using CaptureLine = std::function<std::string(int m)>;

// How a search ended: the record found (0 for none), or, when it was interrupted, the record
// it would have searched next.
struct SearchResult {
  int found = 0;
  int stoppedAt = 0;
  bool interrupted() const { return stoppedAt > 0; }
};

// The first record of first..last (in order) whose translated text contains `text`.
// `interrupted` is asked before each line; when it answers true the search stops there.
SearchResult findForward(const CaptureLine& line, int first, int last, std::string_view text,
                         const std::function<bool()>& interrupted);

// Backward from the found record m: the window of `window` records before m, searched from its
// first record on, then the earlier windows of the same size down to record 1.
SearchResult findBackward(const CaptureLine& line, int m, int window, std::string_view text,
                          const std::function<bool()>& interrupted);

}  // namespace lister
