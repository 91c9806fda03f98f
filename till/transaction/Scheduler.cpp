/*
 * Turns a till's time plan into its current price band, permitted promotions, enabled offers and
 * open gates. Load reads the plan's entries for today, and Update, called repeatedly, reloads when
 * the weekday changes or a reload was asked for, then lets UpdateLocked move each entry through
 * its states and act on the changes. The static functions reach a scheduler through ForTill and
 * work under its own mutex. Where both locks are needed, the map lock is taken before a
 * scheduler's mutex. Journal, promotion and offer lists, and gates follow the entries only for
 * this till; the price band does so for each till.
 */
#include "till/transaction/Scheduler.h"
#include "till/transaction/TransactionHooks.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/transaction/TranEnv.h"

namespace {

// 0 stands for the system clock; another value holds the schedulers' time at that instant until it
// is set again.
std::atomic<std::time_t> g_schedClock{0};
std::atomic<bool> g_schedMMReload{false}, g_schedMMChanged{false};

// This till's scheduler and the others' (the master makes them on demand), under one lock.
std::recursive_mutex g_schedMapLock;
std::unique_ptr<CScheduler> g_schedOwn;
std::map<int, std::unique_ptr<CScheduler>>& Others() {
  static std::map<int, std::unique_ptr<CScheduler>> others;
  return others;
}

struct LocalNow {
  int weekday = 1;   // 1 Sunday .. 7 Saturday
  int minute = 0;
  std::string day;   // "%Y%m%d"
};

// Minutes count from midnight, so 14:30 is 870. The weekday is one more than tm_wday, which makes
// weekday - 1 the index into kDayColumns.
LocalNow SchedReadClock() {
  const std::time_t t = CScheduler::ClockNow();
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalNow now;
  now.weekday = tm.tm_wday + 1;
  now.minute = tm.tm_hour * 60 + tm.tm_min;
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  now.day = buf;
  return now;
}

const char* const kDayColumns[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

void SchedAddUnique(std::vector<int32_t>& list, int v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}
void SchedRemoveValue(std::vector<int32_t>& list, int v) { list.erase(std::remove(list.begin(), list.end(), v), list.end()); }

// State 3, the closing minutes of an entry, still counts as active.
bool Active(int state) { return state == 2 || state == 3; }

}  // namespace

CScheduler::CScheduler(int till) : till_(till) {}

void CScheduler::SetClock(std::time_t t) { g_schedClock = t; }
std::time_t CScheduler::ClockNow() {
  const std::time_t set = g_schedClock.load();
  return set ? set : std::time(nullptr);
}

// Reading clears the flag, so a request is handed to one caller only; TakeMMChanged works the same
// way.
bool CScheduler::TakeMMReload() { return g_schedMMReload.exchange(false); }
bool CScheduler::TakeMMChanged() { return g_schedMMChanged.exchange(false); }

// This till's scheduler is made without loading, which is left to its Update; another till's is
// loaded and updated before it is returned. The reference outlives the lock, but not DeleteAll,
// nor, for the own scheduler, a change of this till's number.
CScheduler& CScheduler::ForTill(int till) {
  std::lock_guard<std::recursive_mutex> hold(g_schedMapLock);
  const int own = tranenv::ThisTill();
  if (till == 0 || till == own) {
    if (!g_schedOwn || g_schedOwn->till_ != own) g_schedOwn = std::make_unique<CScheduler>(own);
    return *g_schedOwn;
  }
  auto& others = Others();
  auto it = others.find(till);
  if (it != others.end()) return *it->second;
  auto made = std::make_unique<CScheduler>(till);
  CScheduler& s = *made;
  // Entered in the map before Update runs, because Update calls GetPriceBand, which comes back
  // here for the same till; without the entry it would make schedulers without end. The map lock
  // is recursive for the same reason.
  others.emplace(till, std::move(made));
  s.Load();
  s.Update();
  return s;
}

void CScheduler::UpdateOthers() {
  std::lock_guard<std::recursive_mutex> hold(g_schedMapLock);
  for (auto& [till, s] : Others()) s->Update();
}

// Only marks the schedulers; the plans are read at each one's next Update.
void CScheduler::ForceReloadOthers() {
  std::lock_guard<std::recursive_mutex> hold(g_schedMapLock);
  for (auto& [till, s] : Others()) {
    std::lock_guard<std::recursive_mutex> own(s->mutex_);
    s->forceReload_ = true;
  }
}

void TimePlanResetStates() {
  CScheduler::ForceReloadOthers();
  std::lock_guard<std::recursive_mutex> hold(g_schedMapLock);
  if (!g_schedOwn) return;
  std::lock_guard<std::recursive_mutex> own(g_schedOwn->mutex_);
  g_schedOwn->forceReload_ = true;
}

void CScheduler::DeleteAll() {
  std::lock_guard<std::recursive_mutex> hold(g_schedMapLock);
  Others().clear();
  g_schedOwn.reset();
}

// States: 0 over or not today, 1 still to come, 2 running, 3 running within its last EndPeriod
// minutes. With start 600, end 720 and EndPeriod 10, minute 599 gives 1, 710 gives 2, 711 to 720
// give 3 and 721 gives 0. Start and end both 0 mean the whole day, with state 3 from minute 1430
// for the same EndPeriod.
int CScheduler::EntryState(const CTPEntry& e, int weekday, int minute) {
  if (e.weekday != weekday) return 0;
  if (minute < e.start) return 1;
  if (e.start == 0 && e.end == 0) return minute >= 1440 - e.EndPeriod ? 3 : 2;
  if (e.end >= minute) return e.end - e.EndPeriod < minute ? 3 : 2;
  return 0;
}

bool CScheduler::IsEntryActive(int entryNo) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  for (const CTPEntry& e : entries_)
    if (e.EntryNo == entryNo && Active(e.state)) return true;
  return false;
}

