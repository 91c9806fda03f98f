/*
 * Walks a job's shared bytes by offset, handing out views that last only as long as those bytes,
 * and keeps the last attribute search until the text changes.
 */
#include "till/spooler/JobText.h"

#include <cstring>

namespace brenlo::spooler {

bool JobText::Line(size_t& at, std::string_view& line) const {
  if (!bytes || at >= bytes->size()) return false;
  const char* data = bytes->data();
  const size_t size = bytes->size();
  const void* lf = std::memchr(data + at, '\n', size - at);
  size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : size;
  const size_t next = lf ? end + 1 : size;
  // With CR LF ends, "ab\r\n" read from 0 gives "ab" and moves at to 4; a last line without LF
  // keeps its CR.
  if (crlf && lf && end > at && data[end - 1] == '\r') --end;
  line = std::string_view(data + at, end - at);
  at = next;
  return true;
}

size_t JobText::NextAttribute(size_t from) const {
  if (!bytes) return 0;
  const size_t size = bytes->size();
  // The search passed no group between attrFrom_ and attrAt_, so its answer holds for every start
  // in that range.
  if (attrAt_ != std::string::npos && from >= attrFrom_ && from <= attrAt_) return attrAt_;
  const char* data = bytes->data();
  size_t found = size;
  for (size_t at = from; at < size;) {
    const void* esc = std::memchr(data + at, '\x1b', size - at);
    if (!esc) break;
    at = static_cast<size_t>(static_cast<const char*>(esc) - data);
    if (at + 1 < size && data[at + 1] == '!') {
      found = at;
      break;
    }
    ++at;
  }
  attrFrom_ = from;
  attrAt_ = found;
  return found;
}

void JobText::Assign(std::shared_ptr<const std::string> text, bool crlfEnds) {
  bytes = std::move(text);
  crlf = crlfEnds;
  // The kept offset belongs to the former text and would otherwise answer for the new one.
  attrAt_ = std::string::npos;
}

void JobText::Assign(std::string text, bool crlfEnds) {
  Assign(std::make_shared<const std::string>(std::move(text)), crlfEnds);
}

void JobText::Clear() {
  bytes.reset();
  crlf = false;
  attrAt_ = std::string::npos;
}

}  // namespace brenlo::spooler
