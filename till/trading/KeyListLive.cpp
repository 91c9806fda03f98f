// Live key lists: an active-servers list (ListType 1) fills its empty keys with the servers and shows
// where each is logged on and his balance; an active-tables list (ListType 2) fills its empty keys with
// the tables of its range and shows each table's state. A worker of the list redraws them every 2
// seconds while the list is on screen.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/records/ListRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/registry/SrvrWhere.h"
#include "till/screen/CellUtil.h"
#include "till/screen/Touch.h"
#include "till/tables/TableStates.h"
#include "till/trading/KeyList.h"
#include "till/trading/SettingReads.h"

struct CYQList2::Worker {
  std::mutex lock;   // the thread lock: start and stop, never the list lock
  std::condition_variable wake;
  bool run = false;
  std::atomic<bool> again{false};   // a resend was asked during a draw: the worker draws again at once
  std::thread thread;
};

namespace {

constexpr int kWorkerWaitMs = 2000;
constexpr uint16_t kServerSwitch = 0x171;   // function 113
constexpr uint16_t kTableSwitch = 0x172;    // function 114
constexpr uint16_t kTableNumber = 0x102;    // function 2, TBLNO
constexpr int kChunkMost = 50;              // records per fetch, and of the range per draw

std::atomic<int> g_Chunk{kChunkMost};

// The text of a template cell, trimmed, in capitals.
std::string TemplateWord(const std::vector<PItem_def>& cells, size_t i) {
  std::string word = i < cells.size() ? std::string(brenlo::text::TrimBlanks(cells[i].text)) : std::string();
  for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return word;
}

// What a table cell shows of its holder: the customer in the name format ("-" none, "Cust %d (?)"
// missing) or the server ("-" none, "Server %d" missing).
std::string HolderText(const CYQList2::CCellTable& c, bool customers, int format) {
  if (customers) {
    if (!c.customer) return "-";
    CCustomer1 customer;
    if (!customer.Equ(c.customer)) return brenlo::text::Format("Cust %d (?)", c.customer);
    return customer.GetDisplayName(0, format);
  }
  if (!c.server) return "-";
  CServer server;
  if (!server.Equ(c.server)) return brenlo::text::Format("Server %d", c.server);
  return brenlo::text::TrimRight(std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name)));
}

// The text and colours of a status level of scheme 0 (colours stored one above the engine's).
struct LevelLook {
  std::string text;
  bool found = false;
  int fore = 0, back = 0;
};
LevelLook StatusLevel(int level) {
  LevelLook look;
  CTableStatusLevel row;
  if (!row.Equ(level)) {
    look.text = brenlo::text::Format("Status %d", level);
    return look;
  }
  look.found = true;
  row.GetField("Text", look.text);
  look.text = brenlo::text::TrimRight(look.text);
  row.GetField("ColourFore", look.fore);
  row.GetField("ColourBack", look.back);
  if (look.fore) --look.fore;
  if (look.back) --look.back;
  return look;
}

}  // namespace

int ActiveTablesChunk() { return g_Chunk.load(); }

void ActiveTablesChunkRead() {
  const int setting = IniOr("MAXACTTABCHUNK", 0);
  g_Chunk = setting >= 10 && setting < kChunkMost ? setting : kChunkMost;
}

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
  tableIndex_.clear();
  tableIndex_.reserve(137);
  tableMark_ = -1;
  tableNames_ = TemplateWord(cells_, 4) == "TABLENAME";
  const std::string holder = TemplateWord(cells_, 0);
  tableCustomers_ = holder.rfind("CUST", 0) == 0;
  customerFormat_ = tableCustomers_ ? std::atoi(holder.c_str() + 4) : 0;
  tableBalance_ = TemplateWord(cells_, 3) == "BALANCE";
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
      tableIndex_[number] = i;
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

// The changed records in chunks, oldest first, until 50 of the range were seen or a chunk came back
// empty. A record of the split a cell shows updates it; another split's only while in use, and a
// higher one only while the split shown is not; a split shown that falls to 0 asks for its table's
// states again, so that the next split in use shows at once.
void CYQList2::FetchTableStates() {
  const int chunk = ActiveTablesChunk();
  // Each worker's room for one chunk, kept: a draw with nothing changed allocates nothing.
  thread_local std::vector<CTableStates::tabstat> got;
  got.resize(static_cast<size_t>(chunk));
  int seen = 0;
  std::vector<int> resend;
  while (seen < kChunkMost) {
    int32_t since = 0;
    {
      CKWOwnerLocker hold(lock_, 1);
      since = tableMark_;
    }
    bool more = false;
    const int n = FetchStates(since, got.data(), chunk * CTableStates::kRecordSize, &more);
    if (n <= 0) break;
    CKWOwnerLocker hold(lock_, 1);
    for (int k = 0; k < n; ++k) {
      const CTableStates::tabstat& r = got[static_cast<size_t>(k)];
      tableMark_ = std::max(tableMark_, r.UpdateID);
      if (r.TblNo < tableLo_ || (tableHi_ && r.TblNo > tableHi_)) continue;
      ++seen;
      const auto at = tableIndex_.find(r.TblNo);
      if (at == tableIndex_.end() || at->second >= tableCells_.size()) continue;
      CCellTable& c = tableCells_[at->second];
      if (c.table != r.TblNo) {
        LogPrintf("CYQList2::ActiveTablesDisplay ERROR %d %d", r.TblNo, c.table);
        continue;
      }
      if (r.Split == c.split) {
        if (c.status != 0 && r.Status == 0) resend.push_back(r.TblNo);
      } else if (r.Status == 0 || (r.Split > c.split && c.status != 0)) {
        continue;
      }
      c.split = r.Split;
      c.server = r.SrvNo;
      c.status = r.Status;
      c.word = r.Covers;
      c.state = r.LastChangeStatus;
      c.value = static_cast<int64_t>(r.LastChangeTime);
      c.customer = r.CustNo;
      c.balance = r.Total;
      c.changed = 1;
    }
    if (n < chunk && !more) break;
  }
  for (const int table : resend) TableStates::Resend(table, false);
  // Set without the thread lock: the first draw runs under it (StartWorker).
  if (!resend.empty() && worker_) worker_->again = true;
}

