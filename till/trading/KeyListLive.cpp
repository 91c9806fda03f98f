// Live key lists: an active-servers list (ListType 1) fills its empty keys with the servers and shows
// where each is logged on and his balance; an active-tables list (ListType 2) fills its empty keys with
// the tables of its range and shows each table's state. A worker of the list redraws them every 2
// seconds while the list is on screen.
#include <chrono>
#include <condition_variable>
#include <string>
#include <thread>

#include "db/records/ListRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/registry/SrvrWhere.h"
#include "till/screen/CellUtil.h"
#include "till/screen/Touch.h"
#include "till/trading/KeyList.h"
#include "till/trading/SettingReads.h"

struct CYQList2::Worker {
  std::mutex lock;   // the thread lock: start and stop, never the list lock
  std::condition_variable wake;
  bool run = false;
  std::thread thread;
};

namespace {

constexpr int kWorkerWaitMs = 2000;
constexpr uint16_t kServerSwitch = 0x171;   // function 113
constexpr uint16_t kTableSwitch = 0x172;    // function 114
constexpr uint16_t kTableNumber = 0x102;    // function 2, TBLNO

}  // namespace

CYQList2::CYQList2() = default;

// The worker is stopped before the keys go back to their normal size.
CYQList2::~CYQList2() {
  StopWorker();
  auto& t = TouchApi();
  for (int page = 0; page < pages_; ++page) {
    std::string panel = PageName(page) + ".K";
    for (int cell = 0; cell < perPage_; ++cell) {
      t.KWTCellSizeNormal(panel.c_str(), cell);
      t.KWTSetImage(panel.c_str(), cell, 1, nullptr);
    }
  }
}

// Each row of a record set (number and name) goes into the next empty key with the code and value
// that key takes; every filled key is handed to fill.
template <typename Rows, typename Fill>
void FillEmptyKeys(std::vector<PItem_def>& cells, Rows& rows, const char* numberColumn, Fill fill) {
  size_t i = 0;
  for (; !rows.EndOfFile(); rows.MoveNext()) {
    while (i < cells.size() && cells[i].Code() != 0) ++i;
    if (i >= cells.size()) break;
    int number = 0;
    std::string name;
    rows.GetField(numberColumn, number);
    rows.GetField("Name", name);
    uint16_t code = 0;
    int64_t value = 0;
    fill(i, number, brenlo::text::TrimRight(name), code, value);
    cells[i].FuncType = static_cast<uint8_t>(code >> 8);
    cells[i].valueByte = static_cast<uint8_t>(code & 0xFF);
    cells[i].value = value;
    ++i;
  }
}

void CYQList2::FillActiveServers() {
  srvrCells_.assign(cells_.size(), CCellSrvr{});
  CServer servers;
  if (servers.MoveFirst("SELECT * FROM Servers ORDER BY [SrvNo]"))
    FillEmptyKeys(cells_, servers, "SrvNo", [&](size_t i, int number, std::string name, uint16_t& code, int64_t& value) {
      srvrCells_[i] = CCellSrvr{number, -1, 0, 1, std::move(name), false};
      code = kServerSwitch;
      value = number;
    });
  fullRedraw_ = true;
}

