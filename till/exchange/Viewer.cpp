#include "till/exchange/Viewer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "till/base/NetSettings.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"

bool g_ViewerPrintChosen = false;

namespace {

constexpr int kRows = 25, kWidth = 60;

// Printer attribute lines of the print job format neither count nor show.
bool AttributeLine(const std::string& line) { return line.size() >= 2 && line[0] == '\x1b' && line[1] == '!'; }

// The file's display lines: lines end at a carriage return (a line feed after it is taken too; a line
// feed alone is an ordinary byte and shows as nothing).
std::vector<std::string> DisplayLines(FILE* in) {
  std::vector<std::string> lines;
  std::string line;
  bool any = false;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    any = true;
    if (c == '\r') {
      const int next = std::fgetc(in);
      if (next != '\n' && next != EOF) std::ungetc(next, in);
      if (!AttributeLine(line)) lines.push_back(line);
      line.clear();
      any = false;
      continue;
    }
    if (c != '\n') line += static_cast<char>(c);
  }
  if (any && !AttributeLine(line)) lines.push_back(line);
  return lines;
}

// Tabs to the next multiple of 4 columns, at most 60 characters shown.
std::string Shown(const std::string& line) {
  std::string out;
  for (char c : PrinterLineForScreen(line)) {
    if (c == '\t') {
      do out += ' ';
      while (out.size() % 4 != 0);
    } else {
      out += c;
    }
  }
  if (out.size() > kWidth) out.resize(kWidth);
  return out;
}

}  // namespace

void CYQViewer::SetExtra(const char* label) {
  const std::string extra = panelName + ".EXTRA";
  TouchApi().KWTSetCellVisible(extra.c_str(), 0, label ? 1 : 0);
  CellPrintf(extra.c_str(), 0, "%s", label ? label : "");
}

int CYQViewer::View(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return 1;
  const std::vector<std::string> lines = DisplayLines(in);
  std::fclose(in);
  const int total = static_cast<int>(lines.size());
  CellPrintf((panelName + ".TITLE").c_str(), 0, "%s", ExpandTitle("${N} Viewer").c_str());
  ShowPanel(panelName);
  int first = 0;   // index of the first line shown
  int result = 0;
  for (bool done = false; !done;) {
    CellPrintf((panelName + ".PAGENO").c_str(), 0, "%d\n/\n%d", first + 1, total);
    for (int row = 0; row < kRows; ++row) {
      const int at = first + row;
      // One cell per row: the touch engine's cells have six zones, not 25.
      CellPrintf((panelName + ".LINE").c_str(), row, "%s", at < total ? Shown(lines[static_cast<size_t>(at)]).c_str() : "");
    }
    CKWTouch& touch = KWTouch();
    InputEvent e = GetInputEvent();
    if (touch.closing) {
      lastAction = 0;
      break;
    }
    if (touch.source != kSrcCell || touch.GetTouchedPanel() != panelName) continue;
    const std::string cell = touch.GetTouchedCell();
    if (cell == "PRINT") {
      lastAction = 2, result = 1, done = true;
    } else if (cell == "CANCEL") {
      lastAction = 0, done = true;
    } else if (cell == "EXTRA") {
      lastAction = 1, done = true;
    } else if (cell == "LINE") {
      done = true;
    } else if (cell == "LINEUP") {
      if (first > 0) --first;
    } else if (cell == "LINEDN") {
      if (total - first >= 2) ++first;
    } else if (cell == "PAGEUP") {
      first = first > kRows ? first - kRows : 0;
    } else if (cell == "PAGEDN") {
      if (first + kRows - 1 < total) first += kRows;
    }
    (void)e;
  }
  RemovePanel(panelName);
  return result;
}

int CYQViewer::ViewOrPrint(const std::string& path) {
  g_ViewerPrintChosen = true;
  const int answer =
      GlobalMsgBox().AskChoice("${N} Viewer", "SCREEN", nullptr, "PRINTER", "Select destination or cancel");
  if (answer == 2) return 1;
  if (View(path) == 1) return 1;
  g_ViewerPrintChosen = false;
  return 0;
}

CYQViewer& TheViewer() {
  static CYQViewer viewer;
  return viewer;
}

int ViewerView(const std::string& path) { return TheViewer().View(path); }
int ViewerViewOrPrint(const std::string& path) { return TheViewer().ViewOrPrint(path); }
