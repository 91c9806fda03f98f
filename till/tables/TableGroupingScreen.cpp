// The table grouping screen ("TABLEGROUP" and "AREAPICK" of the screen definition).
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <set>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillVars.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/TablesHooks.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char* kPanel = "TABLEGROUP";
constexpr const char* kButs = "TABLEGROUP.BUTS";
constexpr const char* kAreaPick = "AREAPICK";
constexpr int kColourFree = 14;
constexpr int kColourOff = 16;

// Kept between uses of the screen for the life of the program.
int g_keptSelection = 0;
// Table number of the page's first cell. The kept selection is a cell position, not a table
// number, so it means something only together with this value. 0 makes LoadPage start at the
// area's lowest table.
int g_keptFirst = 0;
// Set while TableGroupingHide has the panel off the screen, so that TableGroupingShowAgain does
// not bring up a panel that was not showing before.
std::atomic<bool> g_hidden{false};

void Wrt(const char* address, int cell, int zone, const std::string& text) {
  TouchApi().KWTCellWrt(address, cell, zone, text.c_str(), 0, 0, 0);
}

// A null text or tag leaves what the button already has. UpdateTexts relies on this to change just
// the enabled state of buttons that Run labelled.
void Button(const char* address, int cell, const char* text, const char* tag, bool enabled) {
  ScreenTouch& t = TouchApi();
  if (text) Wrt(address, cell, 0, text);
  if (tag) t.KWTSetTag(address, cell, tag);
  t.KWTCellEnable(address, cell, enabled ? 1 : 0);
  t.KWTCellForeColor(address, cell, enabled ? 0 : kColourOff);
}

}  // namespace

bool TableGroupingHide() {
  if (!TouchApi().IsVisible(kPanel)) return false;
  TouchApi().KWTRemovePanel(kPanel, 1);
  g_hidden = true;
  return true;
}

void TableGroupingShowAgain() {
  // The exchange reads and clears the flag in one step, so a second call without a new hide does
  // nothing.
  if (g_hidden.exchange(false)) TouchApi().KWTShowPanel(kPanel, 1);
}

std::pair<int, int> CTableGrouping::BoundaryBlock(int t, int b) {
  if (b <= 0) b = 2;
  // Blocks are counted from table 1. With b = 10, table 17 gives 10 * (16 / 10) + 1 = 11, so the
  // range is 11 to 19; table 20 is in the same block and gives the same range.
  const int from = b * ((t - 1) / b) + 1;
  return {from, from + b - 2};   // up to, not including, the block's last table
}

void CTableGrouping::ForgetPlace() {
  g_keptSelection = 0;
  g_keptFirst = 0;
}

CTableGrouping::CTableGrouping() = default;

CTableGrouping::~CTableGrouping() {
  // The monitor keeps a plain pointer to this screen, so it has to be taken off the list before
  // the object goes. monitor_ stays null if Run never got as far as fetching it.
  if (monitor_) monitor_->UnregisterHandler(this);
}

// Leaves order_ null, so a second call returns null until ShowOrder has built another order.
std::unique_ptr<CTransaction> CTableGrouping::TakeGroupOrder() { return std::move(order_); }

void CTableGrouping::Message(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Text beyond 511 characters is cut off. The result is then passed on as an argument to "%s", so
  // a percent sign in it is not read as a format again.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  GlobalMsgBox().MessageOk("${N} Grouping", "%s", text);
}

// A page holds consecutive table numbers, so the cell is the distance from first_: with first_ =
// 21, table 25 is cell 4. Returns -1 for a table off the page, which callers must test before
// indexing.
int CTableGrouping::CellOf(int table) const {
  const int i = table - first_;
  return i >= 0 && i < static_cast<int>(cells_.size()) ? i : -1;
}

// selected_ is the cell index plus one, with 0 for no selection. The result is also 0 when the
// selected cell has lost its group, which Run and OnGroupChange use to drop the selection.
int CTableGrouping::LeadOfSelection() const {
  if (selected_ <= 0 || selected_ > static_cast<int>(cells_.size())) return 0;
  return cells_[static_cast<size_t>(selected_ - 1)].lead;
}