void CYQList2::FillActiveTables(int area, int low, int high) {
  tableCells_.assign(cells_.size(), CCellTable{});
  if (area) {
    CTableAreas areas;
    if (!areas.Equ(area)) LogPrintf("ListLoad: TableArea %d not found", area);
    else if (areas.m_Rec.TblnoLo || areas.m_Rec.TblnoHi) {
      low = areas.m_Rec.TblnoLo;
      high = areas.m_Rec.TblnoHi;
    }
  }
  tableLo_ = low;
  tableHi_ = high;
  std::string sql = brenlo::text::Format("SELECT * FROM Tables WHERE [TblNo]>=%d", low);
  if (high) sql += brenlo::text::Format(" AND [TblNo]<=%d", high);
  sql += " ORDER BY [TblNo]";
  const int mode = IniOr("ACTIVETABLES_MODE", 0);
  const uint16_t code = (mode == 0 || mode == 2) ? kTableSwitch : kTableNumber;
  CTable tables;
  if (tables.MoveFirst(sql.c_str()))
    FillEmptyKeys(cells_, tables, "TblNo", [&](size_t i, int number, std::string name, uint16_t& key, int64_t& value) {
      CCellTable& t = tableCells_[i];
      t.table = number;
      t.name = std::move(name);
      t.filled = 1;
      t.changed = 1;
      key = code;
      value = (number & 0xFFFF) | ((mode == 2 || mode == 3) ? (1 << 16) : 0);
    });
  fullRedraw_ = true;
}

const CYQList2::CCellSrvr* CYQList2::ServerCell(int page, int cell) const {
  const size_t i = static_cast<size_t>(page * perPage_ + cell);
  return i < srvrCells_.size() ? &srvrCells_[i] : nullptr;
}

const CYQList2::CCellTable* CYQList2::TableCell(int page, int cell) const {
  const size_t i = static_cast<size_t>(page * perPage_ + cell);
  return i < tableCells_.size() ? &tableCells_[i] : nullptr;
}

void CYQList2::ActiveServersDisplay() {
  if (proxy_ || !loaded_ || listType_ != 1 || perPage_ < 4) return;
  CKWOwnerLocker hold(lock_, 1);
  ScreenTouch& t = TouchApi();
  const std::string panel = pagePanel_ + ".K";
  const char* p = panel.c_str();
  const bool full = fullRedraw_;
  for (int cell = 0; cell < perPage_; ++cell) {
    CCellSrvr& s = srvrCells_[static_cast<size_t>(page_ * perPage_ + cell)];
    if (full) {
      if (s.filled) {
        t.KWTSetZones(p, cell, 5);
        for (int zone = 1; zone <= 4; ++zone) {
          const KWTRect r{0, (zone - 1) * 25, 100, zone * 25};
          t.KWTZoneSize(p, cell, zone, &r);
          t.KWTZoneForeColor(p, cell, zone, cells_[static_cast<size_t>(zone == 4 ? 3 : zone - 1)].foreground);
        }
        t.KWTZoneBackColor(p, cell, 0, cells_[0].background);
        t.KWTCellWrt(p, cell, 1, s.name.c_str(), 1, 1, 1);
        t.KWTCellWrt(p, cell, 2, std::to_string(s.server).c_str(), 1, 1, 1);
        s.till = -1;
      } else {
        for (int zone = 1; zone <= 4; ++zone) t.KWTCellWrt(p, cell, zone, "", 1, 1, 1);
        if (CellAt(cell)->Code() == 0) t.KWTZoneBackColor(p, cell, 0, cells_[2].background);
      }
    }
    if (!s.filled || !s.server) continue;
    int till = 0, external = 0;
    int32_t balance = 0;
    if (!CSrvrWhere::Locate(s.server, &till, &external, &balance)) till = 0;
    if (full || till != s.till || (external != 0) != s.external) {
      const std::string where = till ? brenlo::text::Format(external ? "HH %d" : "Till %d", till) : "-";
      t.KWTZoneBackColor(p, cell, 0, cells_[till ? 0 : 1].background);
      t.KWTCellWrt(p, cell, 3, where.c_str(), 1, 1, 1);
      s.till = till;
      s.external = external != 0;
    }
    if (full || balance != s.balance) {
      t.KWTCellWrt(p, cell, 4, brenlo::text::Format("%.2f", balance / 100.0).c_str(), 1, 1, 1);
      s.balance = balance;
    }
  }
  if (full && shown_) ShowPanel(pagePanel_);
  fullRedraw_ = false;
}

