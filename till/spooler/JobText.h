// A printer's current job as it was written: its bytes whole (shared with its writer when the job is
// taken from memory), read a line at a time in place. A report has thousands of lines: none is cut out
// into a string of its own.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace brenlo::spooler {

struct JobText {
  std::shared_ptr<const std::string> bytes;
  bool crlf = false;   // a file's bytes, whose lines end with CR LF (the CR is not the line's); else LF

  // The line starting at `at`, without its end, and `at` moved to the next line; false at the end.
  bool Line(size_t& at, std::string_view& line) const;
  // Where the next attribute group ESC '!' at or after `from` is; the size of the bytes when none is.
  // Kept from one call to the next: a reader asks again for every batch of a report's lines.
  size_t NextAttribute(size_t from) const;
  void Assign(std::shared_ptr<const std::string> text, bool crlfEnds);
  void Assign(std::string text, bool crlfEnds = false);
  void Clear();

 private:
  mutable size_t attrFrom_ = 0, attrAt_ = std::string::npos;   // npos: not looked for yet
};

}  // namespace brenlo::spooler
