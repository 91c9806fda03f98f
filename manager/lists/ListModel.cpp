/*
 * Converts button texts and font specifiers between their forms, and keeps a list's pages and
 * buttons in step with its grid. Buttons are numbered row by row from 1 within a page. For a new
 * grid, CheckListSizeLimits must run while Rows and Cols still hold the old shape; once the caller
 * has set them, ClampBigButtons trims big buttons against the new values.
 */
#include "manager/lists/ListModel.h"

#include <cstdio>
#include <cstdlib>

#include "manager/shell/core/Services.h"

namespace brenlo::manager {

void ButtonReset(ListButton& b, const PageLook& look) {
  b.FuncValue = 0;
  b.FuncType = 0;
  b.Foreground = look.Foreground;
  b.Background = look.Background;
  b.Size = look.Size;
  b.mx = b.my = 0;
  b.Enlarged = b.Hidden = false;
  b.FontSize = 11;
  b.AlignmentV = b.AlignmentH = 1;
  b.ImageSource.clear();
  b.Image.clear();
  b.ImageScale = 90;
  b.TextDefaultOnly = false;
}

namespace {

// Returns one piece more than there are separators, so an empty text gives one empty piece. The
// separator must not be empty, or the search would not advance.
std::vector<std::string> Cut(const std::string& text, const std::string& at) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t p = text.find(at); p != std::string::npos; p = text.find(at, from)) {
    pieces.push_back(text.substr(from, p - from));
    from = p + at.size();
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

std::string Join(const std::vector<std::string>& pieces, const std::string& with) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += with;
    out += pieces[i];
  }
  return out;
}

std::string DropOneTrailingReturn(std::string s) {
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

}  // namespace

// One trailing bar ends the last line instead of starting another: "Cola|Light|" becomes two
// lines, not three.
std::string TextFromStored(const std::string& stored) { return DropOneTrailingReturn(Join(Cut(stored, "|"), "\r")); }

std::string TextToStored(const std::string& text) {
  std::string s = Join(Cut(text, "\r"), "|");
  // An empty text is stored as two bars. TextFromStored turns those into a single return, which is
  // stored as two bars again.
  if (s.empty() || s == "|") s = "||";
  return s;
}

std::string TextFromCrLf(const std::string& text) { return DropOneTrailingReturn(Join(Cut(text, "\r\n"), "\r")); }

std::string TextToCrLf(const std::string& text) { return Join(Cut(text, "\r"), "\r\n"); }

std::string PadTextLines(const std::string& text) {
  std::string s = text;
  size_t returns = 0;
  for (char c : s)
    if (c == '\r') ++returns;
  for (; returns < 2; ++returns) s += '\r';
  return s;
}

double LeadingDecimal(const std::string& text) {
  size_t n = 0;
  bool point = false;
  // A second point ends the number, so "1.2.3" gives 1.2. A sign is not accepted, so "-5" gives 0.
  while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || (text[n] == '.' && !point))) {
    if (text[n] == '.') point = true;
    ++n;
  }
  if (n == 0 || (n == 1 && point)) return 0;
  return std::strtod(text.substr(0, n).c_str(), nullptr);
}

void ParseFontSpecifier(const std::string& specifier, float& size, bool& bold) {
  size = static_cast<float>(LeadingDecimal(specifier));
  size_t rest = 0;
  while (rest < specifier.size() && ((specifier[rest] >= '0' && specifier[rest] <= '9') || specifier[rest] == '.')) ++rest;
  bold = specifier.find('B', rest) != std::string::npos;
}

std::string MakeFontSpecifier(float size, bool bold) {
  char number[32];
  // %g drops trailing zeros: 11 gives "11N", and 10.5 in bold gives "10.5B".
  std::snprintf(number, sizeof number, "%g", static_cast<double>(size));
  std::string s = number;
  s += bold ? 'B' : 'N';
  return s;
}

void ListModel::Create(int pages, int rows, int cols) {
  NPages = static_cast<int16_t>(pages);
  Rows = static_cast<int16_t>(rows);
  Cols = static_cast<int16_t>(cols);
  Pages.assign(static_cast<size_t>(pages) + 1, PageLook{});
  Items.assign(static_cast<size_t>(pages) + 1, std::vector<ListButton>());
  for (int j = 1; j <= pages; ++j) {
    // Buttons() multiplies Rows by Cols, so both must be set before this point.
    Items[static_cast<size_t>(j)].assign(static_cast<size_t>(Buttons()) + 1, ListButton{});
    for (ListButton& b : Items[static_cast<size_t>(j)]) ButtonReset(b, Pages[static_cast<size_t>(j)]);
  }
}

bool ListModel::CheckListSizeLimits(int newRows, int newCols) {
  const int n = newRows * newCols, o = Buttons();
  if (n < 1) return false;   // a grid without rows or columns holds no button
  // Number of new pages each old page needs, rounded up: going from 30 buttons to 20 gives 30 / 20
  // + 1 = 2.
  const int g = n >= o ? 1 : o / n + (o % n ? 1 : 0);
  if (g * NPages > kMaxListPages) {
    Prompt().Box("This would produce a list with more than\r\n100 pages. Operation not allowed", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Splitting can raise the button count: 30 pages of 30 buttons (900) become 60 pages of 20
  // (1200), which is refused.
  if (g * NPages * n > kMaxListButtons) {
    Prompt().Box("This would produce a list with more than\r\n1000 buttons. Operation not allowed", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const int pages = g * NPages;
  // New tables are filled beside the old ones, because one old page may be the source of several
  // new pages.
  std::vector<PageLook> looks(static_cast<size_t>(pages) + 1);
  std::vector<std::vector<ListButton>> items(static_cast<size_t>(pages) + 1);
  for (int i = 1; i <= pages; ++i) {
    // m is the old page and s the part of it taken. With g = 2 and n = 20, new page 4 gives m = 2
    // and s = 1, so its first button is button 21 of old page 2.
    const int m = (i - 1) / g + 1, s = (i - 1) % g;
    looks[static_cast<size_t>(i)] = Pages.at(static_cast<size_t>(m));
    std::vector<ListButton>& page = items[static_cast<size_t>(i)];
    page.assign(static_cast<size_t>(n) + 1, ListButton{});
    for (int j = 1; j <= n; ++j) {
      const int u = s * n + j;
      ListButton& b = page[static_cast<size_t>(j)];
      // Slots past the old page's last button become blank ones in that page's look.
      if (u > o) ButtonReset(b, looks[static_cast<size_t>(i)]);
      else b = Item(m, u);
      b.Hidden = false;
    }
  }
  Pages = std::move(looks);
  Items = std::move(items);
  NPages = static_cast<int16_t>(pages);
  return true;
}

void ListModel::ClampBigButtons() {
  for (int p = 1; p <= NPages; ++p)
    for (int j = 1; j <= Cols; ++j)
      for (int r = 1; r <= Rows; ++r) {
        ListButton& b = Item(p, (r - 1) * Cols + j);
        // In a grid of 6 columns, a button at column 5 with width 3 is cut to width 2.
        if (b.mx + j > Cols + 1) b.mx = Cols - j + 1;
        if (b.my + r > Rows + 1) b.my = Rows - r + 1;
        // A button more than one row high counts as big and needs a width, so 0 becomes 1.
        if (b.my > 1 && b.mx == 0) b.mx = 1;
      }
}

}  // namespace brenlo::manager
