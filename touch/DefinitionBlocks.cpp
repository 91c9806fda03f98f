// The panel blocks of the GUI definition file: "PANN" and "PANNTEM" (cells panels with their cell
// template), "ITMS" (item lists), "FLOOR" (floor plans) and "REPEAT" (a block read again under a
// new name and position).
#include <cmath>
#include <cstdlib>

#include "platform/text/Text.h"
#include "touch/DefinitionWords.h"
#include "touch/Floor.h"
#include "touch/Library.h"
#include "touch/Panel.h"
#include "touch/Pictures.h"
#include "touch/Screen.h"

using namespace brenlo::touch;

namespace {

// Limits that keep a broken line from making a huge panel.
constexpr int kMaxCellsPerLine = 2000;
// Numbered upward from 4100, 15000 cells end at identifier 19099, which stays below 20000.
constexpr int kMaxCellsPerPanel = 15000;   // control identifiers from 4100 up to 20000

struct BuiltInIcon {
  const char* name;
  int number;
};
constexpr BuiltInIcon kBuiltInIcons[] = {
    {"BS", 27001},    {"DNLEFT", 27003}, {"UPLEFT", 27004}, {"DNRIGHT", 27005},
    {"DOWN", 27007},  {"ENTER", 27009},  {"LEFT", 27010},   {"X", 27011},
    {"EQUAL", 27012}, {"RIGHT", 27013},  {"UP", 27014},     {"UPRIGHT", 27016},
    {"UPAR", 27017},  {"DNAR", 27018},   {"PAGE1", 27019},  {"TICK", 27021}};

// The name must match exactly, capitals included. 0 means that no icon has the name, so no table
// entry may use the number 0.
int BuiltInIconNumber(const std::string& name) {
  for (const BuiltInIcon& icon : kBuiltInIcons)
    if (name == icon.name) return icon.number;
  return 0;
}

// For the values of a line, such as ON or ABSOLUTE, where case does not matter.
// PanelBlockReader::Line compares the keywords themselves exactly.
bool WordIs(const std::string& word, const char* value) {
  return brenlo::text::EqualNoCase(word, value);
}

int IntOf(const CKWScreen& s, const std::string& word) { return WholeNumber(s.EvalExpr(word)); }

// The header of "PANN", "PANNTEM" and "FLOOR": name and rectangle; false for fewer than six words.
struct PanelHeader {
  std::string name;
  KWTRect rect{};
  // Kept as text because the blocks read it differently: a cells panel passes it to EvalColour, a
  // floor plan takes it as a plain number.
  std::string colour;
};

bool ReadHeader(const CKWScreen& s, const std::string& header, PanelHeader& out) {
  std::string rest = header;
  out.name = TakeWord(rest);
  std::string left = TakeWord(rest), top = TakeWord(rest), right = TakeWord(rest),
              bottom = TakeWord(rest);
  out.colour = TakeWord(rest);
  out.rect = KWTRect{s.EvalCoord(left, s.screenWidth), s.EvalCoord(top, s.screenHeight),
                     s.EvalCoord(right, s.screenWidth), s.EvalCoord(bottom, s.screenHeight)};
  // Words are taken in order, so a colour that is present proves that the five words before it
  // were there too. The rectangle is filled in even when the answer is false.
  return !out.colour.empty();
}

// A single panel opened inside another window stands at pixel 10, 10.
void MoveToSingleCorner(KWTRect& r) {
  // Right and bottom move first, while left and top still hold the old corner; in the other order
  // the size would be lost. 100, 50, 500, 350 becomes 10, 10, 410, 310.
  r.right += 10 - r.left;
  r.bottom += 10 - r.top;
  r.left = 10;
  r.top = 10;
}

// What a "PANN" body builds up while it is read.
struct BlockState {
  CKWPanelPlus& panel;
  CKWPanelButtonPlus& templ;
  bool absolute = true;
  // Distance in pixels from one cell of a CELL line to the next. While both are 0, the cells of a
  // line all lie on the same rectangle.
  int stepX = 0, stepY = 0;
};

class PanelBlockReader {
 public:
  PanelBlockReader(CKWScreen& screen, BlockState& state) : s_(screen), b_(state) {}