// Changes the screen's copy and marks the cell for the next redraw in Run's loop. Nothing reaches
// the registry until Accept, and the difference from the monitor's entry is what Changed looks
// for.
void CTableGrouping::SetLead(int i, int lead) {
  Cell& c = cells_[static_cast<size_t>(i)];
  if (c.lead == lead) return;
  c.lead = static_cast<uint16_t>(lead);
  c.colour = 0;
  c.flags |= kRedraw;
}

// Builds the page afresh from the database and the monitor, so edits not yet accepted are lost;
// callers that move the page ask Confirm first. False means no area is configured or the area is
// disabled, and the cells are then left as they were.
bool CTableGrouping::LoadPage() {
  ScreenTouch& t = TouchApi();
  CTableGroupAreas areas;
  int enabled = 0;
  std::string name;
  // If the wanted area has no row, the first row found is used instead, and area_ is changed to
  // match it.
  if (!areas.MoveFirst(brenlo::text::Format("SELECT * FROM TableGroupAreas WHERE AreaID=%d", area_).c_str())) {
    if (!areas.MoveFirst("SELECT * FROM TableGroupAreas")) {
      Message("%s", "No Table Group Areas have been configured");
      return false;
    }
    areas.GetField("AreaID", area_);
  }
  areas.GetField("AreaEnable", enabled);
  areas.GetField("AreaName", name);
  areas.GetField("TblnoLo", lo_);
  areas.GetField("TblnoHi", hi_);
  if (!enabled) {
    Message("Area %d is not enabled", area_);
    return false;
  }
  Wrt("TABLEGROUP.AREA", 0, 0, brenlo::text::Format("Area %d: %s", area_, name.c_str()));
  // areaChanged_ is read here but cleared in Run's loop. Without this test a new area would open
  // at the old area's table number.
  if (first_ <= 0 || areaChanged_) first_ = lo_;
  std::set<int> exists;
  {
    CTable tables;
    for (int more = tables.MoveFirst(brenlo::text::Format("SELECT * FROM Tables WHERE TblNo>=%d", first_).c_str()); more;
         more = tables.MoveNext())
      exists.insert(tables.m_Rec.TblNo);
  }
  // Run already holds this lock when it calls here; the mutex is recursive, so the second hold is
  // allowed and ends with the function.
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const int n = std::max(t.KWTGetCells(kButs), 0);
  cells_.assign(static_cast<size_t>(n), Cell{});
  // Colours are given out again as the groups of the new page are drawn. nextColour_ is not reset,
  // so the cycle carries on from the page before.
  groupColour_.clear();
  for (int i = 0; i < n; ++i) {
    Cell& c = cells_[static_cast<size_t>(i)];
    c.table = static_cast<uint16_t>(first_ + i);
    t.KWTSetZones(kButs, i, 5);
    t.KWTSetFont(kButs, i, 1, 14, "");
    t.KWTSetFont(kButs, i, 2, 12, "");
    // A cell is usable when its table exists and lies within the area's upper limit. Other cells
    // keep flags 0, which makes DrawCell, OnTable, Changed and Accept pass over them.
    const bool valid = exists.count(c.table) && c.table <= hi_;
    t.KWTCellEnable(kButs, i, valid ? 1 : 0);
    t.KWTCellForeColor(kButs, i, valid ? 0 : kColourOff);
    if (!valid) {
      Wrt(kButs, i, 1, "");
      Wrt(kButs, i, 2, "");
      continue;
    }
    c.flags = kValid | kRedraw;
    CTableGroupingMonitor::Entry e;
    if (monitor_ && monitor_->GetEntry(c.table, e)) {
      c.lead = e.lead;
      if (e.status) c.flags |= kTran;
    }
  }
  return true;
}

