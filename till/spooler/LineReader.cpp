#include "till/spooler/LineReader.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <sstream>

#include "platform/text/Text.h"

namespace brenlo::spooler {

namespace {

// The three readers: the serial and network printers', and the two slip models'.
enum class Reader { kPlain, kSlip, kSlip2 };

// The stored pound and euro signs in the printer's code page, in out from `from` on: looked for, as
// they are few, and a report's other bytes are left as they are.
void ToCodePage(std::string& out, size_t from) {
  char* const end = out.data() + out.size();
  for (const auto& [stored, printed] : {std::pair<char, char>{'\xa3', '\x9c'}, {'\x80', '\xee'}})
    for (char* c = out.data() + from; c < end && (c = static_cast<char*>(std::memchr(c, stored, static_cast<size_t>(end - c))));)
      *c++ = printed;
}

// Appends text in the printer's code page.
void AppendTextBytes(std::string& out, std::string_view text, Reader reader) {
  const size_t from = out.size();
  out += text;
  if (reader != Reader::kSlip2) ToCodePage(out, from);   // the TM-5000-S takes the stored characters as they are
}

std::string TextBytes(std::string_view text, Reader reader = Reader::kPlain) {
  std::string out;
  AppendTextBytes(out, text, reader);
  return out;
}

bool Keyword(const std::string& attr, const char* word) {
  const size_t n = std::strlen(word);
  return attr.compare(0, n, word) == 0 && (attr.size() == n || attr[n] == ' ');
}

// ESC 'd' n: a slip printer feeds n lines.
std::string SlipFeed(int n) { return std::string("\x1b" "d") + static_cast<char>(n); }

// The bytes of one attribute line, or false when the line prints nothing.
bool AttributeBytes(PrinterEntry& p, const std::string& before, const std::string& attr, ReadLine& out, Reader reader) {
  const bool slip = reader != Reader::kPlain;
  if (!slip && Keyword(attr, "asis")) {
    p.flags ^= kPrtAsIs;
    return false;
  }
  if (Keyword(attr, "discardable") || Keyword(attr, "NOREDIRECT")) return false;
  if (!slip && ((p.flags & kPrtAsIs) || Keyword(attr, "rem"))) return false;
  if (reader == Reader::kSlip && Keyword(attr, "next")) {
    out.nextPage = true;
    return true;
  }
  if (Keyword(attr, "topfeed") && reader != Reader::kSlip2) {
    if (p.row.TopMrg == 0) return false;
    out.bytes = slip ? SlipFeed(p.row.TopMrg) : std::string(p.row.TopMrg, '\n');
    out.lines = p.row.TopMrg;
    return true;
  }
  if (attr.compare(0, 4, "skip") == 0) {
    const int n = std::atoi(attr.c_str() + 4);
    if (n < 1 || n > (slip ? 100 : 60)) return false;
    out.bytes = slip ? SlipFeed(n) : std::string(static_cast<size_t>(n), '\n');
    out.lines = n;
    return true;
  }
  if (Keyword(attr, "hex")) {
    out.bytes = TextBytes(before, reader);
    std::istringstream in(attr.substr(3));
    std::string h;
    for (int i = 0; i < 50 && in >> h; ++i) out.bytes += static_cast<char>(std::strtoul(h.c_str(), nullptr, 16));
    out.hex = true;
    return true;
  }
  std::string key = attr.substr(0, attr.find(' '));
  if (p.attrs) {
    auto it = p.attrs->find(text::ToUpper(key));
    if (it != p.attrs->end()) {
      out.bytes = TextBytes(before, reader) + it->second;
      return true;
    }
  }
  if (before.empty()) return false;
  out.bytes = TextBytes(before, reader);
  return true;
}

bool ReadNext(PrinterEntry& p, ReadLine& out, Reader reader) {
  std::string_view line;
  while (p.job.Line(p.next, line)) {
    // Emptied, its string's room kept: a reader of a report reads thousands of lines into one.
    out.bytes.clear();
    out.hex = false;
    out.lines = 0;
    out.nextPage = false;
    if (line.empty()) {   // a blank line of the job feeds one line
      out.bytes = "\n";
      out.lines = 1;
      return true;
    }
    const size_t esc = line.find("\x1b!");
    if (esc == std::string::npos) {
      out.lines = 1;
      if (reader == Reader::kSlip) {   // right-aligned on the slip: 36 columns with the line end
        out.bytes = text::Format("%35s\n", TextBytes(line, reader).c_str());
        return true;
      }
      if ((p.flags & kPrtAsIs) && reader == Reader::kPlain) {
        out.bytes.append(line).append(1, '\n');
        return true;
      }
      AppendTextBytes(out.bytes, line, reader);
      out.bytes += '\n';
      return true;
    }
    // Several attribute groups may follow one another on a line (a barcode's three commands): each is
    // read in turn and their bytes are sent together.
    std::string before(line.substr(0, esc));
    bool any = false;
    std::string bytes;
    for (size_t at = esc; at != std::string::npos;) {
      const size_t next = line.find("\x1b!", at + 2);
      const std::string attr(line.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
      ReadLine group;
      if (AttributeBytes(p, before, attr, group, reader)) {
        any = true;
        bytes += group.bytes;
        out.hex = out.hex || group.hex;
        out.lines += group.lines;
        out.nextPage = out.nextPage || group.nextPage;
      }
      before.clear();
      at = next;
    }
    if (any) {
      out.bytes = bytes;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SpoolReadLine(PrinterEntry& p, ReadLine& out) { return ReadNext(p, out, Reader::kPlain); }
size_t SpoolReadRun(PrinterEntry& p, std::string& out, size_t atLeast) {
  const size_t from = p.next;
  const std::string* text = p.job.bytes.get();
  if (!text || from >= text->size() || atLeast == 0) return 0;
  const char* data = text->data();
  // The run ends where the line of the next attribute group starts.
  size_t end = text->size();
  if (const size_t attr = p.job.NextAttribute(from); attr < end) {
    const void* lf = attr > from ? memrchr(data + from, '\n', attr - from) : nullptr;
    end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : from;
  }
  if (end == from) return 0;
  const size_t before = out.size();
  if (!p.job.crlf) {
    // Each line's bytes are the line and its LF: whole lines, up to the one that reaches atLeast.
    size_t stop = end;
    if (from + atLeast < end) {
      const void* lf = std::memchr(data + from + atLeast - 1, '\n', end - (from + atLeast - 1));
      stop = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : end;
    }
    out.append(data + from, stop - from);
    if (data[stop - 1] != '\n') out += '\n';   // the job's last line, without its end
    p.next = stop;
  } else {
    std::string_view line;
    while (p.next < end && out.size() - before < atLeast && p.job.Line(p.next, line)) out.append(line).append(1, '\n');
  }
  if (!(p.flags & kPrtAsIs)) ToCodePage(out, before);
  return out.size() - before;
}

bool SpoolReadLineSlip(PrinterEntry& p, ReadLine& out) { return ReadNext(p, out, Reader::kSlip); }
bool SpoolReadLineSlip2(PrinterEntry& p, ReadLine& out) { return ReadNext(p, out, Reader::kSlip2); }

bool SpoolMoreToPrint(PrinterEntry& p, bool slip2) {
  const size_t at = p.next;
  const uint16_t flags = p.flags;
  ReadLine line;
  bool more = false;
  while (!more && ReadNext(p, line, slip2 ? Reader::kSlip2 : Reader::kSlip)) more = !line.bytes.empty();
  p.next = at;
  p.flags = flags;
  return more;
}

}  // namespace brenlo::spooler