void CScheduler::Load() {
  CCfgTill till;
  if (!till.Equ(till_)) return;
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  defaultBand_ = till.m_Rec.PrcDflt >= 1 && till.m_Rec.PrcDflt <= 10 ? till.m_Rec.PrcDflt : 1;
  // Gives the till a valid band even if reading its plan number fails just below.
  if (firstLoad_) band_ = defaultBand_;
  firstLoad_ = false;
  bandEntry_ = CTPEntry{};
  int plan = 0;
  // Leaves the old entries and loadedWeekday_ as they are.
  if (!till.GetField("TimePlan", plan)) return;
  plan_ = plan;
  entries_.clear();
  namedPromos_.clear();
  band_ = overrideBand_ ? overrideBand_ : defaultBand_;
  const LocalNow now = SchedReadClock();
  bool queried = plan == 0;
  if (plan != 0) {
    CTimePlan rows;
    const std::string sql = brenlo::text::Format(
        "SELECT * FROM TimePlanEntrys WHERE PlanNo=%d AND DateFrom <='%s 23:59:59' AND DateTo >= '%s 00:00:00' "
        "ORDER BY PlanNo, EntryNo",
        plan, now.day.c_str(), now.day.c_str());
    int ok = rows.MoveFirst(sql.c_str());
    // A query that ran but found no rows still counts as read; plan 0 needs no query at all.
    queried = ok || rows.IsOpen();
    for (; ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
      int active = 0, today = 0;
      CTPEntry e;
      int sh = 0, sm = 0, eh = 0, em = 0;
      if (!rows.GetField("EntryNo", e.EntryNo) || !rows.GetField("StartHours", sh) ||
          !rows.GetField("StartMins", sm) || !rows.GetField("EndHours", eh) || !rows.GetField("EndMins", em) ||
          !rows.GetField("Type", e.Type) || !rows.GetField("EndPeriod", e.EndPeriod) ||
          !rows.GetField("IPam1", e.IPam1)) {
        LogPrintf("CScheduler::Load till %d plan %d: an entry of TimePlanEntrys could not be read", till_, plan);
        continue;
      }
      rows.GetField("Active", active);
      rows.GetField(kDayColumns[now.weekday - 1], today);
      // Noted before the weekday test, so a promotion planned for another day is known as governed
      // by the plan and is not taken for an unrestricted one today.
      if (e.Type == 1 && active) namedPromos_.insert(e.IPam1);
      if (!active || !today) continue;
      rows.GetField("Name", e.Name);
      e.valid = 1;
      e.weekday = now.weekday;
      // Starts as still to come, so that the next UpdateLocked sees an entry already running as
      // newly started and carries out its action.
      e.state = 1;
      e.start = sh * 60 + sm;
      e.end = eh * 60 + em;
      entries_.push_front(e);   // the list runs from the highest entry number down
    }
  }
  // After a failed query the old weekday stays, and if that differs from today the next Update
  // tries again.
  if (queried) loadedWeekday_ = now.weekday;
  // Emptied along with the old entries; UpdateLocked fills them again from the entries that are
  // running.
  mmList_.clear();
  promoList_.clear();
}

void CScheduler::Update() {
  // Read before Load, which may reset the band, so that the change is still logged. It also takes
  // the map lock, so it must come before mutex_ is held.
  const int oldBand = GetPriceBand(till_);
  int reason = 0;
  const LocalNow now = SchedReadClock();
  bool reload = false;
  {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    reload = now.weekday != loadedWeekday_ || forceReload_;
    // Cleared before loading: a request that arrives while Load runs is kept for the next Update.
    forceReload_ = false;
  }
  if (reload) {
    Load();
    if (till_ == tranenv::ThisTill()) g_schedMMReload = true;
    reason = 1;
  }
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  UpdateLocked(reason, oldBand);
}

