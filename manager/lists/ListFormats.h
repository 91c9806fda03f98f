// The key-list layouts the touch GUI definition file offers for a list location: the panels named
// "LIST" rows "X" columns (location "L"), "FUNC..." (location "F") and "<location>$..." (the others),
// read from the file the tills draw their screen from; and the prompt for a new list's number.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace brenlo::manager {

// The definition file below the installation root: "\Data\KWGUI2019.KWF" when the platform value
// "Edition" is 2019 or later, else "\Data\KWGUI2005.KWF" (an on-disk path).
std::string TouchDefinitionFile();

struct ListFormatList {
  std::vector<std::string> formats;   // "5X6"
  std::vector<std::string> panels;    // "LIST5X6", parallel to formats
};

// Reads the panels of the location from the file (TouchDefinitionFile() when empty). False when
// the file could not be read: the system's description of the error was shown and what was found so
// far is kept (nothing when the file did not open).
bool LoadListFormats(const std::string& location, ListFormatList& out, const std::string& file = {});

// Rows and columns of a format text ("5X6"); false when it has no "X" or a count below 1.
bool ParseListFormat(const std::string& format, int& rows, int& cols);

// The list number the user typed or picked in the list-number dialog; 0 when cancelled or unusable.
int16_t AskListNumber();

}  // namespace brenlo::manager
