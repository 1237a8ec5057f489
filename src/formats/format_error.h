// The one error type of the format codecs.  A parser that meets bytes it cannot take, or a
// serialiser given a value its field cannot hold, throws FormatError with a message that says
// which file part is wrong and how; the dialogue turns it into its numbered message.
#pragma once

#include <stdexcept>
#include <string>

namespace lister {

class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace lister
