/*
 * Builds printer references that carry a till number, either from a choice on a touch panel or
 * from a text setting. Load is the entry for a transaction: it keeps an existing choice, then uses
 * a preset till, and only then opens the panel. The panel's rows come from a till list that is
 * read once and shared under a lock until PrinterChooseReset drops it. PrinterFromSetting works
 * without the panel and shares only the reference format.
 */
#include "till/printing/PrinterChoose.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {

constexpr const char* kPanel = "PRINTERCHOOSE";
constexpr const char* kGrid = "PRINTERCHOOSE.LIST";
constexpr int kMaxTills = 10;
// Colours of the engine's table: enabled text and back, disabled, empty row, chosen row.
constexpr int kTextOn = 2, kBackOn = 5, kOff = 14, kEmpty = 27, kChosen = 48;

// Guards the three variables below, which are filled and reset together.
std::mutex g_listLock;
bool g_listRead = false;
std::vector<int> g_tills;
int g_columns = 0;

std::vector<int> TillList() {
  std::lock_guard<std::mutex> hold(g_listLock);
  if (!g_listRead) {
    // Set before reading, so an empty list also counts as read and the setting is not looked up
    // again until a reset.
    g_listRead = true;
    ScreenTouch& t = TouchApi();
    const int rows = t.KWTGridGetRows(kGrid);
    g_columns = t.KWTGridGetCols(kGrid);
    std::string setting;
    IniGetString(nullptr, "PRINTERCHOOSE", setting);
    g_tills = PrinterChooseTills(setting, rows);
  }
  return g_tills;
}

// The mask keeps the till to two hex digits, so the name starts at the third character: till 255
// and "BAR" give "FFBAR".
std::string Reference(int till, const std::string& printerName) { return Format("%02X%s", till & 0xFF, printerName.c_str()); }

}  // namespace

std::vector<int> PrinterChooseTills(const std::string& setting, int rows) {
  std::vector<int> tills;
  // With no grid rows the limit is 0 and the list stays empty, which means the panel is never
  // offered.
  const int most = std::min(kMaxTills, std::max(0, rows));
  size_t at = 0;
  while (at < setting.size() && static_cast<int>(tills.size()) < most) {
    const size_t start = setting.find_first_not_of(" \t,", at);
    if (start == std::string::npos) break;
    const size_t end = setting.find_first_of(" \t,", start);
    const std::string token = setting.substr(start, end == std::string::npos ? std::string::npos : end - start);
    at = end == std::string::npos ? setting.size() : end;
    char* rest = nullptr;
    const long till = std::strtol(token.c_str(), &rest, 10);
    // The whole token must be a number: "12a" leaves "a" in rest and is refused. A refused token
    // takes no place in the limit, so "300,5" with one row still gives till 5.
    if (*rest != '\0' || till < 1 || till > 255) {
      LogPrintf("PRINTERCHOOSE: till \"%s\" refused (1 to 255)", token.c_str());
      continue;
    }
    tills.push_back(static_cast<int>(till));
  }
  return tills;
}

void PrinterChooseReset() {
  std::lock_guard<std::mutex> hold(g_listLock);
  g_listRead = false;
  g_tills.clear();
  g_columns = 0;
}

void CPrinterChoose::Clear(Block& block) {
  block.printer.clear();
  block.asked = false;
}

CPrinterChoose CPrinterChoose::Load(Block& block, const std::string& printerName) {
  CPrinterChoose chooser;
  // An existing choice returns a chooser with till 0 and no block, and leaves a preset till
  // unused.
  if (!block.printer.empty()) return chooser;
  if (block.presetTill) {
    block.printer = Reference(block.presetTill, printerName);
    chooser.till = block.presetTill;
    // Zeroed so that the preset serves one choice only; after Clear the next Load can reach the
    // panel.
    block.presetTill = 0;
    return chooser;
  }
  TillList();
  if (block.asked) return chooser;
  chooser.block = &block;
  if (PrinterTillChoose(chooser.till)) {
    block.printer = Reference(chooser.till, printerName);
    LogPrintf("PRINTERCHOOSE: till %d chosen, printer %s", chooser.till, block.printer.c_str());
  }
  // Set whatever the panel returned, so an operator who took the default is not asked again for
  // this block. Clear lifts it.
  block.asked = true;
  return chooser;
}

