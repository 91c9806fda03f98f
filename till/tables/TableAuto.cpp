/*
 * Drives table statuses from events and time-outs, and turns the configured status levels into
 * products. The per-table switches are read from the database once and then answered from a locked
 * map, which an invalidation empties at the next lookup. Time-outs are applied one record at a
 * time, searching under the store's lock and changing outside it. Loading the levels also resets
 * the remembered answer to whether any are in use.
 */
#include "till/tables/TableAuto.h"

#include <atomic>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/tables/TableStates.h"

int CTableInfo::Get(int table, tblinfo& info) {
  std::lock_guard<std::mutex> hold(lock_);
  // Invalidate only sets the mark; the map is emptied here, by the next reader, under the same
  // lock.
  if (stale_) {
    map_.clear();
    stale_ = false;
  }
  auto found = map_.find(table);
  if (found != map_.end()) {
    info = found->second;
    return 1;
  }
  CTable rec;
  // The range is tested first, so an impossible table number costs no database read. As a missing
  // table is not remembered, one added later is found without an invalidation.
  if (table <= 0 || table > 0xFFFF || !rec.Equ(table)) return 0;
  // Both switches start as on, so a table record lacking these fields behaves as enabled.
  int enable = 1, paidToUnused = 1;
  rec.GetField("StatusAutoEnable", enable);
  rec.GetField("StatusAutoPaidToUnused", paidToUnused);
  // The switches are packed as bits: both on gives 3, automatic status alone gives 1.
  info = static_cast<tblinfo>((enable ? kAutoEnable : 0) | (paidToUnused ? kPaidToUnused : 0));
  map_[table] = info;
  return 1;
}

void CTableInfo::Invalidate() {
  std::lock_guard<std::mutex> hold(lock_);
  stale_ = true;
}

CTableInfo& CTableInfo::Instance() {
  static CTableInfo info;
  return info;
}

void TableInfoInvalidate() { CTableInfo::Instance().Invalidate(); }

bool TableAutoStatusEnabled(int table) {
  CTableInfo::tblinfo info = 0;
  return CTableInfo::Instance().Get(table, info) && (info & CTableInfo::kAutoEnable);
}

bool TableAutoPaidToUnused(int table) {
  CTableInfo::tblinfo info = 0;
  return CTableInfo::Instance().Get(table, info) && (info & CTableInfo::kPaidToUnused);
}

void TableStatesAutoEvent(int table, int split, int event) {
  if (!TableStatesInstance()) return;   // the store lives on the master only
  int level = -1;
  // An event with no configured level, or with level -1, leaves the table as it is.
  if (!SysValueGetInt("TableStatusAuto", event, &level) || level == -1) return;
  if (level == 0) TableStatesSetServer(table, split, 0);
  TableStatesSetLevel(table, split, level);
}

int TableStatesPollTimeOuts() {
  auto store = TableStatesInstance();
  return store ? store->PollTimeOuts() : 0;
}

namespace {

struct TimeOut {
  int minutes = 0;
  int level = 0;
};

std::atomic<int> g_levelsInUse{-1};   // -1 not read yet

}  // namespace

