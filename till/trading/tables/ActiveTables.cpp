// The active-tables panel ("PACTTAB"): a page of tables in the colours of their state, refreshed from
// the registry while it waits; a touched table is opened.
#include "till/trading/tables/ActiveTables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Settings.h"
#include "till/payments/Messages.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/TableKeys.h"
#include "till/trading/sale/ItemDisplay.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

namespace {

constexpr char kPanel[] = "PACTTAB";
// A registry read has room for 100 entries; a range without a usable upper end stops at table 999.
constexpr int kBatchBytes = 100 * yqtrx_def::kSize, kHighestTable = 999;

// The colour numbers of free, open and flagged tables: "TABLECOLS" gives up to three, each less one.
void StateColours(int colours[3]) {
  colours[0] = 14;
  colours[1] = 22;
  colours[2] = 3;
  std::string text;
  if (!IniGetString(nullptr, "TABLECOLS", text)) return;
  int read[3] = {0, 0, 0};
  // Only the numbers read replace defaults: "15 23" gives colours 14 and 22 and leaves flagged
  // tables at 3. An empty text makes sscanf return a negative count, so the loop does not run.
  const int n = std::sscanf(text.c_str(), "%d %d %d", &read[0], &read[1], &read[2]);
  for (int i = 0; i < n && i < 3; ++i) colours[i] = read[i] - 1;
}

// The entries' states from the registry: a split of the table that is not closed makes it open, its
// flag bit 1 flagged, its server the number in brackets. False on a registry error.
bool RefreshStates(std::vector<ActiveTableEntry>& entries) {
  if (entries.empty()) return true;
  // The drawn number is left alone here, since the panel compares it with the new bracket to see
  // what must be redrawn.
  for (ActiveTableEntry& e : entries) {
    e.state = 0;
    e.bracket = 0;
  }
  const int last = entries.back().table;
  int from = entries.front().table;
  for (;;) {
    bool more = false;
    const std::vector<yqtrx_def> batch = Registry().ListFrom(from, kBatchBytes, more);
    if (Registry().GetLastError() != 0) return false;
    for (const yqtrx_def& r : batch) {
      if (r.Closed() || r.TblNo == 0) continue;
      // The binary search needs the entries in ascending table order. Registry tables that are not
      // on the panel are passed over.
      auto it = std::lower_bound(entries.begin(), entries.end(), r.TblNo,
                                 [](const ActiveTableEntry& e, int table) { return e.table < table; });
      if (it == entries.end() || it->table != r.TblNo) continue;
      // The highest state of the splits wins: splits with states 2 and 1 leave the table at 2 in
      // either order. The bracket instead takes the server of the last open split listed.
      const int state = (r.StateFlags & 2) ? 2 : 1;
      if (state > it->state) it->state = state;
      it->bracket = r.SrvNo;
    }
    if (!more || batch.empty() || batch.back().TblNo >= last) return true;
    // The next batch starts again at the last table, whose splits may go on there.
    if (batch.back().TblNo == from) return true;
    from = batch.back().TblNo;
  }
}

std::string TableRowName(int table) {
  CTable row;
  if (!row.Equ(table)) return "";
  return std::string(row.m_Rec.Name, strnlen(row.m_Rec.Name, sizeof row.m_Rec.Name));
}

}  // namespace