void CScheduler::UpdateLocked(int& reason, int oldBand) {
  const LocalNow now = SchedReadClock();
  const bool own = till_ == tranenv::ThisTill();
  const CTPEntry* candidate = nullptr;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    CTPEntry& e = *it;
    const int was = e.state;
    e.state = EntryState(e, now.weekday, now.minute);
    // The running band entry with the latest start wins. The list runs from the highest number
    // down and the test is >=, so of entries 5 and 3 that both start at 600, entry 3 is taken.
    if (Active(e.state) && e.Type == 0 && (!candidate || e.start >= candidate->start)) candidate = &e;
    // The journal gets every change of state, including 2 to 3; the actions below run only when an
    // entry starts or stops being active.
    if (own && was != e.state) {
      if (auto journal = brenlo::transaction::TranHooks().journalTimePlan)
        journal(plan_, e.EntryNo, e.Name.c_str(), e.Type, e.IPam1, e.state);
    }
    if (own && Active(was) != Active(e.state)) {
      const bool on = Active(e.state);
      switch (e.Type) {
        case 1:
          if (on) SchedAddUnique(promoList_, e.IPam1);
          else SchedRemoveValue(promoList_, e.IPam1);
          break;
        case 2:
          if (on) SchedAddUnique(mmList_, e.IPam1);
          else SchedRemoveValue(mmList_, e.IPam1);
          g_schedMMChanged = true;
          break;
        case 3:
          if (on) gates_.Operate(e.IPam1);
          else gates_.Remove(e.IPam1);
          break;
        default: break;
      }
    }
  }
  if (candidate) {
    // The band is set only when the winning entry changes, so a band set by SetPriceBand lasts
    // until another entry takes over, the last one ends or the plan is reloaded.
    if (!bandEntry_.valid || candidate->EntryNo != bandEntry_.EntryNo) {
      bandEntry_ = *candidate;
      // A band outside 1 to 10 falls back to the till's default.
      band_ = candidate->IPam1 >= 1 && candidate->IPam1 <= 10 ? candidate->IPam1 : defaultBand_;
      reason = 2;
    }
  } else if (bandEntry_.valid) {
    bandEntry_ = CTPEntry{};
    band_ = defaultBand_;
    reason = 3;
  }
  // Entries that are over leave the list once handled (the band candidate is taken by value above).
  entries_.remove_if([](const CTPEntry& e) { return e.state == 0; });
  if (band_ != oldBand) LogPrintf("Price band change from %d to %d (reason %d)", oldBand, band_, reason);
}

bool CScheduler::IsPromoPermitted(int number) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  for (const CTPEntry& e : entries_)
    if (e.Type == 1 && e.IPam1 == number && Active(e.state)) return true;
  return false;
}

bool CScheduler::IsOfferEnabled(int number) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  for (const CTPEntry& e : entries_)
    if (e.Type == 2 && e.IPam1 == number && Active(e.state)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Per-till access as the rest of the till uses it.

CGateSet CScheduler::GetGateSet(int till) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  return s.gates_;
}

void CScheduler::SetGateSet(int till, const CGateSet& gates) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  s.gates_.CopyFrom(gates);
}

int CScheduler::GetPriceBand(int till) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  return s.band_;
}

void CScheduler::SetPriceBand(int till, int band) {
  if (band < 1 || band > 10) return;
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  s.band_ = band;
}

// Only stored here: Load uses it in place of the default band, and 0 takes it away.
void CScheduler::SetPriceBandOverride(int till, int band) {
  if (band < 0 || band > 10) return;
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  s.overrideBand_ = band;
}

int CScheduler::CurrentTimePlan(int till, int* entry) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  if (entry) *entry = s.bandEntry_.valid ? s.bandEntry_.EntryNo : 0;
  return s.plan_;
}

// Naming the entry keeps UpdateLocked from setting the band again while that same entry is the
// winner.
void CScheduler::SetCurrentTimePlan(int till, int plan, int entry) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  s.plan_ = plan;
  s.bandEntry_ = CTPEntry{};
  if (entry) {
    s.bandEntry_.valid = 1;
    s.bandEntry_.EntryNo = entry;
  }
}

// The first rule that fits decides: forced off, forced on, not named by the plan (permitted), then
// the caller's list if given, otherwise the till's running entries.
bool CScheduler::IsPromoPermitted(int till, int p, const std::vector<int32_t>* plans) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  if (s.forcedOff_.count(p)) return false;
  if (s.forcedOn_.count(p)) return true;
  if (!s.Named(p)) return true;
  if (plans) return std::find(plans->begin(), plans->end(), p) != plans->end();
  return s.IsPromoPermitted(p);
}

// Taken out of both sets first, so a promotion is never forced on and off at once.
void CScheduler::SetPromoPermitted(int till, int p, bool permitted) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  s.forcedOn_.erase(p);
  s.forcedOff_.erase(p);
  (permitted ? s.forcedOn_ : s.forcedOff_).insert(p);
}

std::vector<int32_t> CScheduler::GetPromoList(int till) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  return s.promoList_;
}

std::vector<int32_t> CScheduler::GetMMList(int till) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  return s.mmList_;
}

// Replaces both lists as a whole; the next Load empties them.
void CScheduler::SetActivePlans(int till, const std::vector<int32_t>& promo, const std::vector<int32_t>& mm) {
  CScheduler& s = ForTill(till);
  std::lock_guard<std::recursive_mutex> hold(s.mutex_);
  s.promoList_ = promo;
  s.mmList_ = mm;
}
