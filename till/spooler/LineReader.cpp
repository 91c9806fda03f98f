#include "till/spooler/LineReader.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/text/Text.h"

namespace brenlo::spooler {

namespace {

std::string TextBytes(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) == 0xA3) c = static_cast<char>(0x9C);
    else if (static_cast<unsigned char>(c) == 0x80) c = static_cast<char>(0xEE);
  }
  return out;
}

bool Keyword(const std::string& attr, const char* word) {
  const size_t n = std::strlen(word);
  return attr.compare(0, n, word) == 0 && (attr.size() == n || attr[n] == ' ');
}

// The bytes of one attribute line, or false when the line prints nothing.
bool AttributeBytes(PrinterEntry& p, const std::string& before, const std::string& attr, ReadLine& out) {
  if (Keyword(attr, "asis")) {
    p.flags ^= kPrtAsIs;
    return false;
  }
  if ((p.flags & kPrtAsIs) || Keyword(attr, "discardable") || Keyword(attr, "NOREDIRECT") || Keyword(attr, "rem"))
    return false;
  if (Keyword(attr, "topfeed")) {
    if (p.row.TopMrg == 0) return false;
    out.bytes.assign(p.row.TopMrg, '\n');
    return true;
  }
  if (attr.compare(0, 4, "skip") == 0) {
    const int n = std::atoi(attr.c_str() + 4);
    if (n < 1 || n > 60) return false;
    out.bytes.assign(static_cast<size_t>(n), '\n');
    return true;
  }
  if (Keyword(attr, "hex")) {
    out.bytes = TextBytes(before);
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
      out.bytes = TextBytes(before) + it->second;
      return true;
    }
  }
  if (before.empty()) return false;
  out.bytes = TextBytes(before);
  return true;
}

}  // namespace

bool SpoolReadLine(PrinterEntry& p, ReadLine& out) {
  while (p.next < p.lines.size()) {
    const std::string& line = p.lines[p.next++];
    out = ReadLine{};
    if (line.empty()) {   // a blank line of the job feeds one line
      out.bytes = "\n";
      return true;
    }
    const size_t esc = line.find("\x1b!");
    if (esc == std::string::npos) {
      if (p.flags & kPrtAsIs) {
        out.bytes = line + "\n";
        return true;
      }
      out.bytes = TextBytes(line) + "\n";
      return true;
    }
    // Several attribute groups may follow one another on a line (a barcode's three commands): each is
    // read in turn and their bytes are sent together.
    std::string before = line.substr(0, esc);
    bool any = false;
    std::string bytes;
    for (size_t at = esc; at != std::string::npos;) {
      const size_t next = line.find("\x1b!", at + 2);
      const std::string attr = line.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      ReadLine group;
      if (AttributeBytes(p, before, attr, group)) {
        any = true;
        bytes += group.bytes;
        out.hex = out.hex || group.hex;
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

}  // namespace brenlo::spooler