// Paints a cell from its current lead and flags, and clears kRedraw first so that the loop in Run
// does not paint it again. The colour depends on the selection as well as on the cell, so a change
// of selection must mark the cells of both groups involved.
void CTableGrouping::DrawCell(int i) {
  ScreenTouch& t = TouchApi();
  Cell& c = cells_[static_cast<size_t>(i)];
  c.flags &= static_cast<uint16_t>(~kRedraw);
  if (!(c.flags & kValid)) return;
  int back = kColourFree;
  const int selectedLead = LeadOfSelection();
  if (c.lead && c.lead == selectedLead) {
    back = colours_[0] - 1;
  } else if (c.lead) {
    auto found = groupColour_.find(c.lead);
    if (found == groupColour_.end()) {
      // The first colour is kept for the selected group and the others are used in turn. With five
      // colours, nextColour_ 1 to 4 gives positions 1 to 4, and 5 gives 1 again. With a single
      // colour the result is position 0, which also avoids a division by zero.
      const int k = colours_.size() > 1 ? 1 + (nextColour_ - 1) % static_cast<int>(colours_.size() - 1) : 0;
      found = groupColour_.emplace(c.lead, colours_[static_cast<size_t>(k)]).first;
      ++nextColour_;
    }
    back = found->second;
  }
  c.colour = static_cast<uint16_t>(back);
  Wrt(kButs, i, 1, std::to_string(c.table));
  Wrt(kButs, i, 2, c.lead && c.lead != c.table ? std::to_string(c.lead) : std::string());
  Wrt(kButs, i, 3, c.lead == c.table ? "Lead" : "");
  Wrt(kButs, i, 4, (c.flags & kTran) ? "Open" : "");
  t.KWTZoneBackColor(kButs, i, 1, back);
  t.KWTZoneBackColor(kButs, i, 2, back);
}

// Compares with the monitor's current entries rather than a saved copy, so a change that arrives
// from the registry also counts in the comparison.
bool CTableGrouping::Changed() {
  for (const Cell& c : cells_) {
    if (!(c.flags & kValid)) continue;
    if (monitor_ && monitor_->GetLead(c.table) != c.lead) return true;
  }
  return false;
}

// op_ indexes both tables and runs from 0 to 8: 0 select, 1 new, 2 add, 3 change lead, 4 remove, 5
// and 6 the two steps of a split, 7 order ready to show, 8 open a table. A new operation needs an
// entry in each table.
void CTableGrouping::UpdateTexts() {
  static const char* const kPrompts[9] = {"", "", " Touch table to add", " Touch new lead table", " Touch table to remove",
                                          " Touch new lead table for new Group", " Touch tables in split Group", "",
                                          " Touch table to open"};
  static const char* const kOps[9] = {" Select", " New", " Add table", " Change lead", " Remove table",
                                      " Split group", " Split group", "", " Open a Table"};
  std::string prompt = kPrompts[op_], opText = kOps[op_];
  if (op_ == 0 && !editable_) {
    prompt = " Choose an operation";
    opText = " Read only";
  } else if (op_ == 0) {
    prompt = selected_ ? " Choose an operation or press a table to deselect group"
                       : " Touch a table in a group to select, or choose New";
  } else if (op_ == 1) {
    prompt = selected_ ? " Touch table in Group" : " Touch lead table for Group";
  }
  Wrt("TABLEGROUP.PROMPT", 0, 0, prompt);
  Wrt("TABLEGROUP.ISOP", 0, 0, opText);
  const int lead = LeadOfSelection();
  Wrt("TABLEGROUP.ISGROUP", 0, 0, lead ? std::to_string(lead) : std::string());
  const bool select = op_ == 0 && editable_;
  // New needs an empty selection, while the other five operations work on a selected group.
  Button("TABLEGROUP.OPBUTS", 0, nullptr, nullptr, select && !selected_);
  for (int k = 1; k < 6; ++k) Button("TABLEGROUP.OPBUTS", k, nullptr, nullptr, select && selected_);
  Button("TABLEGROUP.FBUTS", 1, nullptr, nullptr, op_ != 0 && editable_);
  Button("TABLEGROUP.FBUTS", 2, nullptr, nullptr, editable_ && Changed());
  Button("TABLEGROUP.FOPEN", 0, nullptr, nullptr, !selected_);
  Button("TABLEGROUP.BUTLEFT", 0, nullptr, nullptr, first_ > lo_);
  // There is a next page while the table after this page is still in the area. With 20 cells and
  // hi_ = 40, a page from 1 gives 21 <= 40 and the button is on; from 21 it gives 41 and the
  // button is off.
  Button("TABLEGROUP.BUTRIGHT", 0, nullptr, nullptr, first_ + static_cast<int>(cells_.size()) <= hi_);
}

