/*
 * Chooses which key lists get page panels of their own and creates the panels ahead of use on a
 * background thread. PrioritizeLists reads the list headers, clears each list's mark and lets one
 * of two methods set it again through CYQList2::SetOwnPanels; IsListCached reads the marks back.
 * The warm-up asks for the mark of each list as it reaches it, so the choice has to be made first,
 * as InitKeyLists does. g_WarmUpRun is both the request to go on and the sign that the warm-up
 * runs, while g_WarmUpLock guards the thread object.
 */
#include "till/trading/KeyListCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/records/ListRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/trading/KeyList.h"
#include "till/trading/SettingReads.h"

namespace {

constexpr int kNeverCached = 2000;    // buttons of a list that never gets copies
constexpr int kDefaultBudget = 5000;  // buttons a process may own, as the platform gives no quota
constexpr int kMargin = 100;

std::atomic<int> g_ObjectLimit{4000};
std::atomic<int> g_Budget{0};
std::atomic<bool> g_WarmUpRun{false};
std::mutex g_WarmUpLock;
// Destroying a std::thread that is still joinable terminates the process, so StopListWarmUp must
// run before exit once the warm-up was started.
std::thread g_WarmUp;

struct ListRow {
  int listNo = 0, rows = 0, cols = 0, pages = 0, priority = 0, listType = 0;
  std::string panel;
  // Pages beyond kListPagesMax cost nothing: 12 pages of 5 by 6 keys count as 300 buttons, not
  // 360.
  int Buttons() const { return std::min(pages, kListPagesMax) * rows * cols; }
  bool Prioritised() const { return priority != 0 || listType == 1 || listType == 2; }
};

std::vector<ListRow> ReadLists() {
  std::vector<ListRow> out;
  CListHdr header;
  if (!header.MoveFirst("SELECT * FROM ListHdrs ORDER BY [ListNo]")) return out;
  for (; !header.EndOfFile(); header.MoveNext()) {
    ListRow r;
    std::string location;
    header.GetField("ListNo", r.listNo);
    header.GetField("Rows", r.rows);
    header.GetField("Cols", r.cols);
    header.GetField("NPages", r.pages);
    header.GetField("Priority", r.priority);
    header.GetField("ListType", r.listType);
    header.GetField("Location", location);
    if (r.rows <= 0 || r.cols <= 0 || r.pages <= 0) continue;
    r.panel = ListPanelName(brenlo::text::TrimRight(location), r.rows, r.cols);
    out.push_back(r);
  }
  return out;
}

// The budget method: prioritised lists first, then the others, while the fast buttons and the panels
// still shared by uncached lists stay below the budget.
void PrioritizeByBudget(const std::vector<ListRow>& lists) {
  LogPrintf("starting list prioritization...");
  // A budget of 0 means the default, which leaves 5000 - 100 = 4900 buttons.
  const int budget = (g_Budget ? g_Budget.load() : kDefaultBudget) - kMargin;
  int total = 0, fast = 0, slow = 0, prioNotFast = 0, shared = 0;
  std::map<std::string, int> users;
  std::map<std::string, int> panelButtons;
  for (const ListRow& r : lists) {
    total += r.Buttons();
    if (r.Buttons() >= kNeverCached) continue;
    slow += r.Buttons();
    // A shared panel is counted once however many lists use it: two 5 by 6 lists with the same
    // panel name add 30, not 60.
    if (users[r.panel]++ == 0) shared += r.rows * r.cols;
    panelButtons[r.panel] = r.rows * r.cols;
  }
  std::vector<int> cached;
  auto tryCache = [&](const ListRow& r) {
    // Reaching the budget exactly is already too much: with 4500 fast, 100 shared and a budget of
    // 4900, a list of 300 buttons is refused.
    if (fast + r.Buttons() + shared >= budget) return false;
    cached.push_back(r.listNo);
    fast += r.Buttons();
    slow -= r.Buttons();
    // Once the last list using a shared panel is cached, that panel's buttons are free for later
    // lists.
    if (--users[r.panel] == 0) shared -= panelButtons[r.panel];
    return true;
  };
  auto isCached = [&](int listNo) { return std::find(cached.begin(), cached.end(), listNo) != cached.end(); };
  if (IniOr("LISTSDISABLEPRIORITY", 0)) {
    LogPrintf("CYQList2::PrioritizeLists1 list priority disabled");
  } else {
    for (const ListRow& r : lists)
      if (r.Buttons() < kNeverCached && r.Prioritised() && !tryCache(r)) prioNotFast += r.Buttons();
  }
  // Prioritised lists refused above get a second try here, and a small list can still fit after a
  // larger one was refused.
  for (const ListRow& r : lists)
    if (r.Buttons() < kNeverCached && !isCached(r.listNo)) tryCache(r);
  LogPrintf("Lists prioritized[1]: totalbuts=%d fast=%d slow=%d prioNotFast=%d slowAlloc=%d", total, fast, slow,
            prioNotFast, shared);
  // tryCache keeps the sum below the budget, so this happens only when the shared panels alone
  // exceed it.
  if (fast + shared > budget) {
    LogPrintf("Too many list buttons!");
    GlobalMsgBox().MessageOk("PexonPOS Severe Warning!", "%s", "Too many list buttons");
    cached.clear();
  }
  for (int listNo : cached) CYQList2::SetOwnPanels(listNo, true);
}

// The fixed-limit method: prioritised lists, then the others, while the cached buttons stay below the
// command line's limit.
void PrioritizeByLimit(const std::vector<ListRow>& lists) {
  const int limit = g_ObjectLimit;
  int fast = 0, extra = 0, total = 0;
  std::vector<int> cached;
  for (const ListRow& r : lists) {
    total += r.Buttons();
    // The limit is tested before the list is added, so the last one may pass it: at 3900 of 4000 a
    // list of 300 is still taken. A limit of 0 caches nothing.
    if (r.Buttons() < kNeverCached && r.Prioritised() && fast < limit) {
      cached.push_back(r.listNo);
      fast += r.Buttons();
    }
  }
  for (const ListRow& r : lists)
    if (r.Buttons() < kNeverCached && !r.Prioritised() && fast + extra < limit) {
      cached.push_back(r.listNo);
      extra += r.Buttons();
    }
  LogPrintf("Lists prioritized: fast=%d fast-extra=%d totalbuts=%d", fast, extra, total);
  for (int listNo : cached) CYQList2::SetOwnPanels(listNo, true);
}

}  // namespace

