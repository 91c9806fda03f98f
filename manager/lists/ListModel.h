// The key-list editor's model of one list: its buttons page by page, each page's look for new buttons,
// the three forms of a button text, font specifiers, and the regrouping of the buttons when the list's
// grid changes (at most 100 pages and 1000 buttons).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace brenlo::manager {

// The look a new button of a page gets.
struct PageLook {
  int32_t Foreground = 0;
  int32_t Background = 3;
  int32_t Size = 1;
};

// One button of a list.
struct ListButton {
  int64_t FuncValue = 0;
  uint8_t FuncType = 0;
  int32_t Foreground = 0;
  int32_t Background = 3;
  int32_t Size = 1;
  int32_t mx = 0;   // width of a big button in cells; 0 a normal button
  int32_t my = 0;
  bool Enlarged = false;   // drawn big on the preview
  bool Hidden = false;     // its cell is hidden under a big button
  std::string ItemText;    // lines separated by carriage returns
  bool Selected = false;
  float FontSize = 11;
  bool Bold = false;
  int16_t AlignmentV = 1;
  int16_t AlignmentH = 1;
  std::string ImageSource;   // a picture chosen for import, copied by the save
  std::string Image;
  int16_t ImageScale = 90;
  bool HideText = false;
  bool TextDefaultOnly = false;
};

// Resets a button to an empty one of the page's look (text, selection, bold and hidden text kept).
void ButtonReset(ListButton& b, const PageLook& look);

// Stored form ("|" between lines) to display form (carriage returns) and back; the text-box form
// has carriage return and line feed pairs.
std::string TextFromStored(const std::string& stored);
std::string TextToStored(const std::string& text);
std::string TextFromCrLf(const std::string& text);
std::string TextToCrLf(const std::string& text);
// Appends carriage returns until the text holds at least two (three lines).
std::string PadTextLines(const std::string& text);

// "11N", "10.5B": the size, then B (bold) or N.
void ParseFontSpecifier(const std::string& specifier, float& size, bool& bold);
std::string MakeFontSpecifier(float size, bool bold);
// A number at the start of a text (digits with an optional point); 0 when none.
double LeadingDecimal(const std::string& text);

inline constexpr int kMaxListPages = 100;
inline constexpr int kMaxListButtons = 1000;

class ListModel {
 public:
  int16_t NPages = 1, Rows = 1, Cols = 1;
  std::vector<PageLook> Pages;                   // 0 to NPages; 0 unused
  std::vector<std::vector<ListButton>> Items;    // [page][button]; index 0 of both unused

  int Buttons() const { return Rows * Cols; }
  // Empty tables of the given shape, every page of the look 0, 3, 1 and every button reset.
  void Create(int pages, int rows, int cols);
  ListButton& Item(int page, int n) { return Items.at(static_cast<size_t>(page)).at(static_cast<size_t>(n)); }
  const ListButton& Item(int page, int n) const { return Items.at(static_cast<size_t>(page)).at(static_cast<size_t>(n)); }
  // Refuses a grid beyond the limits (the message shown, nothing changed); else regroups the buttons
  // in number order onto the new grid, updates NPages and clears every Hidden flag. Rows and Cols are
  // left for the caller.
  bool CheckListSizeLimits(int newRows, int newCols);
  // Keeps every big button inside the grid.
  void ClampBigButtons();
};

}  // namespace brenlo::manager
