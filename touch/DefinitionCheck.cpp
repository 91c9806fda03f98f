// The check of a GUI definition file before it is read: a file cut short, overwritten with other
// bytes or empty is refused with its first bad line instead of opening as a screen without keys.
#include <string>
#include <vector>

#include "touch/DefinitionWords.h"

namespace brenlo::touch {

namespace {

// Text of the file is printable Windows-1252 with tabs; other control bytes are not a definition.
bool PrintableLine(const std::string& line) {
  for (const char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) return false;
  }
  return true;
}

bool OpensBlock(const std::string& keyword) {
  return keyword == "PANN" || keyword == "PANNTEM" || keyword == "ITMS" || keyword == "FLOOR";
}

}  // namespace

int FirstDamagedLine(const std::vector<std::string>& lines, std::string& why) {
  int blockStart = 0;
  bool content = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    if (!PrintableLine(lines[i])) {
      why = "not text";
      return number;
    }
    const std::string line = TrimLine(lines[i]);
    if (line.empty()) continue;
    content = true;
    if (line[0] == '*') continue;
    std::string keyword, rest;
    SplitKeyword(line, keyword, rest);
    // Blocks of different branches of a condition may share one "ENDPAN": only a block after the
    // last one shows the file cut short.
    if (keyword == "ENDPAN") blockStart = 0;
    else if (OpensBlock(keyword) && !blockStart) blockStart = number;
  }
  if (!content) {
    why = "the file is empty";
    return 1;
  }
  if (!blockStart) return 0;
  why = "the file ends inside the block of line " + std::to_string(blockStart);
  return static_cast<int>(lines.size());
}

}  // namespace brenlo::touch