// Tells whether the table in cell i may join the group, by looking for a different group among its
// block's tables. Tables off the page or not valid are passed over, and ungrouped neighbours do
// not matter. With blocks of 10, table 17 cannot join group 12 while table 14 belongs to group 40.
bool CTableGrouping::Boundary(int i, int group) {
  const Cell& c = cells_[static_cast<size_t>(i)];
  const auto [from, to] = BoundaryBlock(c.table, boundary_);
  for (int table = from; table <= to; ++table) {
    const int k = CellOf(table);
    if (k < 0 || k == i) continue;
    const Cell& other = cells_[static_cast<size_t>(k)];
    if (!(other.flags & kValid)) continue;
    if (other.lead != 0 && other.lead != group) {
      Message("There is another group\nwithin table %d boundary!", other.table);
      return false;
    }
  }
  return true;
}

// Applies a touched table to the operation in progress. It edits cells_, selected_ and op_ for the
// screen alone; Accept does the writing.
void CTableGrouping::OnTable(int i) {
  Cell& c = cells_[static_cast<size_t>(i)];
  if (!(c.flags & kValid)) return;
  const int lead = LeadOfSelection();
  // Group 0 is refused because it would match the tables that have no group.
  auto redrawGroup = [&](int group) {
    for (size_t k = 0; k < cells_.size(); ++k)
      if (group && cells_[k].lead == group) cells_[k].flags |= kRedraw;
  };
  switch (op_) {
    case 0:
      if (!editable_ || !c.lead) break;
      redrawGroup(lead);
      if (c.lead == lead) {
        selected_ = 0;
      } else {
        // The selection is placed on the lead's cell, not on the touched one. If the lead is not
        // on this page, nothing is selected.
        const int k = CellOf(c.lead);
        selected_ = k >= 0 ? k + 1 : 0;
        redrawGroup(c.lead);
      }
      break;
    case 1:
      if (!selected_) {
        if (c.lead) {
          Message("%s", "Touch an empty table!");
          break;
        }
        if (!Boundary(i, c.table)) break;
        // A lead table carries its own number as lead. DrawCell and Accept both recognise a lead
        // by this.
        SetLead(i, c.table);
        selected_ = i + 1;
      } else if (!c.lead) {
        if (Boundary(i, lead)) SetLead(i, lead);
      } else if (c.lead == lead) {
        int members = 0;
        for (const Cell& m : cells_)
          if (m.lead == lead && m.table != lead) ++members;
        // Within New, touching a table of the group takes it out again. The lead has to go last,
        // or its members would point to a table that no longer leads.
        if (c.table == lead && members > 0) {
          Message("%s", "First remove group\nmember tables!");
          break;
        }
        SetLead(i, 0);
        if (c.table == lead) selected_ = 0;
      } else {
        Message("%s", "Not a memnber of current group!");
      }
      break;
    case 2:
      if (!c.lead) {
        if (Boundary(i, lead)) SetLead(i, lead);
      } else if (c.lead == lead) {
        Message("Table %d is already\nin selected group", c.table);
      } else {
        Message("Table %d is already\nin group %d", c.table, c.lead);
      }
      break;
    case 3:
      if (c.lead != lead) {
        Message("Table %d is not in selected group", c.table);
        break;
      }
      // lead was copied before the loop, so the comparison still finds the old group after the
      // cells start to change. The touched table is in that group too and becomes its own lead.
      for (size_t k = 0; k < cells_.size(); ++k)
        if (cells_[k].lead == lead) SetLead(static_cast<int>(k), c.table);
      selected_ = i + 1;
      break;
    case 4: {
      int members = 0;
      for (const Cell& m : cells_)
        if (m.lead == c.lead && m.table != c.lead) ++members;
      if (c.lead && c.table == c.lead && members > 0) {
        Message("%s", "Cannot remove lead table\n while it still has members!");
        break;
      }
      if (c.table == lead) selected_ = 0;
      SetLead(i, 0);
      break;
    }
    case 5:
      if (c.table == lead) {
        Message("%s", "You may not split the\ncurrent lead table");
        break;
      }
      if (c.lead != lead) {
        Message("Table %d is not in original group", c.table);
        break;
      }
      // From here the selection is the new group, so the old lead is remembered for step 6. For
      // group 10 with tables 10, 11 and 12, touching 11 sets splitOld_ 10 and splitNew_ 11;
      // touching 12 next moves it to lead 11, and 10 keeps the rest.
      splitOld_ = lead;
      splitNew_ = c.table;
      SetLead(i, c.table);
      selected_ = i + 1;
      op_ = 6;
      break;
    case 6:
      if (c.lead != splitOld_) {
        Message("Table %d is not in original group", c.table);
        break;
      }
      if (c.table == splitOld_) {
        Message("%s", "You may not split the\nold lead table");
        break;
      }
      SetLead(i, splitNew_);
      break;
    case 8:
      openTable_ = c.table;
      break;
    default:
      break;
  }
}

