/*
 * Runs the floor view and the table grouping screen with nobody at the till, and prints what came
 * of it as plain text. TabledriveScreens puts up the in-memory touch engine and hands over to
 * FloorRun or GroupingRun. These queue their touches first and start the screen only then, so the
 * touches must be given in the order the screen will want them, with the one that leaves it at the
 * end. Boxes are read back from what the screens wrote to the engine. TabledriveGroups needs no
 * screen and works on the group monitor and the registry directly.
 */
#include "till/tables/tools/TabledriveScreens.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/records/SiteRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/tables/FloorView.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/testing/TablesPanels.h"
#include "till/transaction/Transaction.h"

using brenlo::screen::testing::Fake;

// Must run before any touch is queued or any screen is started. The panels are added first and the
// message boxes told of them afterwards. The final 0 of setenv keeps a BRENLO_ANSWER that the
// caller's environment already holds.
void TabledriveScreenUp() {
  Fake().Install();
  Fake().AddTradingScreen();
  tablestest::AddTablePanels(Fake());
  MsgBoxesPanelsReloaded();
  // Nobody stands at this screen: boxes take their first button (OK, "Lose changes").
  setenv("BRENLO_ANSWER", "yes", 0);
  MsgBoxAnswerUnattended("tabledrive");
}

// Picks the box texts out of the engine's writes by their prefix, which is 14 characters long with
// its blank. Line ends are turned into a visible \n so that each box stays on one output line.
void TabledrivePrintBoxes() {
  for (const std::string& w : Fake().TakeWrites()) {
    if (w.rfind("MSGBOX.MSG[0] ", 0) != 0) continue;
    std::string text = w.substr(14);
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::printf("box: %s\n", out.c_str());
  }
}

namespace {

// Waits for a fresh reading of the groups, then goes through the tables from 1 to TblMax
// inclusive. A lead of 0 means the table is in no group, and it is not printed.
void PrintGroups() {
  CTableGroupingMonitor& m = TableGroupMonitorGet();
  m.RefreshAndWait();
  for (int table = 1; table <= m.TblMax(); ++table)
    if (const int lead = m.GetLead(table)) std::printf("%d %d\n", table, lead);
}

// The menu's key of a tag: the actions menu's "TF%d" and the status menu's "ST%d".
int MenuKey(const std::string& tag) {
  static const char* const kActions[] = {"TF0", "TF1", "TF2", "TF3", "TF4", "TF6"};
  for (int k = 0; k < 6; ++k)
    if (tag == kActions[k]) return k;
  if (tag.size() > 2 && tag.compare(0, 2, "ST") == 0) return std::atoi(tag.c_str() + 2);
  return -1;
}

// Here a[2] is the floor, a[3] the mode, a[4] the table, and the menu tags start at a[5].
int FloorRun(const std::vector<std::string>& a) {
  if (a.size() < 5) {
    std::fprintf(stderr, "tabledrive: floor run F --touch-table T | --menu T TAG...\n");
    return 2;
  }
  const int floor = std::atoi(a[2].c_str());
  const int table = std::atoi(a[4].c_str());
  const int cell = tablestest::FloorPlanCell(floor, table);
  CFloorView& view = FloorView();
  if (cell < 0 && !brenlo::paths::FileExists(tablestest::FloorPlanPath(floor))) {
    // No floor file: the view itself says it cannot show the floor, and its box is answered.
    Fake().Touch("MSGBOX.BUTS", 0);
    const bool shown = view.Show(floor);
    TabledrivePrintBoxes();
    return shown ? 0 : 1;
  }
  if (cell < 0) {
    std::fprintf(stderr, "tabledrive: table %d is not on floor %d\n", table, floor);
    return 1;
  }
  // The function key is queued ahead of the table's cell and the menu keys after it, because the
  // screen takes the touches in this order.
  if (a[3] == "--menu") Fake().Touch("FUNCBOT.K", 4);
  Fake().Touch("FloorView", cell);
  for (size_t i = 5; a[3] == "--menu" && i < a.size(); ++i) {
    const int key = MenuKey(a[i]);
    if (key < 0) {
      std::fprintf(stderr, "tabledrive: unknown menu tag %s\n", a[i].c_str());
      return 2;
    }
    Fake().Touch("FLOORPICK.K", key);
  }
  // Without this last touch Show would have nothing left that makes it return.
  Fake().Touch("FUNCBOT.EXIT", 0);
  view.Show(floor);
  std::printf("%d %d %d\n", view.Result(), view.Table(), view.Split());
  TabledrivePrintBoxes();
  return 0;
}

int GroupingRun(const std::vector<std::string>& a) {
  static const char* const kOps[] = {"NEW", "ADD", "LEAD", "REMOVE", "SPLIT", "SHOW"};
  static const char* const kEnds[] = {"CLOSE", "CANCEL", "ACCEPT"};
  int first = 1;
  CTableGroupAreas areas;
  // The low table number of the first area is the table on button 0. If it is 20, step t23 touches
  // button 3. Without any area, counting starts at table 1.
  if (areas.MoveFirst("SELECT * FROM TableGroupAreas ORDER BY AreaID")) areas.GetField("TblnoLo", first);
  for (size_t i = 2; i < a.size(); ++i) {
    const std::string& step = a[i];
    bool done = false;
    // The position of a word in its list is the number of its button. The comma keeps the touch
    // and the done mark under the one if.
    for (int k = 0; k < 6 && !done; ++k)
      if (step == kOps[k]) Fake().Touch("TABLEGROUP.OPBUTS", k), done = true;
    for (int k = 0; k < 3 && !done; ++k)
      if (step == kEnds[k]) Fake().Touch("TABLEGROUP.FBUTS", k), done = true;
    if (!done && step == "OPEN") Fake().Touch("TABLEGROUP.FOPEN", 0), done = true;
    if (!done && step == "LEFT") Fake().Touch("TABLEGROUP.BUTLEFT", 0), done = true;
    if (!done && step == "RIGHT") Fake().Touch("TABLEGROUP.BUTRIGHT", 0), done = true;
    if (!done && step.size() > 1 && step[0] == 't') Fake().Touch("TABLEGROUP.BUTS", std::atoi(step.c_str() + 1) - first), done = true;
    if (!done) {
      std::fprintf(stderr, "tabledrive: unknown grouping step %s\n", step.c_str());
      return 2;
    }
  }
  Fake().Touch("TABLEGROUP.FBUTS", 0);   // Close, whatever the steps left
  CTableGrouping screen;
  const int result = screen.Run();
  std::printf("result %d\n", result);
  // The order is handed over to this function, which must also give back the table's lock before
  // the order is destroyed.
  if (std::unique_ptr<CTransaction> order = screen.TakeGroupOrder()) {
    order->RecalcTotals();
    std::printf("group %d order: %d lines, total %d\n", screen.LeadShown(), order->ItemCount(), order->head.TotValue);
    brenlo::registry::Registry().TableUnlock(*order);
  }
  if (result == CTableGrouping::kOpenTable) std::printf("open %d\n", screen.TableToOpen());
  TabledrivePrintBoxes();
  PrintGroups();
  return 0;
}

}  // namespace