  // One body line; false at "ENDPAN".
  bool Line(const std::string& keyword, const std::string& rest);

 private:
  // Absolute units are 1024ths of the screen, whatever the panel's place or size: 512 on a screen
  // 2048 wide gives 1024. Relative units are measured against the panel, whose edges both count,
  // hence the + 1. The mode is the one in force when the line is read, so UNITS affects only the
  // lines after it.
  int X(const std::string& w) const {
    return b_.absolute ? Coordinate(s_.EvalExpr(w) * s_.screenWidth / 1024.0)
                       : s_.EvalCoord(w, b_.panel.rect.right - b_.panel.rect.left + 1);
  }
  int Y(const std::string& w) const {
    return b_.absolute ? Coordinate(s_.EvalExpr(w) * s_.screenHeight / 1024.0)
                       : s_.EvalCoord(w, b_.panel.rect.bottom - b_.panel.rect.top + 1);
  }
  CButZone& Zone(int n) { return b_.templ.zones[size_t(n)]; }
  void ZoneProperty(const std::string& property, int zone, const std::string& value);
  void Picture(const std::string& keyword, const std::string& file);
  void Cells(const std::string& rest);
  void Grid(bool widths, const std::string& rest);
  void QuickText(const std::string& rest);

  CKWScreen& s_;
  BlockState& b_;
};

// Sets one property of a template zone, for the plain keywords (zone 0) and for the ZONE... ones.
// Zones 0 to 5 are accepted even when they are not in use, except by SIZE. An empty value leaves
// the property as it is.
void PanelBlockReader::ZoneProperty(const std::string& property, int zone, const std::string& value) {
  if (zone < 0 || zone > 5 || value.empty()) return;
  CButZone& z = Zone(zone);
  if (property == "BACK") z.backColour = uint16_t(s_.EvalColour(value));
  else if (property == "BORD") z.borderColour = uint16_t(s_.EvalColour(value));
  else if (property == "FORE") z.foreColour = uint16_t(s_.EvalColour(value));
  else if (property == "DIRN") {
    int d = IntOf(s_, value);
    // Direction 1 is stored as 3; other numbers are stored as written.
    z.direction = uint16_t(d == 1 ? 3 : d);
  } else if (property == "JUSH") z.alignH = uint16_t(IntOf(s_, value));
  else if (property == "JUSV") z.alignV = uint16_t(IntOf(s_, value));
  else if (property == "SIZE") {
    // Unlike the other properties, a font size is taken only for a zone already in use, so ZONES
    // must come before it.
    if (zone >= b_.templ.zoneCount) return;
    size_t used = 0;
    double size = LeadingNumber(value, &used);
    std::string letters = value.substr(used);
    if (size > 0.5) z.fontSize = float(std::min(size, 4096.0));   // no font is drawn larger
    if (!letters.empty())
      z.style = uint16_t((letters.find('B') != std::string::npos ? 1 : 0) |
                         (letters.find('I') != std::string::npos ? 2 : 0));
  }
}

// Loads a picture into zone 0 of the template, from where each cell of the next CELL line copies
// it. When loading fails, the picture set before stays. The file name is kept only after a
// successful load, in the field that belongs to the keyword.
void PanelBlockReader::Picture(const std::string& keyword, const std::string& file) {
  CButZone& z0 = Zone(0);
  LoadedPicture loaded;
  // The background colour as it stands at this line; a BACK line further down does not change the
  // value used here.
  uint32_t back = s_.Colour(z0.backColour);
  if (keyword == "ICONRC") {
    z0.builtInIcon = BuiltInIconNumber(file);
    if (z0.builtInIcon &&
        PictureOverBackground(ResourcePicture(EngineModule(), z0.builtInIcon), back, loaded))
      z0.picture = loaded.picture;
    return;
  }
  if (file.empty() || !LoadZonePicture(file, back, loaded)) return;
  z0.picture = loaded.picture;
  if (keyword == "BITMAP") z0.bitmapFile = file;
  else if (keyword == "ICON") z0.iconFile = file;
  else {
    z0.imageFile = file;
    z0.builtInIcon = 0;
  }
}

// Makes rows x columns cells as copies of the template, then clears the parts of the template that
// belong to one CELL line only. Missing counts are 1; a count of 0 or less makes no cells, but the
// clearing still takes place.
void PanelBlockReader::Cells(const std::string& line) {
  std::string rest = line;
  std::string name = TakeWord(rest), rowsWord = TakeWord(rest), columnsWord = TakeWord(rest);
  int rows = rowsWord.empty() ? 1 : IntOf(s_, rowsWord);
  int columns = columnsWord.empty() ? 1 : IntOf(s_, columnsWord);
  CKWPanelButtonPlus& t = b_.templ;
  CKWPanelPlus& panel = b_.panel;
  // Shape 1 gets a height equal to its width. This changes the template itself, so later CELL
  // lines start from the squared rectangle.
  if (t.zones[0].shape == 1) t.rect.bottom = t.rect.top + (t.rect.right - t.rect.left);
  int number = 0;
  for (size_t i = 0; i < panel.cells.size(); ++i) {
    if (panel.cells[i]->name != name) continue;
    // Numbering goes on where an earlier CELL line of the same name stopped: after KEY 2 3 made
    // cells 0 to 5, a following KEY 1 1 makes cell 6. A new name starts at 0.
    for (size_t j = i; j < panel.cells.size() && panel.cells[j]->name == name; ++j)
      number = panel.cells[j]->cellNumber + 1;
    break;
  }
  // Counted in 64 bits: a file can write any number of rows and columns.
  const int64_t cellCount = int64_t{rows} * columns;
  if (rows > 0 && columns > 0 && cellCount <= kMaxCellsPerLine &&
      int64_t(panel.cells.size()) + cellCount <= kMaxCellsPerPanel) {
    // The steps are added to copies, so the template's rectangle stays at the first cell, and
    // another CELL line without a new POSITION starts there again.
    KWTRect rowStart = t.rect;
    bool first = true;
    for (int r = 0; r < rows; ++r) {
      KWTRect at = rowStart;
      for (int c = 0; c < columns; ++c) {
        auto cell = std::make_unique<CKWPanelButtonPlus>(t);
        cell->rect = cell->definedRect = at;
        cell->unitWidth = at.right - at.left;
        cell->unitHeight = at.bottom - at.top;
        cell->spanRows = rows;
        cell->spanColumns = columns;
        cell->name = name;
        cell->cellNumber = number++;
        panel.AddCell(std::move(cell));
        // Only the first cell carries the tag. It is cleared after the copy was made, so that the
        // remaining copies get an empty one.
        if (first) t.tag.clear();
        first = false;
        at.left += b_.stepX;
        at.right += b_.stepX;
      }
      rowStart.top += b_.stepY;
      rowStart.bottom += b_.stepY;
    }
  } else if (rows > 0 && columns > 0) {
    TouchLog("definition file: panel %s: CELL %s %d %d makes too many cells, left out",
             panel.name.c_str(), name.c_str(), rows, columns);
  }
  if (!name.empty()) s_.overrides.Apply(panel.name + "." + name, panel);
  // Picture, text, extra zones, visibility and press events hold for one CELL line. Colours, font,
  // border, rectangle, parent, touch setting and RAW stay in the template for the following cells
  // until a line changes them.
  CButZone& z0 = t.zones[0];
  z0.picture.reset();
  z0.bitmapFile.clear();
  z0.iconFile.clear();
  z0.imageFile.clear();
  z0.builtInIcon = 0;
  z0.text.clear();
  t.visible = 1;
  t.SetZones(1, false);
  t.pressEvents = 0;
}

// Adds a grid that takes its look and rectangle from the template and zone 0. GRID gives a column
// count and shares the width out evenly; GRIDW gives the widths themselves, and their number
// becomes the column count. At most 40 widths are stored.
void PanelBlockReader::Grid(bool widths, const std::string& line) {
  std::string rest = line;
  auto grid = std::make_unique<CKWPanelGrid>();
  grid->rows = 1;
  grid->columns = 1;
  grid->columnWidths[0] = 100;
  grid->name = TakeWord(rest);
  std::string rowsWord = TakeWord(rest);
  if (!rowsWord.empty()) grid->rows = IntOf(s_, rowsWord);
  if (!widths) {
    std::string columnsWord = TakeWord(rest);
    if (!columnsWord.empty()) grid->columns = IntOf(s_, columnsWord);
    int remaining = 100;
    for (int c = 0; c < grid->columns && c < 40; ++c) {
      // Dividing what is left by the columns still to come spreads the rounding, so that up to 40
      // columns add up to exactly 100: three columns get 33, 33 and 34.
      int w = remaining / (grid->columns - c);
      grid->columnWidths[size_t(c)] = uint16_t(w);
      remaining -= w;
    }
  } else {
    int count = 0;
    for (std::string w = TakeWord(rest); !w.empty() && count < 40; w = TakeWord(rest))
      grid->columnWidths[size_t(count++)] = uint16_t(IntOf(s_, w));
    grid->columns = count;
  }
  const CKWPanelButtonPlus& t = b_.templ;
  const CButZone& z0 = t.zones[0];
  grid->backColourIndex = z0.backColour;
  grid->borderColourIndex = z0.borderColour;
  grid->direction = z0.direction;
  grid->foreColourIndex = z0.foreColour;
  grid->alignH = z0.alignH;
  grid->alignV = z0.alignV;
  grid->fontSize = z0.fontSize;
  grid->style = z0.style;
  grid->fontKey = t.fontKey;
  grid->rect = t.rect;
  grid->enabled = t.staticFlag ? 0 : 1;
  grid->visible = t.visible;
  grid->rawText = t.rawText;
  grid->foreColour = s_.Colour(z0.foreColour);
  grid->backColour = s_.Colour(z0.backColour);
  b_.panel.AddGrid(std::move(grid));
}

// Gives one word each to the cells from the first one called name onward. It goes by position, not
// by name, so surplus words run on into the cells that follow and stop at the last cell. The cells
// must already have been made.
void PanelBlockReader::QuickText(const std::string& line) {
  std::string rest = line;
  std::string name = TakeWord(rest);
  auto& cells = b_.panel.cells;
  size_t i = 0;
  while (i < cells.size() && cells[i]->name != name) ++i;
  for (std::string w = TakeWord(rest); !w.empty() && i < cells.size(); w = TakeWord(rest), ++i) {
    std::string text;
    for (size_t k = 0; k < w.size(); ++k) {
      // A backslash followed by n, two characters in the file, becomes a line break. Any other
      // backslash is kept as it is.
      if (w[k] == '\\' && k + 1 < w.size() && w[k + 1] == 'n') {
        text += "\r\n";
        ++k;
      } else {
        text += w[k];
      }
    }
    cells[i]->zones[0].text = text;
  }
}

// Most keywords only change the template; CELL, GRID, GRIDW and EDIT turn it into something on the
// panel, so settings must stand above the line that uses them. An unknown keyword is passed over.
bool PanelBlockReader::Line(const std::string& keyword, const std::string& line) {
  CKWPanelButtonPlus& t = b_.templ;
  std::string rest = TrimLine(line);
  std::string words = rest;
  if (keyword == "ENDPAN") return false;
  if (keyword == "NOCLIP") b_.panel.noClipping = 1;
  else if (keyword == "BACK" || keyword == "BORD" || keyword == "FORE" || keyword == "DIRN" ||
           keyword == "JUSH" || keyword == "JUSV" || keyword == "SIZE")
    ZoneProperty(keyword, 0, rest);
  else if (keyword.compare(0, 6, "KBBUT_") == 0) {
    static const char* const kKeys[] = {"KBBUT_BACK", "KBBUT_BACKCTRL", "KBBUT_BACKCTRL_ON",
                                        "KBBUT_FORE", "KBBUT_3DWIDTH"};
    // The place of a keyword in kKeys is its index in keyColours, so the order of the list must
    // not change.
    for (size_t i = 0; i < 5; ++i)
      if (keyword == kKeys[i] && !rest.empty()) b_.panel.keyColours[i] = int16_t(s_.EvalColour(rest));
  } else if (keyword == "FONT") {
    if (!rest.empty()) t.fontKey = rest;
  } else if (keyword == "STYLE") {
    std::string w[5];
    for (auto& x : w) x = TakeWord(words);
    auto set = [&](const std::string& word, int32_t& field, bool colour) {
      // A star or a missing word leaves the field alone: STYLE * * 2 changes only the 3-D width.
      if (!word.empty() && word != "*") field = colour ? s_.EvalColour(word) : IntOf(s_, word);
    };
    set(w[0], t.cornerHeight, false);
    set(w[1], t.cornerWidth, false);
    set(w[2], t.threeDWidth, false);
    set(w[3], t.highlightColour, true);
    set(w[4], t.shadowColour, true);
  } else if (keyword == "BORDER") {
    std::string width = TakeWord(words), colour = TakeWord(words);
    if (!width.empty() && width != "*") t.borderWidth = int16_t(IntOf(s_, width));
    if (!colour.empty() && colour != "*") t.borderColour = s_.EvalColour(colour);
  } else if (keyword == "POSITION") {
    if (rest.empty()) return true;
    std::string x = TakeWord(words), y = TakeWord(words), w = TakeWord(words), h = TakeWord(words);
    int left = X(x), top = Y(y);
    // The cell size is also the step, so cells touch unless a PERIOD line follows. With position 0
    // 0 100 50 and PERIOD 110, on a screen 1024 wide, cells 100 wide start at 0, 110 and 220. A
    // later POSITION sets the step back to the cell size.
    b_.stepX = X(w);
    b_.stepY = Y(h);
    t.rect = t.definedRect = KWTRect{left, top, left + b_.stepX, top + b_.stepY};
  } else if (keyword == "UNITS") {
    if (WordIs(rest, "ABSOLUTE")) b_.absolute = true;
    else if (WordIs(rest, "RELATIVE")) b_.absolute = false;
  } else if (keyword == "PERIOD") {
    std::string dx = TakeWord(words), dy = TakeWord(words);
    b_.stepX = X(dx);
    if (!dy.empty()) b_.stepY = Y(dy);
  } else if (keyword == "TOUCH") {
    if (WordIs(rest, "ON")) t.staticFlag = 0;
    else if (WordIs(rest, "OFF")) t.staticFlag = 1;
  } else if (keyword == "SHAPE") {
    if (!rest.empty()) t.zones[0].shape = IntOf(s_, rest);
  } else if (keyword == "BITMAP" || keyword == "IMAGE" || keyword == "ICON" || keyword == "ICONRC") {
    Picture(keyword, rest);
  } else if (keyword == "PARENT") {
    // Falls back to the panel when the name is missing or unknown. Only cells made so far are
    // searched, so a parent must be defined before its children. The first cell of that name is
    // taken, and its index is stored plus one because 0 means the panel.
    t.parentCell = 0;
    if (!rest.empty())
      for (size_t i = 0; i < b_.panel.cells.size(); ++i)
        if (b_.panel.cells[i]->name == rest) {
          t.parentCell = int32_t(i) + 1;
          break;
        }
  } else if (keyword == "PICSTRETCH") {
    if (WordIs(rest, "ON") || rest == "1") t.zones[0].pictureStyle = 1;
    else if (WordIs(rest, "OFF") || rest == "0") t.zones[0].pictureStyle = 0;
  } else if (keyword == "TEXT") {
    t.zones[0].text = rest;
  } else if (keyword == "TAG") {
    t.tag = rest;
  } else if (keyword == "VAR") {
    s_.SetNumericVar(rest);
  } else if (keyword == "SVAR") {
    s_.SetStringVar(rest);
  } else if (keyword == "SHOW") {
    if (WordIs(rest, "ON")) t.visible = 1;
    else if (WordIs(rest, "OFF")) t.visible = 0;
  } else if (keyword == "QUICKTEXT") {
    QuickText(rest);
  } else if (keyword == "MEVENT") {
    t.pressEvents = 1;
  } else if (keyword == "RAW") {
    t.rawText = 1;
  } else if (keyword == "EDIT") {
    auto edit = std::make_unique<CKWEdit>();
    edit->rect = t.rect;
    b_.panel.AddEdit(std::move(edit));
  } else if (keyword == "CELL") {
    Cells(rest);
  } else if (keyword == "GRID" || keyword == "GRIDW") {
    Grid(keyword == "GRIDW", rest);
  } else if (keyword == "ZONES") {
    t.SetZones(IntOf(s_, rest), false);
  } else if (keyword == "ZONE") {
    std::string n = TakeWord(words);
    std::string e[4];
    for (auto& x : e) x = TakeWord(words);
    std::string colour = TakeWord(words);
    // Zone number, edges and colour are read here as plain numbers, not as expressions. A word
    // that is no number gives 0, and zone 0 is refused.
    int zone = std::atoi(n.c_str());
    if (zone < 1 || zone > 5 || e[3].empty()) return true;
    float l = float(std::atof(e[0].c_str())), tp = float(std::atof(e[1].c_str())),
          r = float(std::atof(e[2].c_str())), bt = float(std::atof(e[3].c_str()));
    // Written as the negation of what is allowed, so that a NaN, which atof can return, is refused
    // as well. The old rectangle then stays.
    if (!(0 <= l && l < r && r <= 100 && tp < bt && bt <= 100)) return true;
    t.zones[size_t(zone)].rect = {l, tp, r, bt};
    if (!colour.empty()) t.zones[size_t(zone)].backColour = uint16_t(std::atoi(colour.c_str()));
  } else if (keyword.size() > 4 && keyword.compare(0, 4, "ZONE") == 0) {
    std::string n = TakeWord(words);
    std::string value = TrimLine(words);
    if (!n.empty()) ZoneProperty(keyword.substr(4), std::atoi(n.c_str()), value);
  }
  return true;
}

}  // namespace

