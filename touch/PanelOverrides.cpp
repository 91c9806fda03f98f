#include "touch/PanelOverrides.h"

#include <cstdlib>
#include <vector>

#include "platform/text/Text.h"
#include "touch/Panel.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// A whole number with an optional sign from the leading characters; 0 without digits.
int LeadingInt(const std::string& value) { return int(std::strtol(value.c_str(), nullptr, 10)); }

struct OverrideItems {
  int background = -1;
  int insetX = 0, insetY = 0;
  int left = 0, top = 0;
  std::string leftCell, topCell;
  bool resize = false;
};

OverrideItems ReadItems(const std::string& text) {
  OverrideItems items;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::string item = text.substr(i, end - i);
    i = end;
    size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::string name = item.substr(0, eq), value = item.substr(eq + 1);
    if (name == "BG") items.background = LeadingInt(value);
    else if (name == "ISX") { items.insetX = LeadingInt(value); items.resize = true; }
    else if (name == "ISY") { items.insetY = LeadingInt(value); items.resize = true; }
    else if (name == "LEFT") items.left = LeadingInt(value);
    else if (name == "TOP") items.top = LeadingInt(value);
    else if (name == "LBUT") items.leftCell = value;
    else if (name == "TBUT") items.topCell = value;
  }
  return items;
}

// The first cell of the group: index of the first cell with that name, or -1.
int FirstOfGroup(const CKWPanelPlus& panel, const std::string& cellName) {
  for (size_t i = 0; i < panel.cells.size(); ++i)
    if (panel.cells[i]->name == cellName) return int(i);
  return -1;
}

// New inset and position of a group of cells (a cell key with ISX or ISY).
void ResizeGroup(CKWPanelPlus& panel, const std::string& cellName, OverrideItems items) {
  int first = -1;
  for (size_t i = 0; i < panel.cells.size(); ++i) {
    const CKWPanelButtonPlus& cell = *panel.cells[i];
    if (!items.leftCell.empty() && cell.name == items.leftCell) items.left += cell.rect.right;
    if (!items.topCell.empty() && cell.name == items.topCell) items.top += cell.rect.bottom;
    if (cell.name == cellName) {
      first = int(i);
      break;
    }
  }
  if (first < 0) return;
  const CKWPanelButtonPlus& lead = *panel.cells[size_t(first)];
  int gapX = (lead.definedRect.right - lead.definedRect.left) - (lead.rect.right - lead.rect.left);
  int gapY = (lead.definedRect.bottom - lead.definedRect.top) - (lead.rect.bottom - lead.rect.top);
  int wantX = lead.spanColumns > 1 ? items.insetX : gapX;
  int wantY = lead.spanRows > 1 ? items.insetY : gapY;
  if (wantX == gapX && wantY == gapY) return;
  int growX = gapX - wantX, growY = gapY - wantY;
  int halfX = growX / 2, halfY = growY / 2;
  int shiftX = 0, shiftY = 0;
  for (size_t i = size_t(first); i < panel.cells.size() && panel.cells[i]->name == cellName; ++i) {
    CKWPanelButtonPlus& cell = *panel.cells[i];
    KWTRect r = cell.rect;
    if (shiftX == 0 && r.left < items.left + halfX) shiftX = items.left + halfX - r.left;
    if (shiftY == 0 && r.top < items.top + halfY) shiftY = items.top + halfY - r.top;
    r.left += shiftX;
    r.right += shiftX;
    r.top += shiftY;
    r.bottom += shiftY;
    r.left -= halfX;
    r.right += growX - halfX;
    r.top -= halfY;
    r.bottom += growY - halfY;
    cell.rect = cell.definedRect = r;
  }
}

}  // namespace

bool CPanelOverrides::Load(const std::string& path) {
  std::vector<std::string> lines;
  if (path.empty() || !brenlo::text::ReadLines(path, lines)) return false;
  map_.clear();
  for (const std::string& line : lines) {
    if (line.size() < 2 || line[0] == '#') continue;
    size_t cut = line.find_first_of(" \t\n");
    if (cut == std::string::npos) continue;
    std::string key = line.substr(0, cut);
    size_t start = line.find_first_not_of(" \t\n", cut);
    std::string text = start == std::string::npos ? std::string() : line.substr(start);
    auto it = map_.find(key);
    if (it != map_.end()) it->second += " " + text;
    else map_.emplace(std::move(key), std::move(text));
  }
  return true;
}

const std::string* CPanelOverrides::Find(const std::string& key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

int CPanelOverrides::Apply(const std::string& key, CKWPanelEx& panel) const {
  const std::string* text = Find(key);
  if (!text) return 0;
  std::string namePart = key;
  int number = -1;
  size_t colon = key.find(':');
  if (colon != std::string::npos) {
    namePart = key.substr(0, colon);
    number = int(std::strtol(key.c_str() + colon + 1, nullptr, 10));
  }
  size_t dot = namePart.find('.');
  std::string cellName = dot == std::string::npos ? std::string() : namePart.substr(dot + 1);
  OverrideItems items = ReadItems(*text);
  if (cellName.empty()) {
    if (items.background != -1) panel.colourIndex = items.background;
    return 1;
  }
  auto* cells = dynamic_cast<CKWPanelPlus*>(&panel);
  if (!cells) return 1;
  if (items.resize) ResizeGroup(*cells, cellName, items);
  if (items.background != -1) {
    int first = FirstOfGroup(*cells, cellName);
    for (size_t i = size_t(first < 0 ? cells->cells.size() : size_t(first));
         i < cells->cells.size() && cells->cells[i]->name == cellName; ++i) {
      CKWPanelButtonPlus& cell = *cells->cells[i];
      if (number == -1 || number == cell.cellNumber)
        cell.zones[0].backColour = uint16_t(items.background);
    }
  }
  return 1;
}