// For finalize the table is opened first and the monitor refreshed before the merge, so that the
// current group is used. Clear is called only after a successful merge for good; in the other
// cases the table is just unlocked.
int TabledriveGroups(const std::vector<std::string>& a) {
  if (a[0] == "groups") {
    PrintGroups();
    return 0;
  }
  const int table = a.size() > 1 ? std::atoi(a[1].c_str()) : 0;
  const bool merge = a.size() > 2 && a[2] == "merge";
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  CTransaction t;
  if (!reg.TranOpen(t, table, 0, 0, false, false, false)) {
    std::printf("error %d\n", reg.GetLastError());
    return 1;
  }
  int error = 0;
  TableGroupMonitorGet().RefreshAndWait();
  const int ok = CTableGrouping::Finalize(t, merge, false, &error);
  t.RecalcTotals();
  std::printf("%d error=%d lines=%d total=%d\n", ok, error, t.ItemCount(), t.head.TotValue);
  if (ok && merge) reg.Clear(t);
  else reg.TableUnlock(t);
  return ok ? 0 : 1;
}

int TabledriveScreens(const std::vector<std::string>& a) {
  // Answered before the screen is put up, since the list needs no touch engine.
  if (a[0] == "floor" && a.size() > 1 && a[1] == "list") {
    for (const auto& f : CFloorView::FloorList()) std::printf("%d %s\n", f.number, f.name.c_str());
    return 0;
  }
  TabledriveScreenUp();
  if (a[0] == "floor" && a.size() > 1 && a[1] == "run") return FloorRun(a);
  if (a[0] == "grouping" && a.size() > 1 && a[1] == "run") return GroupingRun(a);
  std::fprintf(stderr, "tabledrive: floor list | floor run ... | grouping run ...\n");
  return 2;
}