bool CKWScreen::NextBodyLine(std::string& line) {
  std::string raw;
  while (NextDefinitionLine(raw)) {
    // Variables are put in before the directive is evaluated, so directives can depend on them.
    // The values are those at the moment of reading, which lets a repeated block come out
    // differently.
    line = TrimLine(SubstituteVars(raw));
    if (!EvalDirective(line)) continue;
    if (line.empty() || line[0] == '*') continue;
    return true;
  }
  return false;
}

// Reads a cells panel up to ENDPAN, or to the end of the file if that is missing, then applies the
// overrides and creates it. With show 0 (PANNTEM) the panel is created without its children and is
// not shown. In single-panel mode a panel of another name is left with its body unread.
void CKWScreen::ReadPanelBlock(const std::string& header, int show) {
  PanelHeader h;
  std::string rest = header;
  std::string name = TakeWord(rest);
  if (singlePanel && name != singlePanelName) return;
  if (!ReadHeader(*this, header, h)) return;
  auto owned = std::make_unique<CKWPanelPlus>();
  CKWPanelPlus& panel = *owned;
  panel.name = h.name;
  panel.rect = h.rect;
  panel.colourIndex = EvalColour(h.colour);
  panel.screen = this;
  if (singlePanel) MoveToSingleCorner(panel.rect);
  CKWPanelButtonPlus templ;
  // Cells do not react to touch until the body says TOUCH ON.
  templ.staticFlag = 1;
  templ.visible = 1;
  templ.panel = &panel;
  BlockState state{panel, templ};
  PanelBlockReader reader(*this, state);
  std::string line;
  while (NextBodyLine(line)) {
    std::string keyword, body;
    SplitKeyword(line, keyword, body);
    if (!reader.Line(keyword, body)) break;
  }
  AddPanel(std::move(owned), 1);
  // CELL lines have already applied the overrides for panel.cell; now come those for the panel and
  // then those for panel.cell:number, for example MAIN.KEY:3. All of this happens before Create,
  // so the panel is created with the changed settings.
  overrides.Apply(panel.name, panel);
  for (auto& cell : panel.cells)
    overrides.Apply(brenlo::text::Format("%s.%s:%d", panel.name.c_str(), cell->name.c_str(),
                                         cell->cellNumber),
                    panel);
  panel.Create();
  if (show) {
    panel.CreateChildren();
    panel.Show(0);
  }
}