int ActiveTablesPanel(std::vector<ActiveTableEntry>& entries) {
  ScreenTouch& touch = TouchApi();
  const int cells = touch.KWTGetCells(kPanel);
  // With at least 7 cells the back button is cell 1 or higher and every page has room for five
  // tables or more.
  if (cells < 7 || entries.empty()) return 0;
  // With 20 cells, back is cell 14, forward is cell 19 and a page holds 18 tables; 45 entries then
  // need 44 / 18 + 1 = 3 pages.
  const int back = cells - 6, forward = cells - 1, perPage = cells - 2;
  const int count = static_cast<int>(entries.size());
  const int pages = (count - 1) / perPage + 1;
  const int highest = entries.back().table;
  int colours[3];
  StateColours(colours);
  int seconds = 5;
  IniGetInt("KWNET", "TABLETMR", &seconds);
  if (seconds < 1) seconds = 5;
  // The entry a table cell shows on a page; -1 for the two buttons.
  auto entryOf = [&](int page, int cell) {
    // Cells after the back button move down by one so that no entry is lost behind it: with 20
    // cells, cell 15 on page 1 (the second page) shows entry 18 + 15 - 1 = 32.
    if (cell == back || cell == forward) return -1;
    return page * perPage + cell - (cell > back ? 1 : 0);
  };
  // Remembers the colour last sent to each cell, so that a refresh touches only cells whose colour
  // has changed.
  std::vector<int> shownColour(static_cast<size_t>(cells), -1);
  int page = 0, drawnPage = -1;
  CKWTouch& input = KWTouch();
  int result = 0;
  // Each pass reads the registry, redraws the differences and waits for one event. Paging,
  // timeouts and refused touches all come back here, so a page is never drawn from old states.
  for (;;) {
    if (!RefreshStates(entries)) {
      MessageBoxTag("ATD1", Registry().GetLastError());
      break;
    }
    ShowStatusPrompt("Select Table or Exit", 15);
    const bool newPage = page != drawnPage;
    if (newPage) {
      // Every cell is reset first, because a short last page would otherwise keep the tables of
      // the page before it.
      for (int c = 0; c < cells; ++c) {
        touch.KWTCellBackColor(kPanel, c, colours[0]);
        shownColour[static_cast<size_t>(c)] = colours[0];
        if (c != back && c != forward) CellPrintf(kPanel, c, "%s", "");
      }
      CellPrintf(kPanel, back, "%s", "<");
      CellPrintf(kPanel, forward, "%s", ">");
      touch.KWTCellEnable(kPanel, back, page > 0 ? 1 : 0);
      touch.KWTCellEnable(kPanel, forward, page + 1 < pages ? 1 : 0);
      drawnPage = page;
    }
    for (int c = 0; c < cells; ++c) {
      const int i = entryOf(page, c);
      if (i < 0 || i >= count) continue;
      ActiveTableEntry& e = entries[static_cast<size_t>(i)];
      const int colour = colours[std::clamp(e.state, 0, 2)];
      if (colour != shownColour[static_cast<size_t>(c)]) {
        touch.KWTCellBackColor(kPanel, c, colour);
        shownColour[static_cast<size_t>(c)] = colour;
      }
      // A new page writes all its cells whatever was drawn before, as the remembered number says
      // nothing about which page is on the screen.
      if (newPage || e.bracket != e.drawn) {
        const std::string bracket = e.bracket ? brenlo::text::Format("(%d)", e.bracket) : std::string();
        CellPrintf(kPanel, c, "%d|%s|%s", e.table, bracket.c_str(), TableRowName(e.table).c_str());
        e.drawn = e.bracket;
      }
    }
    ShowPanel(kPanel);
    // The wait ends after this many milliseconds even without a touch, which is what makes the
    // panel refresh itself. It is set back to 0 at once, so that it does not stay in force while a
    // table is opened.
    TickSetWait(seconds * 1000);
    const InputEvent ev = WaitInputEvent();
    TickSetWait(0);
    if (EventClass(ev.code) == kClassTimeout) continue;
    if (ev.code == kCodeCancel || (input.closing && ev.code == 0)) break;
    if (input.source != kSrcCell) continue;
    if (input.GetTouchedPanel() != kPanel) {
      GlobalMsgBox().MessageOk("${N} Active Tables", "%s", "Operation not allowed");
      continue;
    }
    const int cell = input.TouchedCellNo();
    if (cell == back) {
      if (page > 0) --page;
      continue;
    }
    if (cell == forward) {
      if (page + 1 < pages) ++page;
      continue;
    }
    const int i = entryOf(page, cell);
    // Unused cells of the last page give an index at or beyond the count and are ignored.
    if (i < 0 || i >= count || entries[static_cast<size_t>(i)].table > highest) continue;
    result = TableOpenByNumber(entries[static_cast<size_t>(i)].table);
    // A result of 0 keeps the panel up, and the next pass shows the current states.
    if (result != 0) break;
  }
  ShowStatusPrompt("", 15);
  RemovePanel(kPanel);
  return result;
}

int ActiveTablesRange(int low, int high) {
  std::vector<ActiveTableEntry> entries;
  {
    CTable rows;
    const std::string sql = "SELECT * FROM Tables WHERE TblNo>=" + std::to_string(low) + " AND TblNo<=" +
                            std::to_string(high) + " ORDER BY TblNo";
    // The drawn number starts at -1, which differs from the 0 of a table without a bracket.
    if (rows.OpenGet(sql.c_str()))
      for (; !rows.EndOfFile(); rows.MoveNext()) entries.push_back(ActiveTableEntry{rows.m_Rec.TblNo, 0, 0, -1});
  }
  // A range without configured tables, or a failed query, leaves the list empty and the panel
  // returns 0 without being shown.
  const int result = ActiveTablesPanel(entries);
  if (result != 0) TradingItemDisplay().RefreshAll();
  return result;
}

bool ActiveTablesEntryRange(const std::string& text, int* low, int* high) {
  *low = 0;
  *high = kHighestTable;
  const size_t point = text.find('.');
  if (point == std::string::npos) return false;
  const std::string before = text.substr(0, point), after = text.substr(point + 1);
  *low = before.empty() ? 0 : std::atoi(before.c_str());
  const int h = std::atoi(after.c_str());
  *high = h >= 1 && h <= kHighestTable ? h : kHighestTable;
  // "5.20" gives 5 to 20, ".30" gives 0 to 30 and "12." gives 12 to 999. In "50.10" the low end is
  // above the high one, so it becomes 0 and the range is 0 to 10.
  if (*low < 0 || *low > *high) *low = 0;
  return true;
}

int ActiveTablesCommand() {
  CNumPad& pad = NumPad();
  int low = 0, high = kHighestTable;
  // The result can be ignored, since both ends are set even without a point. The pad is cleared
  // only after its text has been read.
  ActiveTablesEntryRange(pad.text, &low, &high);
  pad.Clear();
  return ActiveTablesRange(low, high);
}