void ListObjectLimitSet(int limit) {
  if (limit >= 0 && limit <= 16000) g_ObjectLimit = limit;
}

void KeyListBudgetSet(int budget) { g_Budget = budget; }

bool IsListCached(int listNo) { return CYQList2::HasOwnPanels(listNo); }

void PrioritizeLists() {
  const std::vector<ListRow> lists = ReadLists();
  // Both methods only set marks, so old ones are cleared first.
  for (const ListRow& r : lists) CYQList2::SetOwnPanels(r.listNo, false);
  if (IniOr("KWGUICACHENEW", 1)) PrioritizeByBudget(lists);
  else PrioritizeByLimit(lists);
}

namespace {

void WarmUp(std::vector<ListRow> lists) {
  RegThread("CYQList2::WarmUpThread1");
  ScreenTouch& touch = TouchApi();
  for (const ListRow& r : lists) {
    if (!g_WarmUpRun) break;
    const bool own = IsListCached(r.listNo);
    const int pages = own ? std::min(r.pages, kListPagesMax) : 1;
    for (int page = 0; page < pages; ++page) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Tested again after the pause, so that a stop during it creates no further panel.
      if (!g_WarmUpRun) break;
      const std::string name = own ? ListPagePanelName(r.panel, r.listNo, page) : r.panel + "#V";
      touch.KWTPanDuplicate(name.c_str());
    }
  }
  g_WarmUpRun = false;
  UnregThread();
}

}  // namespace

void WarmUpListPanels() {
  // WarmUp leaves at its first list unless this is set beforehand.
  g_WarmUpRun = true;
  WarmUp(ReadLists());
}

void StartListWarmUp() {
  std::lock_guard<std::mutex> hold(g_WarmUpLock);
  // A finished warm-up stays joinable, so another start does nothing until StopListWarmUp has
  // joined it.
  if (g_WarmUp.joinable()) return;
  g_WarmUpRun = true;
  // The list rows are read here: the warm-up thread only calls the touch engine.
  g_WarmUp = std::thread(&WarmUp, ReadLists());
}

void StopListWarmUp() {
  // Cleared before the join, which would otherwise last until every panel was created. WarmUp does
  // not take g_WarmUpLock, so holding it while joining is no deadlock.
  g_WarmUpRun = false;
  std::lock_guard<std::mutex> hold(g_WarmUpLock);
  if (g_WarmUp.joinable()) g_WarmUp.join();
}

void InitKeyLists() {
  ActiveTablesChunkRead();
  PrioritizeLists();
  StartListWarmUp();
}

bool ListWarmUpRunning() { return g_WarmUpRun.load(); }
