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

// The first record of first..last (in order) whose translated text contains `text`; 0 when
// none does.  `interrupted` is asked between lines; when it answers true the search stops
// and gives 0.
int findForward(const CaptureLine& line, int first, int last, std::string_view text,
                const std::function<bool()>& interrupted);

// Backward from the found record m: the window of `window` records before m, searched from its
// first record on, then the earlier windows of the same size down to record 1.
int findBackward(const CaptureLine& line, int m, int window, std::string_view text,
                 const std::function<bool()>& interrupted);

}  // namespace lister