void CYQList2::DrawTableCell(const char* p, int cell, CCellTable& c, bool full) {
  ScreenTouch& t = TouchApi();
  if (full) {
    t.KWTSetZones(p, cell, tableNames_ ? 6 : 5);
    const int top = tableNames_ ? 25 : 0;
    const KWTRect number{0, top, 50, 50}, holder{0, 50, 100, 75}, status{0, 75, 100, 100}, balance{50, top, 100, 50},
        name{0, 0, 100, 25};
    t.KWTZoneSize(p, cell, 1, &number);
    t.KWTZoneSize(p, cell, 2, &holder);
    t.KWTZoneSize(p, cell, 3, &status);
    t.KWTZoneSize(p, cell, 4, &balance);
    if (tableNames_) {
      t.KWTZoneSize(p, cell, 5, &name);
      t.KWTZoneBorder(p, cell, 5, 0, 0);
    }
    for (int zone = 1; zone <= (tableNames_ ? 5 : 4); ++zone)
      t.KWTZoneForeColor(p, cell, zone, cells_[static_cast<size_t>(zone - 1)].foreground);
    t.KWTZoneBackColor(p, cell, 0, cells_[0].background);
    t.KWTCellWrt(p, cell, 1, std::to_string(c.table).c_str(), 1, 1, 1);
    if (tableNames_) t.KWTCellWrt(p, cell, 5, c.name.c_str(), 1, 1, 1);
    t.KWTSetCellVisible(p, cell, 1);
  }
  t.KWTCellWrt(p, cell, 2, HolderText(c, tableCustomers_, customerFormat_).c_str(), 1, 1, 1);
  const LevelLook level = StatusLevel(c.status);
  t.KWTCellWrt(p, cell, 3, level.text.c_str(), 1, 1, 1);
  if (level.found) {
    t.KWTZoneBackColor(p, cell, 0, static_cast<uint8_t>(level.back));
    for (int zone : {2, 3}) {
      t.KWTZoneForeColor(p, cell, zone, static_cast<uint8_t>(level.fore));
      t.KWTZoneBackColor(p, cell, zone, static_cast<uint8_t>(level.back));
    }
  } else if (!full) {
    t.KWTZoneBackColor(p, cell, 0, cells_[0].background);
  }
  if (tableBalance_) t.KWTCellWrt(p, cell, 4, c.status ? brenlo::printing::ScreenMoneyText(c.balance).c_str() : "-", 1, 1, 1);
  c.changed = 0;
}

void CYQList2::ActiveTablesDisplay() {
  if (proxy_ || !loaded_ || listType_ != 2 || perPage_ < 5) return;
  FetchTableStates();
  CKWOwnerLocker hold(lock_, 1);
  // Whoever draws first after a fetch draws what it changed: with no key of the page changed only a
  // full redraw has work.
  bool work = fullRedraw_;
  for (int cell = 0; cell < perPage_ && !work; ++cell)
    work = tableCells_[static_cast<size_t>(page_ * perPage_ + cell)].changed != 0;
  if (!work) return;
  ScreenTouch& t = TouchApi();
  const std::string panel = pagePanel_ + ".K";
  const char* p = panel.c_str();
  const bool full = fullRedraw_;
  for (int cell = 0; cell < perPage_; ++cell) {
    CCellTable& c = tableCells_[static_cast<size_t>(page_ * perPage_ + cell)];
    if (full && !c.filled) {
      t.KWTSetZones(p, cell, 1);
      t.KWTZoneForeColor(p, cell, 1, cells_[1].foreground);
      t.KWTZoneBackColor(p, cell, 0, cells_[1].background);
      t.KWTCellWrt(p, cell, 1, "", 1, 1, 1);
      t.KWTSetCellVisible(p, cell, cells_[1].foreground != cells_[1].background ? 1 : 0);
      continue;
    }
    if (c.filled && (full || c.changed)) DrawTableCell(p, cell, c, full);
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
      worker_->again = false;
      wait.unlock();
      if (servers) ActiveServersDisplay();
      else ActiveTablesDisplay();
      wait.lock();
      if (worker_->again) continue;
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