// Puts back the monitor's current leads, which may be newer than those the page was loaded with.
// SetLead skips equal values, so just the cells that differ are redrawn.
void CTableGrouping::CancelChanges() {
  for (size_t k = 0; k < cells_.size(); ++k)
    if ((cells_[k].flags & kValid) && monitor_) SetLead(static_cast<int>(k), monitor_->GetLead(cells_[k].table));
  op_ = 0;
  selected_ = 0;
}

bool CTableGrouping::Confirm() {
  if (!Changed()) return true;
  const int answer = GlobalMsgBox().AskChoice("${N} Grouping", "Lose changes", nullptr, "Back",
                                              "Changes have not been saved.\nConfirm chosen action");
  // Answer 2 keeps the operator on the page; any other answer lets the action go ahead and the
  // edits be lost.
  return answer != 2;
}

// Checks the page, reserves the groups concerned, writes the changed tables and waits for the
// monitor to catch up. Run's hold on lock_ must be the only one at this point, because one unlock
// further down has to release the recursive mutex completely.
void CTableGrouping::Accept() {
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  for (size_t k = 0; k < cells_.size(); ++k) {
    if (cells_[k].lead && !Boundary(static_cast<int>(k), cells_[k].lead)) {
      CancelChanges();
      return;
    }
  }
  // Both the old and the new group of a changed table are reserved, since moving a table from 10
  // to 20 alters both. The set removes duplicates and gives the numbers in ascending order.
  std::set<int> groups;
  for (const Cell& c : cells_) {
    if (!(c.flags & kValid) || !monitor_) continue;
    const int old = monitor_->GetLead(c.table);
    if (old == c.lead) continue;
    if (old) groups.insert(old);
    if (c.lead) groups.insert(c.lead);
  }
  std::vector<int> reserved;
  auto free = [&] {
    for (int g : reserved) reg.GroupLock(g, false);
  };
  for (int g : groups) {
    if (!reg.GroupLock(g, true)) {
      free();
      Message("Group %d is busy. Operation cancelled\nTry again later", g);
      return;
    }
    reserved.push_back(g);
  }
  // A table's lead must be on this page and must lead itself: table 12 with lead 10 needs the cell
  // of table 10 to hold lead 10. This covers unchanged tables too, so a group whose lead lies on
  // another page stops the whole write.
  for (const Cell& c : cells_) {
    if (!c.lead) continue;
    const int k = CellOf(c.lead);
    if (k < 0 || cells_[static_cast<size_t>(k)].lead != c.lead) {
      free();
      Message("Table %d has invalid lead table (%d)", c.table, c.lead);
      return;
    }
  }
  const int server = 0;
  // The previous leads of the tables written so far, kept so that they can be put back if a lead
  // table fails.
  std::vector<std::pair<int, int>> written;   // table, old lead
  bool failed = false;
  for (size_t k = 0; k < cells_.size() && !failed; ++k) {
    const Cell& c = cells_[k];
    if (!(c.flags & kValid)) continue;
    const int old = monitor_->GetLead(c.table);
    if (old == c.lead) continue;
    TouchApi().KWTCellForeColor(kButs, static_cast<int>(k), 3);
    if (reg.TranSetGroup(c.table, c.lead, server)) {
      if (log_)
        LogPrintf("CTableGrouping::DoAccept lo=%d tab=%d lead=%d oldlead=%d", first_, c.table, c.lead, old);
      written.emplace_back(c.table, old);
    } else {
      LogPrintf("CTableGrouping::DoAccept TranSetGroup fail %d lo=%d tab=%d lead=%d oldlead=%d", reg.GetLastError(), first_,
                c.table, c.lead, old);
      // Members cannot stand without their lead, so a failed lead undoes the earlier writes and
      // ends the loop. A failed member is logged and the rest are still written; the refresh below
      // then brings the screen back to the monitor's entries.
      if (c.lead == c.table) {
        for (const auto& [table, previous] : written) reg.TranSetGroup(table, previous, server);
        Message("Lead table %d could not be set", c.table);
        failed = true;
      }
    }
    TouchApi().KWTCellForeColor(kButs, static_cast<int>(k), 0);
  }
  free();
  if (failed) return;
  // The monitor's listener call takes the screen lock: it is let go while the pass runs.
  lock_.unlock();
  monitor_->RefreshAndWait();
  lock_.lock();
  op_ = 0;
  selected_ = 0;
}