void CYQList2::ActiveTablesDisplay() {
  if (proxy_ || !loaded_ || listType_ != 2 || perPage_ < 5) return;
  // The table states come from the table-state service of the tables area, which this till does not
  // run yet: every table shows as not in use.
  if (LogOnce("CYQList2::ActiveTablesDisplay"))
    LogPrintf("CYQList2::ActiveTablesDisplay: table states are not available; tables show as free");
  CKWOwnerLocker hold(lock_, 1);
  ScreenTouch& t = TouchApi();
  const std::string panel = pagePanel_ + ".K";
  const char* p = panel.c_str();
  const bool full = fullRedraw_;
  for (int cell = 0; cell < perPage_; ++cell) {
    CCellTable& c = tableCells_[static_cast<size_t>(page_ * perPage_ + cell)];
    if (full && !c.filled) {
      t.KWTSetZones(p, cell, 1);
      t.KWTZoneBackColor(p, cell, 0, cells_[1].background);
      t.KWTCellWrt(p, cell, 1, "", 1, 1, 1);
      t.KWTSetCellVisible(p, cell, cells_[1].foreground != cells_[1].background ? 1 : 0);
      continue;
    }
    if (!c.filled || (!full && !c.changed)) continue;
    t.KWTSetZones(p, cell, 4);
    const KWTRect number{0, 0, 50, 50}, holder{0, 50, 100, 75}, status{0, 75, 100, 100}, balance{50, 0, 100, 50};
    t.KWTZoneSize(p, cell, 1, &number);
    t.KWTZoneSize(p, cell, 2, &holder);
    t.KWTZoneSize(p, cell, 3, &status);
    t.KWTZoneSize(p, cell, 4, &balance);
    for (int zone = 1; zone <= 4; ++zone) t.KWTZoneForeColor(p, cell, zone, cells_[static_cast<size_t>(zone - 1)].foreground);
    t.KWTZoneBackColor(p, cell, 0, cells_[0].background);
    t.KWTCellWrt(p, cell, 1, std::to_string(c.table).c_str(), 1, 1, 1);
    t.KWTCellWrt(p, cell, 2, "-", 1, 1, 1);
    t.KWTCellWrt(p, cell, 3, c.status ? brenlo::text::Format("Status %d", c.status).c_str() : "", 1, 1, 1);
    t.KWTCellWrt(p, cell, 4, "", 1, 1, 1);
    t.KWTSetCellVisible(p, cell, 1);
    c.changed = 0;
  }
  if (full && shown_) ShowPanel(pagePanel_);
  fullRedraw_ = false;
}

void CYQList2::StartWorker() {
  if (listType_ != 1 && listType_ != 2) return;
  if (!worker_) worker_ = std::make_unique<Worker>();
  std::lock_guard<std::mutex> hold(worker_->lock);
  if (worker_->thread.joinable()) return;
  if (listType_ == 1) ActiveServersDisplay();
  else ActiveTablesDisplay();
  worker_->run = true;
  worker_->thread = std::thread([this] {
    const bool servers = listType_ == 1;
    RegThread(servers ? "CYQList2::ActiveServersThread" : "CYQList2::ActiveTablesThread");
    std::unique_lock<std::mutex> wait(worker_->lock);
    while (worker_->run) {
      wait.unlock();
      if (servers) ActiveServersDisplay();
      else ActiveTablesDisplay();
      wait.lock();
      worker_->wake.wait_for(wait, std::chrono::milliseconds(kWorkerWaitMs), [this] { return !worker_->run; });
    }
    UnregThread();
  });
}

void CYQList2::StopWorker() {
  if (!worker_) return;
  std::thread ending;
  {
    std::lock_guard<std::mutex> hold(worker_->lock);
    worker_->run = false;
    ending.swap(worker_->thread);
  }
  worker_->wake.notify_all();
  if (ending.joinable()) ending.join();
}

bool CYQList2::WorkerRunning() const {
  if (!worker_) return false;
  std::lock_guard<std::mutex> hold(worker_->lock);
  return worker_->thread.joinable();
}
