/*
 * Finds the list layouts on offer by scanning the touch definition file for panel headers.
 * LoadListFormats reads the whole file, splits it into lines and hands each header's panel name to
 * FormatOf, which decides whether the panel belongs to the location and cuts out the format text.
 * ParseListFormat turns such a text into rows and columns.
 */
#include "manager/lists/ListFormats.h"

#include <cerrno>
#include <cstring>

#include "manager/lists/ListModel.h"
#include "manager/shell/core/Services.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"

namespace brenlo::manager {

std::string TouchDefinitionFile() {
  int32_t edition = 0;
  brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, "Edition", edition);
  return brenlo::paths::Map(edition >= 2019 ? "Data\\KWGUI2019.KWF" : "Data\\KWGUI2005.KWF");
}

namespace {

// The format of a panel name for a location; false when the name is not one of its panels.
bool FormatOf(const std::string& location, const std::string& name, std::string& format) {
  if (location == "L" && name.compare(0, 4, "LIST") == 0) {
    format = name.substr(4);
    return true;
  }
  // The X is required here, so a FUNC panel without one is passed over.
  if (location == "F" && name.compare(0, 4, "FUNC") == 0 && name.find('X') != std::string::npos) {
    format = name.substr(4);
    return true;
  }
  // For location L2 the prefix is "L2$", so "L2$4X5" gives "4X5".
  if ((location == "L2" || location == "F2" || location == "F3") && name.compare(0, 3, location + "$") == 0) {
    format = name.substr(3);
    return true;
  }
  return false;
}

}  // namespace

bool LoadListFormats(const std::string& location, ListFormatList& out, const std::string& file) {
  out = ListFormatList{};
  std::vector<uint8_t> bytes;
  int error = 0;
  if (!brenlo::file::ReadWholeFile(file.empty() ? TouchDefinitionFile() : file, bytes, &error)) {
    // EIO is shown when the read failed without giving an error number.
    Prompt().Box(std::strerror(error ? error : EIO), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  bool open = false;
  const std::string text(bytes.begin(), bytes.end());
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    // The last line may lack its line feed; from then moves past the end and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line starting with a blank gives an empty word, so keywords count only at the very start
    // of a line.
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    // While a panel is open, further PANN lines are ignored until ENDPAN.
    if (word.compare(0, 4, "PANN") == 0 && !open) {
      open = true;
      if (blank == std::string::npos) continue;
      std::string rest = line.substr(blank);
      const size_t first = rest.find_first_not_of(' '), last = rest.find_last_not_of(' ');
      rest = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
      const size_t space = rest.find(' ');
      // A name counts only when more text follows it: "PANN LIST5X6 1" adds 5X6 for location L,
      // "PANN LIST5X6" adds nothing.
      if (space == std::string::npos) continue;
      const std::string name = rest.substr(0, space);
      std::string format;
      if (FormatOf(location, name, format)) {
        out.formats.push_back(format);
        out.panels.push_back(name);
      }
    } else if (word == "ENDPAN") {
      open = false;
    }
  }
  return true;
}

bool ParseListFormat(const std::string& format, int& rows, int& cols) {
  const size_t x = format.find('X');
  if (x == std::string::npos) return false;
  // LeadingDecimal stops at the first character that cannot belong to the number. "X6" gives 0
  // rows and is refused, though both outputs have been written by then.
  rows = static_cast<int>(LeadingDecimal(format.substr(0, x)));
  cols = static_cast<int>(LeadingDecimal(format.substr(x + 1)));
  return rows >= 1 && cols >= 1;
}

int16_t AskListNumber() { return Prompt().AskListNumber(); }

}  // namespace brenlo::manager
