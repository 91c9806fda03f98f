#include "till/trading/CustomerPick.h"

#include <algorithm>
#include <cstring>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/CustomerTables.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/trading/CustomerNameEntry.h"

using brenlo::text::Format;

namespace {

constexpr int kSearchMax = 40;

const char* StateText(uint32_t state) {
  switch (state) {
    case 0: return "OPEN";
    case 1: return "BILL";
    case 2: case 3: return "PAID";
    default: return "?";
  }
}

bool Paid(const CustomerPickRow& r) { return r.state == 2 || r.state == 3; }

std::string ServerName(uint32_t server) {
  if (server == 0) return "Any server";
  CServer record;
  if (!record.Equ(static_cast<int>(server))) return "";
  return std::string(record.m_Rec.Name, strnlen(record.m_Rec.Name, sizeof record.m_Rec.Name));
}

// The screen that runs, for the search's callback.
struct PickScreen {
  const char* panel = nullptr;
  const std::vector<CustomerPickRow>* rows = nullptr;
  std::vector<std::string> lines;
  int top = 0;
};
PickScreen* g_Screen = nullptr;

std::string Address(const char* panel, const char* group) { return std::string(panel) + "." + group; }

void Draw(PickScreen& s) {
  ScreenTouch& t = TouchApi();
  const std::string row = Address(s.panel, "ROW");
  const int count = static_cast<int>(s.lines.size());
  for (int i = 0; i < kCustomerPickRows; ++i) {
    const int at = s.top + i;
    t.KWTCellWrt(row.c_str(), i, 0, at < count ? s.lines[static_cast<size_t>(at)].c_str() : "", 0, 0, 0);
  }
  t.KWTCellEnable(Address(s.panel, "PGUP").c_str(), 0, s.top > 0 ? 1 : 0);
  t.KWTCellEnable(Address(s.panel, "PGDN").c_str(), 0, s.top + kCustomerPickRows < count ? 1 : 0);
}

// The search's entry: the page follows the typed text.
int SearchFollow(int type, const char* text) {
  if (!g_Screen || type < 2 || !text) return 0;
  const int found = CustomerPickFind(*g_Screen->rows, text);
  if (found != g_Screen->top) {
    g_Screen->top = found;
    Draw(*g_Screen);
  }
  return 0;
}

}  // namespace

const char* CustomerPickHead() { return " Customer Name          Table   Server                 Status"; }

std::string CustomerPickLine(const CustomerPickRow& r, const std::string& serverName) {
  const std::string split = r.split ? Format(".%-2d", r.split) : std::string("   ");
  return Format(" %-21s %3d%s %3d:%-20s %s", r.name.c_str(), r.table, split.c_str(), static_cast<int>(r.server),
                serverName.c_str(), StateText(r.state));
}

int CustomerPickFind(const std::vector<CustomerPickRow>& rows, const std::string& typed) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (brenlo::text::CompareNoCase(rows[i].name, typed) >= 0) return static_cast<int>(i);
  return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
}

int CustomerPickRun(const char* panel, const std::vector<CustomerPickRow>& rows) {
  PickScreen s;
  s.panel = panel;
  s.rows = &rows;
  for (const CustomerPickRow& r : rows) s.lines.push_back(CustomerPickLine(r, ServerName(r.server)));
  TouchApi().KWTCellWrt(Address(panel, "HEAD").c_str(), 0, 0, CustomerPickHead(), 0, 0, 0);
  Draw(s);
  ShowPanel(panel);
  ShowStatusPrompt("Select table, SEARCH or CANCEL", 15);
  CKWTouch& input = KWTouch();
  const int count = static_cast<int>(rows.size());
  int chosen = -1;
  for (bool done = false; !done;) {
    const InputEvent e = WaitInputEvent();
    if (e.code == kCodeCancel || (input.closing && e.code == 0)) break;
    if (input.source != kSrcCell || input.GetTouchedPanel() != panel) continue;
    const std::string group = input.GetTouchedCell();
    const int cell = input.TouchedCellNo();
    if (group == "ROW" && cell >= 0 && cell < kCustomerPickRows && s.top + cell < count) {
      const int at = s.top + cell;
      if (Paid(rows[static_cast<size_t>(at)])) {
        GlobalMsgBox().MessageOk(kCustomerNamesTitle, "%s", "You cannot re-open a table\nthat has been paid.");
        continue;
      }
      chosen = at;
      done = true;
    } else if (group == "PGUP") {
      if (s.top == 0) break;   // up from the first page leaves
      s.top = std::max(0, s.top - kCustomerPickRows);
      Draw(s);
    } else if (group == "PGDN" && s.top + kCustomerPickRows < count) {
      s.top += kCustomerPickRows;
      Draw(s);
    } else if (group == "SEARCH") {
      ShowStatusPrompt("Press ENTER or Esc (Cancel)", 15);
      char typed[kSearchMax + 1] = "";
      g_Screen = &s;
      g_AlphaEntryCallback = &SearchFollow;
      const int result = AlphaInput(typed, kSearchMax, 1, 0);
      g_Screen = nullptr;
      if (result == 0 && *typed) SearchFollow(3, typed);
      ShowStatusPrompt("Select table, SEARCH or CANCEL", 15);
    } else if (group == "CANCEL") {
      done = true;
    }
  }
  RemovePanel(panel);
  ShowStatusPrompt("", 15);
  WaitInputTimeout(100);
  return chosen;
}

namespace {

// "No transactions found" when there is no list, "Could not find transactions file" when it is empty.
int NoList(bool had) {
  GlobalMsgBox().MessageOk(kCustomerNamesTitle, "%s", had ? "Could not find transactions file" : "No transactions found");
  return 0;
}

}  // namespace

bool CNSelect(int& table, int& split) {
  using namespace brenlo::registry;
  std::string path;
  if (CNGetList(path) != 0) return NoList(false) != 0;
  std::vector<CustomerPickRow> rows;
  for (const CNRecord& r : CNGetSorted(path)) rows.push_back({r.name, r.table, r.split, r.server, r.state, 0});
  if (rows.empty()) return NoList(true) != 0;
  const int at = CustomerPickRun("CNPICK", rows);
  if (at < 0) return false;
  table = rows[static_cast<size_t>(at)].table;
  split = rows[static_cast<size_t>(at)].split;
  return true;
}

uint32_t CustTableSelect(int& table, int& split) {
  using namespace brenlo::registry;
  std::vector<CTRecord> list;
  if (!CCustomerTableControl::Get().GetSortedList(list)) return NoList(false);
  if (list.empty()) return NoList(true);
  std::vector<CustomerPickRow> rows;
  for (const CTRecord& r : list) rows.push_back({r.name, r.table, r.split, r.server, r.state, r.customer});
  const int at = CustomerPickRun("CTPICK", rows);
  if (at < 0) return 0;
  table = rows[static_cast<size_t>(at)].table;
  split = rows[static_cast<size_t>(at)].split;
  return rows[static_cast<size_t>(at)].customer;
}
