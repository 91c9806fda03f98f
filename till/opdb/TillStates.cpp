// Till states, the process-wide state cache and this till's drawer cash limit.
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/sql/ReadRows.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;

namespace {

// A state text cut to its buffer, trailing blanks removed.
void StateTextCopy(const Variant& v, char* out, size_t size) {
  // NULL and empty values both become an empty text before trimming. snprintf then stores at most
  // size - 1 characters and a terminator, so a longer text is cut, not overrun.
  const std::string text = brenlo::text::TrimRight(v.IsNull() || v.IsEmpty() ? std::string() : v.AsText());
  std::snprintf(out, size, "%s", text.c_str());
}

std::string StateQuery(int till) { return brenlo::text::Format("SELECT * FROM TillStates WHERE TillNo=%d", till); }

// One cache for the process, made on the first Get and not deleted, so it stays usable while other
// static objects are destroyed at exit. The lock guards the map.
struct StateCache {
  std::mutex lock;
  // 113 is the starting number of buckets, not an entry: the map begins empty and can grow past
  // it.
  std::unordered_map<int, int> states{113};
  static StateCache& Get() {
    static StateCache* c = new StateCache;
    return *c;
  }
};

// The lock guards stale and sum. limitUnits is atomic and is read and set without the lock. stale
// starts true, so the first total comes from the table.
struct CashLimitState {
  std::mutex lock;
  std::atomic<int> limitUnits{0};
  bool stale = true;
  int64_t sum = 0;
  static CashLimitState& Get() {
    static CashLimitState* c = new CashLimitState;
    return *c;
  }
};

}  // namespace

// Returns 0 when the till has a row, 1 when it has none, 66 without a connection and 245 on a
// database error. With a result other than 0 the caller gets a default state.
int CTillData::GetTillState(int till, tillstate_def& state) {
  state = tillstate_def();
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return 66;
  try {
    // The row's five columns read as the statement steps onto it: no recordset is opened for them.
    bool found = false;
    brenlo::sql::ReadRows(conn->Connection(),
                          brenlo::text::Format("SELECT State, DTOpen, DTClose, DTSOD2, SessionID FROM TillStates "
                                               "WHERE TillNo=%d", till),
                          [&](const std::vector<Variant>& row) {
                            if (found) return;   // the first row, as a recordset's first
                            found = true;
                            state.State = row[0].AsI4();
                            StateTextCopy(row[1], state.DTOpen, sizeof state.DTOpen);
                            StateTextCopy(row[2], state.DTClose, sizeof state.DTClose);
                            StateTextCopy(row[3], state.DTSOD2, sizeof state.DTSOD2);
                            state.SessionID = row[4].AsI4();
                          });
    return found ? 0 : 1;
  } catch (const SqlError& e) {
    LogError(e, 245);
    // The error may come after some members were filled, so they are reset and no half-read state
    // leaves here.
    state = tillstate_def();
    return 245;
  }
}

// Edits the till's row through a recordset, or adds it when the query finds none. Returns 0 when
// written, 66 without a connection and 243 on a database error.
int CTillData::SaveTillState(int till, const tillstate_def& state) {
  SetTillStateCached(till, state.State);
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return 66;
  brenlo::sql::Recordset rs;
  try {
    rs.Open(conn->Connection(), StateQuery(till), brenlo::sql::CursorType::Dynamic, false);
    if (rs.IsEOF()) {
      rs.AddNew();
      rs.PutValue("TillNo", Variant::FromI4(till));
    }
    rs.PutValue("State", Variant::FromI4(state.State));
    rs.PutValue("SessionID", Variant::FromI4(state.SessionID));
    const std::pair<const char*, const char*> texts[] = {
        {"DTOpen", state.DTOpen}, {"DTClose", state.DTClose}, {"DTSOD2", state.DTSOD2}};
    // An empty text leaves its column as it stands: a save with DTClose filled and DTOpen empty
    // keeps the DTOpen stored earlier. At most 63 characters are taken, even from a buffer without
    // a terminator.
    for (const auto& [column, text] : texts)
      if (text[0]) rs.PutValue(column, Variant::FromText(std::string(text, strnlen(text, 63))));
    rs.Update();
    return 0;
  } catch (const SqlError& e) {
    // Drops the pending row edit. A second error from the cancel is swallowed so that the first
    // one is still logged and returned.
    try {
      rs.CancelUpdate();
    } catch (const SqlError&) {
    }
    LogError(e, 243);
    return 243;
  }
}

// The lock is held across the database read, so two threads missing the same till do not both
// query it. std::mutex is not recursive: GetTillState must therefore not call the cache functions,
// as SaveTillState does.
int TillStateCached(int till) {
  StateCache& cache = StateCache::Get();
  std::lock_guard<std::mutex> hold(cache.lock);
  auto it = cache.states.find(till);
  if (it != cache.states.end()) return it->second;
  tillstate_def state;
  CTillData data;
  // A failed read or a missing row answers 0 and is not cached, so the next call asks the database
  // again.
  if (data.GetTillState(till, state) != 0) return 0;
  cache.states[till] = state.State;
  return state.State;
}

void SetTillStateCached(int till, int state) {
  StateCache& cache = StateCache::Get();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.states[till] = state;
}

void TillStateCacheClear() {
  StateCache& cache = StateCache::Get();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.states.clear();
}

void CashLimitSetDrawer(int currencyUnits) { CashLimitState::Get().limitUnits.store(currencyUnits); }

void CashLimitMarkStale() {
  CashLimitState& c = CashLimitState::Get();
  std::lock_guard<std::mutex> hold(c.lock);
  c.stale = true;
}

void CashLimitAdd(int32_t cents, int drawer) {
  try {
    CTillData data;
    data.TillTotAdd(0, g_TillNo, drawer, "cashlimit", 0, cents, 1.0);
  } catch (const SqlError&) {
    // logged by the totals operation; the limit check reads the table again
  }
  // Marked after the addition, not before: a CashLimitTotal running in between would otherwise
  // read the old rows and clear the mark, and the new amount would be missed.
  CashLimitMarkStale();
}

int64_t CashLimitTotal() {
  CashLimitState& c = CashLimitState::Get();
  std::lock_guard<std::mutex> hold(c.lock);
  if (c.stale) {
    // Summed in a local, so an error at the second drawer leaves the former c.sum whole. stale
    // then stays true and the next call reads again.
    int64_t sum = 0;
    try {
      CTillData data;
      for (int drawer = 1; drawer <= 2; ++drawer) {
        totrec_def rec;
        if (data.TotGet(0, g_TillNo, drawer, "cashlimit", 0, rec) == 0) sum += rec.amount;
      }
      c.sum = sum;
      c.stale = false;
    } catch (const SqlError&) {
      LogPrintf("CashLimitReached: the drawer totals cannot be read");
    }
  }
  return c.sum;
}

int CashLimitDrawerUnits() { return CashLimitState::Get().limitUnits.load(); }

bool CashLimitReached() {
  // The limit is in whole currency units and the total in cents. A limit of 500 becomes 50000, so
  // 49999 is below it and 50000 reaches it. Widening before the multiplication keeps a large limit
  // from overflowing. A limit of 0 means none, and the total is then not read.
  const int64_t limit = static_cast<int64_t>(CashLimitDrawerUnits()) * 100;
  return limit != 0 && CashLimitTotal() >= limit;
}