int CTableStates::PollTimeOuts() {
  // Indexed by level. Levels without a row keep 0 minutes, which the walk below reads as having no
  // time-out.
  TimeOut table[kMaxLevel + 1];
  {
    CTableStatusLevel levels;
    for (int more = levels.MoveFirst("SELECT * FROM TableStatusLevels WHERE [TimeOut] > 0"); more;
         more = levels.MoveNext()) {
      int level = -1, minutes = 0, to = 0;
      if (!levels.GetField("LevelNo", level) || level < 0 || level > kMaxLevel) continue;
      levels.GetField("TimeOut", minutes);
      levels.GetField("TimedOutLevel", to);
      table[level] = {minutes, to};
    }
  }
  int examined = 0;
  int nextLog = 2000;
  // Taken once for the whole poll: a record changed during it is dated no earlier, and with at
  // least a minute to run it cannot fall due against this time.
  const double now = TableStatesOleDate(TableStatesNow());
  // Each walk stops at the first record due, which is changed without the lock; a record changed gets a
  // new level and a new change time, so it cannot be due again within this poll.
  for (;;) {
    bool found = false;
    int table_ = 0, split = 0, to = 0;
    {
      CKWOwnerLocker hold(lock_, 1);
      for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (++examined >= nextLog) {
          LogPrintf("CTableStates::PollTimeOuts cntr=%d", examined);
          // Each message puts the next one ten times further off: 2000, 20000, 200000. A long walk
          // thus does not flood the log.
          nextLog = examined * 10;
        }
        const int level = it->Status;
        if (level < 0 || level > kMaxLevel) continue;
        const TimeOut& t = table[level];
        // A level that times out to itself is skipped, as it would otherwise be set again at each
        // time-out without effect.
        if (t.minutes <= 0 || t.level == level || it->LastChangeStatus != 0) continue;
        // Times are in days, so minutes are divided by 1440: 15 minutes are about 0.0104. The
        // 1e-9, under a tenth of a millisecond, absorbs rounding at the exact moment.
        if (it->LastChangeTime + t.minutes / 1440.0 > now + 1e-9) continue;
        found = true;
        table_ = it->TblNo;
        split = it->Split;
        to = t.level;
        break;
      }
    }
    if (!found) return 1;
    // The lock is free by now and the list may have changed, so the next round starts a new walk
    // instead of going on from the old place.
    Set(table_, split, kLevel, to);
  }
}

void TableStatusLevelsLoad() {
  CTableStatusLevel levels;
  struct Row {
    int level;
    int category;
    uint16_t kp;
    std::string text;
  };
  std::vector<Row> rows;
  for (int more = levels.MoveFirst(); more; more = levels.MoveNext()) {
    Row r{};
    if (!levels.GetField("LevelNo", r.level)) continue;
    r.category = 1;
    levels.GetField("Category", r.category);
    for (int k = 1; k <= 9; ++k) {
      int on = 0;
      levels.GetField(("KP" + std::to_string(k)).c_str(), on);
      // Bit k stands for KPk and bit 0 stays clear: KP1 and KP3 give 2 + 8 = 10.
      if (on) r.kp = static_cast<uint16_t>(r.kp | (1u << k));
    }
    levels.GetField("Text", r.text);
    rows.push_back(r);
  }
  for (const Row& r : rows) {
    const uint64_t plu = kStatusLevelPluBase + static_cast<uint64_t>(r.level);
    CProduct product;
    const bool found = product.Equ(plu) != 0;
    // A new product starts from an empty record, whereas an existing one keeps the fields not set
    // below.
    if (!found) product.m_Rec = prod_def{};
    prod_def rec = product.m_Rec;
    rec.PLU = plu;
    rec.ProdType = 'Z';
    rec.ProdCat = static_cast<int8_t>(r.category);
    rec.DspFlags = r.kp;
    if (found && ProductHolds(product, rec, r.text)) continue;   // a start on an unchanged site writes nothing
    if (!product.AddUpdate(rec, 0)) LogPrintf("TableStatusLevelsLoad: product %llu not written", static_cast<unsigned long long>(plu));
    ProductSetDescription(plu, r.text.c_str());
  }
  // Makes TableStatusLevelsInUse ask the database again, since the levels may differ from those it
  // last saw.
  g_levelsInUse = -1;
}

bool TableStatusLevelsInUse() {
  int known = g_levelsInUse.load();
  if (known < 0) {
    CTableStatusLevel levels;
    known = levels.MoveFirst("SELECT * FROM TableStatusLevels WHERE [LevelNo] > 0") ? 1 : 0;
    g_levelsInUse = known;
  }
  return known == 1;
}

int DataMasterTillGet() {
  static std::atomic<int> kept{0};
  int till = kept.load();
  if (till) return till;
  int configured = 0;
  CfgSysGetInt("DataMasterTill", &configured);
  till = configured > 0 ? configured : brenlo::network::MasterTill();
  int expected = 0;
  // Stores only while the value is still 0, so when several threads get here together the first
  // one wins and all return its till. A result of 0 is not kept, and the next call looks again.
  kept.compare_exchange_strong(expected, till);
  return kept.load();
}