bool PrinterTillChoose(int& till) {
  const std::vector<int> tills = TillList();
  if (tills.empty()) return false;
  ScreenTouch& t = TouchApi();
  int columns = 0;
  {
    // Taken only after TillList has returned, because that function locks the same mutex and
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> hold(g_listLock);
    // Each row uses two cells, number and name, so fewer than two columns would make rows overlap;
    // the minimum also keeps the division in the touch loop away from zero.
    columns = std::max(2, g_columns);
  }
  const int rows = t.KWTGridGetRows(kGrid);
  CellPrintf("PRINTERCHOOSE.TITLE", 0, "%s", "Select print till and Press OK");
  CellPrintf("PRINTERCHOOSE.BUTS", 0, "%s", "Use default");
  for (int i = 0; i < rows; ++i) {
    const int first = i * columns;
    if (i >= static_cast<int>(tills.size())) {
      CellPrintf(kGrid, first, "%s", "");
      CellPrintf(kGrid, first + 1, "%s", "");
      for (int c : {first, first + 1}) {
        t.KWTCellEnable(kGrid, c, 0);
        t.KWTCellBackColor(kGrid, c, kEmpty);
      }
      continue;
    }
    CCfgTill cfg;
    const bool found = cfg.Equ(tills[static_cast<size_t>(i)]) != 0;
    int proxy = 0;
    if (found) cfg.GetField("ProxyTill", proxy);
    // strnlen stops at the field's size, so a name that fills it without a terminator is still
    // read within bounds.
    const std::string name = found ? brenlo::text::TrimRight(std::string(cfg.m_Rec.Name, strnlen(cfg.m_Rec.Name, sizeof cfg.m_Rec.Name)))
                                   : "unknown till";
    CellPrintf(kGrid, first, " %d", tills[static_cast<size_t>(i)]);
    CellPrintf(kGrid, first + 1, " %s", name.c_str());
    // A till without a record or with ProxyTill set stays listed but is disabled, so row numbers
    // keep matching the indexes of tills.
    const bool usable = found && !proxy;
    for (int c : {first, first + 1}) {
      t.KWTCellEnable(kGrid, c, usable ? 1 : 0);
      t.KWTSetCellColor(kGrid, c, usable ? kTextOn : kOff, usable ? kBackOn : kOff, 0);
    }
  }
  // Stays disabled until a row has been chosen.
  t.KWTCellEnable("PRINTERCHOOSE.BUT", 1, 0);
  ShowPanel(kPanel);
  int chosen = -1;
  bool result = false;
  CKWTouch& input = KWTouch();
  while (!input.closing) {
    const InputEvent e = WaitInputEvent();
    if (input.closing) break;
    if (e.code != 0 || input.source != kSrcCell || input.GetTouchedPanel() != kPanel) continue;
    const std::string part = input.GetTouchedCell();
    if (part == "LIST") {
      // Either cell of a row selects it: with 3 columns, cells 6 and 7 both give row 2. Rows
      // beyond the list are ignored.
      const int row = input.TouchedCellNo() / columns;
      if (row >= static_cast<int>(tills.size())) continue;
      // Gives the previously chosen row its normal colours back, so only one row is highlighted.
      if (chosen >= 0)
        for (int c : {chosen * columns, chosen * columns + 1}) t.KWTSetCellColor(kGrid, c, kTextOn, kBackOn, 0);
      chosen = row;
      for (int c : {chosen * columns, chosen * columns + 1}) t.KWTCellBackColor(kGrid, c, kChosen);
      t.KWTCellEnable("PRINTERCHOOSE.BUT", 1, 1);
    } else if (part == "BUTS" && input.TouchedCellNo() == 0) {
      break;
    } else if ((part == "BUTS" || part == "BUT") && chosen >= 0) {
      till = tills[static_cast<size_t>(chosen)];
      result = true;
      break;
    }
  }
  // Reached from every exit of the loop, including input closing, so the panel does not stay up.
  RemovePanel(kPanel);
  return result;
}

int PrinterFromSetting(std::string& reference, const char* setting) {
  std::string text;
  if (IniGetString(nullptr, setting, text) != 0) return 0;
  text = std::string(brenlo::text::TrimBlanks(text).substr(0, 80));
  if (text.empty()) return 0;
  // Stays 0 when the text has no comma, so "BAR" becomes "00BAR".
  int till = 0;
  std::string name = text;
  if (const size_t comma = text.find(','); comma != std::string::npos) {
    char* rest = nullptr;
    const std::string number = std::string(brenlo::text::TrimBlanks(text.substr(0, comma)));
    long n = std::strtol(number.c_str(), &rest, 10);
    // Mapped before the range check, which would otherwise refuse 999: "999,BAR" gives "FFBAR".
    if (n == 999) n = 255;
    if (number.empty() || *rest != '\0' || n < 1 || n > 255) {
      LogPrintf("%s: till \"%s\" refused (1 to 255); the default printer is used", setting, number.c_str());
      return 0;
    }
    till = static_cast<int>(n);
    name = std::string(brenlo::text::TrimBlanks(text.substr(comma + 1)));
  }
  if (name.empty() || name.size() > 8) {
    LogPrintf("%s: printer name \"%s\" refused (1 to 8 characters); the default printer is used", setting, name.c_str());
    return 0;
  }
  // Written only after all checks have passed, so each return of 0 leaves the caller's reference
  // as it was.
  reference = Reference(till, name);
  return 1;
}