void CKWScreen::ReadItemsBlock(const std::string& header) {
  std::string rest = header;
  auto owned = std::make_unique<CKWPanelItems>();
  CKWPanelItems& panel = *owned;
  panel.name = TakeWord(rest);
  std::string left = TakeWord(rest), top = TakeWord(rest), right = TakeWord(rest),
              bottom = TakeWord(rest), colour = TakeWord(rest);
  panel.rect = KWTRect{EvalCoord(left, screenWidth), EvalCoord(top, screenHeight),
                       EvalCoord(right, screenWidth), EvalCoord(bottom, screenHeight)};
  panel.colourIndex = EvalColour(colour);
  panel.screen = this;
  std::string line;
  while (NextBodyLine(line)) {
    std::string keyword, body;
    SplitKeyword(line, keyword, body);
    if (keyword == "ENDPAN") break;
    if (keyword == "SCROLL") panel.scroll = WholeNumber(EvalExpr(body));
  }
  AddPanel(std::move(owned), 1);
  panel.Create();
  panel.CreateChildren();
  panel.Show(0);
}

// Uses only the header; the body is read up to ENDPAN without being evaluated further, which
// leaves the read position behind the block.
void CKWScreen::ReadFloorBlock(const std::string& header) {
  PanelHeader h;
  std::string rest = header;
  std::string name = TakeWord(rest);
  if (singlePanel && name != singlePanelName) return;
  if (!ReadHeader(*this, header, h)) return;
  auto owned = std::make_unique<CKWFloor>();
  CKWFloor& panel = *owned;
  panel.name = h.name;
  panel.rect = h.rect;
  panel.colourIndex = WholeNumber(EvalExpr(h.colour));
  panel.screen = this;
  if (singlePanel) MoveToSingleCorner(panel.rect);
  std::string line;
  while (NextBodyLine(line)) {
    std::string keyword, body;
    SplitKeyword(line, keyword, body);
    if (keyword == "ENDPAN") break;
  }
  AddPanel(std::move(owned), 1);
  panel.Create();
  panel.CreateChildren();
  panel.Show(0);
}

void CKWScreen::RepeatPanelBlock(const std::string& rest) {
  // The block readers read from the same position in the definition, so it is saved here and put
  // back at the end; otherwise reading would not go on after the REPEAT line.
  const size_t resume = definitionPos_;
  std::string header = rest;
  TakeWord(header);
  std::string source = TakeWord(header);
  // The search starts at the top of the definition, so the source block may stand before or after
  // the REPEAT line.
  definitionPos_ = 0;
  std::string raw;
  while (NextDefinitionLine(raw)) {
    std::string words = SubstituteVars(raw);
    std::string first = TakeWord(words), second = TakeWord(words);
    if (second != source || source.empty()) continue;
    // The position already stands behind the source's header line, so the reader takes the
    // source's body together with the new header. VAR and SVAR lines in that body run again.
    if (first == "PANN" || first == "PANNTEM") ReadPanelBlock(header, first == "PANN" ? 1 : 0);
    else if (first == "ITMS") ReadItemsBlock(header);
    else continue;
    // The new header serves once: a second PANN or PANNTEM block of the same source name gets an
    // empty header, fails the six-word test and makes no panel.
    header.clear();
  }
  definitionPos_ = resume;
}
