// Pieces of the list-file format shared by the reader and the writer.
#pragma once
#include <string>

#include "db/records/CatalogueDefs.h"

namespace brenlo::lists {

// Section names in index order 0 to 4; [FLIST] is the section of a list file.
constexpr int kSectionCount = 5;
constexpr int kSectionList = 4;
extern const char* const kSectionNames[kSectionCount];
// Pages of a section without a header line.
extern const int kSectionPages[kSectionCount];

// Index of the section named at the start of the line (case-blind); -1 when none.
int SectionIndex(const std::string& line);

// Panel name of a header: "LIST%dX%d", "FUNC%dX%d" or "%s$%dX%d" by its Location.
std::string PanelName(const plist_def& header);
// Rows, columns and Location of a panel name, with the older sizes mapped to the current ones.
void ReadPanelName(const std::string& panel, plist_def& header);

// The filler key line written for a key number without a row.
extern const char* const kFillerKeyLine;
// The page line the writer puts before each page.
extern const char* const kPageLine;

// The size code a key line carries for a font specifier: the code from which the reader gives the
// same font again in this layout (1 its small font, 2 its large one); for other fonts, by points.
int FontSizeCode(const plist_def& header, const std::string& font);

// The header's Location as text.
std::string HeaderLocation(const plist_def& header);

}  // namespace brenlo::lists