// Lets the operator pick an area from a panel placed over the area field. The result is left in
// area_ and areaChanged_, and the caller does the reload.
void CTableGrouping::ChooseArea() {
  ScreenTouch& t = TouchApi();
  Wrt("AREAPICK.TITLE", 0, 0, "Choose table area");
  std::vector<int> ids;
  CTableGroupAreas areas;
  const int keys = t.KWTGetCells("AREAPICK.K");
  int k = 0;
  for (int more = areas.MoveFirst("SELECT * FROM TableGroupAreas ORDER BY AreaID"); more && k < std::min(keys, 20);
       more = areas.MoveNext(), ++k) {
    int id = 0, enabled = 0;
    std::string name;
    areas.GetField("AreaID", id);
    areas.GetField("AreaEnable", enabled);
    areas.GetField("AreaName", name);
    Wrt("AREAPICK.K", k, 0, brenlo::text::Format("Area %d: %s", id, name.c_str()));
    t.KWTCellEnable("AREAPICK.K", k, enabled ? 1 : 0);
    t.KWTCellForeColor("AREAPICK.K", k, enabled ? 0 : 14);
    t.KWTSetCellVisible("AREAPICK.K", k, 1);
    // A disabled area is stored as 0, so a touch on its key is ignored and the panel stays open,
    // while the positions in ids still match the keys.
    ids.push_back(enabled ? id : 0);
  }
  for (int rest = k; rest < keys; ++rest) t.KWTSetCellVisible("AREAPICK.K", rest, 0);
  KWTRect area{}, pick{};
  t.KWTGetTrueRect("TABLEGROUP.AREA", &area);
  t.KWTGetRect(kAreaPick, &pick);
  const int w = pick.right - pick.left, h = pick.bottom - pick.top;
  // Centres the panel on the area field and rests its lower edge on the field's top. A field from
  // 100 to 300 and a panel 120 wide give 200 - 60 = 140 as the left edge.
  const int left = (area.left + area.right) / 2 - w / 2;
  t.KWTResToExtents(kAreaPick, left, area.top - h, left + w, area.top, 1);
  t.KWTShowPanel(kAreaPick, 1);
  CKWTouch& input = KWTouch();
  for (;;) {
    const InputEvent e = GetInputEvent();
    if (input.closing || e.code != 0 || input.source != kSrcCell) break;
    if (input.GetTouchedPanel() != kAreaPick) break;
    if (input.GetTouchedCell() != "K") break;
    const int n = input.TouchedCellNo();
    if (n >= 0 && n < static_cast<int>(ids.size()) && ids[static_cast<size_t>(n)]) {
      area_ = ids[static_cast<size_t>(n)];
      // Set even if the same area is picked again, which takes the page back to the area's first
      // table.
      areaChanged_ = true;
      break;
    }
  }
  t.KWTRemovePanel(kAreaPick, 1);
}

// Opens the lead table's transaction and merges the group into it for display. Success is
// signalled to Run by op_ = 7, with the order waiting in order_ for TakeGroupOrder. The failure
// paths after a successful open unlock the table first, since no caller receives the transaction
// then.
void CTableGrouping::ShowOrder() {
  const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  if (h.currentTranNumber && h.currentTranNumber()) {
    Message("%s", "Order is currently open at till\nPlease lay it away");
    return;
  }
  const int lead = LeadOfSelection();
  auto t = std::make_unique<CTransaction>();
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  if (!reg.TranOpen(*t, lead, 0, 0, false, false, false)) {
    LogPrintf("CTableGrouping::DoShow error1 %d table %d", reg.GetLastError(), lead);
    Message("Could not open transaction\nfor table %d", lead);
    return;
  }
  if (brenlo::registry::EntryOfTransaction(*t).Closed()) {
    reg.TableUnlock(*t);
    Message("Table %d is closed!", lead);
    return;
  }
  showLead_ = lead;
  int error = 0;
  if (!Finalize(*t, false, true, &error)) {
    reg.TableUnlock(*t);
    return;
  }
  order_ = std::move(t);
  op_ = 7;
}

// Runs on the monitor's thread and waits for lock_, which Run lets go while it waits for input.
// The registry's value replaces the one on screen, including an edit not yet accepted for that
// table.
void CTableGrouping::OnGroupChange(int table, const CTableGroupingMonitor::Entry& now,
                                   const CTableGroupingMonitor::Entry& before) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (log_)
    LogPrintf("CTableGrouping::DoEvent lo=%d tab=%d lead=%d st=%d oldlead=%d oldst=%d", first_, table, now.lead,
              now.status, before.lead, before.status);
  const int i = CellOf(table);
  if (i < 0 || !(cells_[static_cast<size_t>(i)].flags & kValid)) return;
  Cell& c = cells_[static_cast<size_t>(i)];
  c.lead = now.lead;
  c.flags = static_cast<uint16_t>((c.flags & ~kTran) | (now.status ? kTran : 0));
  DrawCell(i);
  // The change may have taken the selected cell out of its group; the selection is dropped before
  // the buttons are worked out from it.
  if (selected_ && !LeadOfSelection()) selected_ = 0;
  UpdateTexts();
}

// Runs the screen until an operation code is ready for the caller. lock_ is held throughout except
// around the waits for input, the refresh in Accept and the unregistering at the end, because the
// monitor's thread needs it to deliver changes.
int CTableGrouping::Run() {
  ScreenTouch& t = TouchApi();
  CKWTouch& input = KWTouch();
  IniGetInt("KWNET", "TABLEGROUPINGLOG", &log_);
  IniGetInt("KWNET", "TABLEGROUPINGSLAVE", &slave_);
  const bool master = brenlo::network::IsMasterTill();
  if (!master && slave_ == 0) {
    Message("%s", "Not permitted on slave");
    return kNothing;
  }
  // On a till that is not the master, 0 has been refused above, 1 gives a read-only screen and 2
  // or more allows changes.
  editable_ = master || slave_ >= 2;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  colours_ = {49, 25, 46, 55, 48};
  std::string list;
  if (IniGetString("KWNET", "GroupColours", list) == 0) {
    std::vector<int> read;
    std::string part;
    // The added comma closes the last number, so "49, 25" gives 49 and 25, and the empty piece
    // between comma and space is skipped. The defaults stay if no number is read, which keeps
    // colours_ from being empty; DrawCell reads its first element.
    for (char ch : list + ",") {
      if (ch == ',' || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
        if (!part.empty()) read.push_back(std::atoi(part.c_str()));
        part.clear();
      } else {
        part += ch;
      }
    }
    if (!read.empty()) colours_ = read;
  }
  nextColour_ = 1;
  selected_ = editable_ ? g_keptSelection : 0;
  first_ = g_keptFirst;
  boundary_ = 0;
  CfgSysGetInt("TableGroupBoundary", &boundary_);
  if (boundary_ <= 0) boundary_ = 2;
  int32_t area = 1;
  CTillVars vars;
  vars.GetValue("TableGroupArea", 0, area);
  area_ = area >= 1 && area <= 6 ? area : 1;
  if (area != area_) selected_ = 0;
  Wrt("TABLEGROUP.TITLE", 0, 0, ExpandTextTags("${N} Table Grouping"));
  Wrt("TABLEGROUP.LAB0", 0, 0, "Current Operation");
  Wrt("TABLEGROUP.LAB1", 0, 0, "Selected Group");
  static const char* const kOpTexts[6] = {"New Group", "Add Table", "Change Lead Table", "Remove Table", "Split Group",
                                          "Show Group Order"};
  static const char* const kOpTags[6] = {"NEW", "ADD", "LEAD", "REMOVE", "SPLIT", "SHOW"};
  for (int k = 0; k < 6; ++k) Button("TABLEGROUP.OPBUTS", k, kOpTexts[k], kOpTags[k], false);
  Button("TABLEGROUP.FBUTS", 0, "Close", "CLOSE", true);
  Button("TABLEGROUP.FBUTS", 1, "Cancel changes", "CANCEL", false);
  Button("TABLEGROUP.FBUTS", 2, "Accept changes", "ACCEPT", false);
  Button("TABLEGROUP.FOPEN", 0, "Open table", "OPEN", true);
  Button("TABLEGROUP.BUTLEFT", 0, "<", "LEFT", false);
  Button("TABLEGROUP.BUTRIGHT", 0, ">", "RIGHT", false);
  Wrt("TABLEGROUP.BUSY", 0, 0, "Please wait...");
  monitor_ = &TableGroupMonitorGet();
  if (!LoadPage()) return kNothing;
  monitor_->RegisterHandler(this);
  t.KWTShowPanel(kPanel, 1);
  op_ = 0;
  int result = 0;
  while (!result) {
    // Also catches a selection kept from an earlier use of the screen whose group has since been
    // dissolved or whose cell is beyond this page.
    if (areaChanged_ || (selected_ && !LeadOfSelection())) selected_ = 0;
    areaChanged_ = false;
    for (size_t k = 0; k < cells_.size(); ++k)
      if (cells_[k].flags & kRedraw) DrawCell(static_cast<int>(k));
    UpdateTexts();
    t.KWTSetCellVisible("TABLEGROUP.BUSY", 0, 0);
    // The cells' leads and flags, and the selection, can change through OnGroupChange during this
    // wait, so nothing worked out from them before it may be relied on afterwards.
    lock_.unlock();
    const InputEvent e = GetInputEvent();
    lock_.lock();
    if (input.closing) {
      result = kNothing;
      break;
    }
    if (EventClass(e.code) == 30) {
      // The event ends this screen but is posted again rather than dropped.
      KWTouch().Post(e);
      result = kNothing;
      break;
    }
    if (e.code != 0 || input.source != kSrcCell || input.GetTouchedPanel() != kPanel) continue;
    const std::string part = input.GetTouchedCell();
    const std::string tag = input.TouchedTag();
    if (part == "BUTS") {
      OnTable(input.TouchedCellNo());
      if (op_ == 8 && openTable_) result = kOpenTable;
    } else if (tag == "CLOSE") {
      if (Confirm()) result = kNothing;
    } else if (tag == "NEW" && editable_) {
      // The first touch under New names the lead table, and OnTable takes an empty selection as
      // the sign of that first touch.
      selected_ = 0;
      op_ = 1;
    } else if ((tag == "ADD" || tag == "LEAD" || tag == "REMOVE" || tag == "SPLIT") && editable_ && selected_) {
      op_ = tag == "ADD" ? 2 : tag == "LEAD" ? 3 : tag == "REMOVE" ? 4 : 5;
    } else if (tag == "SHOW" && selected_) {
      ShowOrder();
      if (op_ == 7) result = kShowOrder;
    } else if (tag == "OPEN") {
      op_ = 8;
    } else if (tag == "ACCEPT" && editable_) {
      Accept();
    } else if (tag == "CANCEL" && editable_) {
      if (Confirm()) CancelChanges();
    } else if ((tag == "LEFT" || tag == "RIGHT") && Confirm()) {
      const int n = static_cast<int>(cells_.size());
      // Going left stops at the area's first table: with 20 cells, lo_ = 1 and first_ = 15, the
      // page starts at 1 and not at -5. A move past either end leaves the page as it is.
      if (tag == "LEFT" && first_ > lo_) first_ = std::max(lo_, first_ - n);
      else if (tag == "RIGHT" && first_ + n <= hi_) first_ += n;
      else continue;
      t.KWTPanelLock(kPanel, 1);
      t.KWTSetCellVisible("TABLEGROUP.BUSY", 0, 1);
      selected_ = 0;
      op_ = 0;
      LoadPage();
      t.KWTPanelLock(kPanel, 0);
    } else if (part == "AREA" && Confirm()) {
      ChooseArea();
      if (areaChanged_) {
        selected_ = 0;
        op_ = 0;
        if (!LoadPage()) result = kNothing;
      }
    }
  }
  lock_.unlock();   // a listener call under way holds the monitor's lock and waits for this one
  monitor_->UnregisterHandler(this);
  lock_.lock();
  // Taken after the listener is removed, so a late change cannot alter the selection in between.
  // The next use of the screen starts on the same group and page.
  g_keptSelection = selected_;
  g_keptFirst = first_;
  vars.SetValue("TableGroupArea", 0, area_);
  t.KWTRemovePanel(kPanel, 1);
  return result;
}
