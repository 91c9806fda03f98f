// Column getters over the record classes of the settings rows.
#include "till/base/Config.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"

cfgsys_def CachedCfgSys{};
cfgtill_def CachedCfgTill{};
int TillLow = 1;
int TillHigh = 0;
const char* PeriodName = "Weekly";

uint64_t CfgChangeStamp() {
  CDBConn* conn = KWDBApp().GetConnection(0);
  if (!conn) return 0;
  try {
    return conn->Connection().ChangeStamp();
  } catch (const brenlo::sql::SqlError&) {
    return 0;
  }
}

namespace {

constexpr int kSystemRowNumb = 1;

std::mutex g_VatRatesLock;
float g_VatRates[6] = {0, 0, 0, 0, 0, 0};

// A settings row (the system row of CCfgSys, a till's of CCfgTill: `key` its number) as read last on
// this thread, kept whole while the database it was read from has not changed since (`stamp`, taken
// before the read): the columns a start or an end of day asks for one after the other come from one
// read of the wide row. Null when there is no such row. Without a stamp the row is read into `fresh`.
// A kept row holds no statement of the engine open, and a connection that closes detaches it.
template <typename Row>
Row* CfgRow(int key, uint64_t stamp, std::unique_ptr<Row>& fresh) {
  struct Kept {
    uint64_t stamp = 0;
    int key = 0;
    bool found = false;
    std::unique_ptr<Row> rec;
  };
  thread_local Kept kept;
  if (stamp != 0 && kept.rec && kept.stamp == stamp && kept.key == key) return kept.found ? kept.rec.get() : nullptr;
  auto rec = std::make_unique<Row>();
  const bool found = rec->Equ(key) != 0;
  if (stamp == 0) {
    fresh = std::move(rec);
    return found ? fresh.get() : nullptr;
  }
  kept.rec.reset();   // the row read before lets go of its recordset first
  kept = Kept{stamp, key, found, std::move(rec)};
  return found ? kept.rec.get() : nullptr;
}

// One column of a settings row.
template <typename Row, typename T>
int CfgRowRead(int key, uint64_t stamp, const char* name, T& out) {
  std::unique_ptr<Row> fresh;
  Row* rec = CfgRow<Row>(key, stamp, fresh);
  if (!rec) return 0;
  T value{};
  if (!rec->GetField(name, value)) return 0;
  out = value;
  return 1;
}

// A column of a settings row (the system row, or a till's row: `row` its number) as read last on this
// thread (or that it could not be read: no row, no such column), while the database it was read from
// has not changed since: a sale's fold, the end of day and the trading screens read the same columns
// again and again, each a read of the whole wide row.
template <typename T, typename Read>
int CfgKeptField(int row, const char* name, T& out, Read read) {
  if (!name) return 0;
  struct Kept {
    uint64_t stamp = 0;
    int row = 0;
    int read = 0;
    T value{};
  };
  thread_local std::unordered_map<std::string, Kept> kept;
  const uint64_t stamp = CfgChangeStamp();
  if (stamp != 0) {
    auto it = kept.find(name);
    if (it != kept.end() && it->second.stamp == stamp && it->second.row == row) {
      if (it->second.read) out = it->second.value;
      return it->second.read;
    }
  }
  T value{};
  const int got = read(value, stamp);
  // Stamped as before the read: a change during it is seen at the next call.
  if (stamp != 0) kept[name] = Kept{stamp, row, got, value};
  if (got) out = value;
  return got;
}

template <typename T>
int CfgSysField(const char* name, T& out) {
  return CfgKeptField(kSystemRowNumb, name, out, [name](T& v, uint64_t stamp) { return CfgRowRead<CCfgSys>(kSystemRowNumb, stamp, name, v); });
}

template <typename T>
int CfgTillField(const char* name, T& out) {
  const int till = g_TillNo;
  return CfgKeptField(till, name, out, [till, name](T& v, uint64_t stamp) { return CfgRowRead<CCfgTill>(till, stamp, name, v); });
}

// Reads into a temporary and copies it out only on success.
template <typename T, typename Read>
int CfgReadOut(Read read, T* out) {
  T value{};
  int ok = read(value);
  if (ok && out) *out = value;
  return ok;
}

char g_CategoryText[20];

}  // namespace

int CfgSysGetInt(const char* name, int* out) {
  return CfgReadOut<int>([name](int& v) { return CfgSysField(name, v); }, out);
}

int CfgSysReadLong(const char* name, int32_t* out) {
  return CfgReadOut<int32_t>([name](int32_t& v) {
    long wide = 0;
    int ok = CfgSysField(name, wide);
    v = static_cast<int32_t>(wide);
    return ok;
  }, out);
}

int CfgSysGetString(const char* name, std::string& out) { return CfgSysField(name, out); }

int CfgSysGetString2(const char* name, std::string& out) { return CfgSysGetString(name, out); }

int CfgSysGetDouble(const char* name, double* out) {
  return CfgReadOut<double>([name](double& v) { return CfgSysField(name, v); }, out);
}

int CfgSysGetUInt64(const char* name, uint64_t* out) {
  return CfgReadOut<uint64_t>([name](uint64_t& v) { return CfgSysField(name, v); }, out);
}

int CfgSysGetLong(const char* name, int* out) { return CfgSysGetInt(name, out); }

int CfgSysInt(const char* name) {
  int v = 0;
  CfgSysGetInt(name, &v);
  return v;
}

int CfgSysGetText(const char* name, char* buf, int len) {
  std::string v;
  if (!CfgSysField(name, v) || !buf || len <= 0) return 0;
  size_t n = std::min(v.size(), static_cast<size_t>(len - 1));
  std::memcpy(buf, v.data(), n);
  buf[n] = '\0';
  buf[len - 1] = '\0';
  return 1;
}

int CfgSysNoMaster() {
  int master = -1;
  return CfgSysGetInt("Master", &master) && master == 0 ? 1 : 0;
}

std::string& VatText(std::string& out) {
  out = "VAT";
  CfgSysGetString("VatText", out);
  return out;
}

int CfgTillGetInt(const char* name, int* out) {
  return CfgReadOut<int>([name](int& v) { return CfgTillField(name, v); }, out);
}

int CfgTillReadLong(const char* name, int32_t* out) {
  return CfgReadOut<int32_t>([name](int32_t& v) {
    long wide = 0;
    int ok = CfgTillField(name, wide);
    v = static_cast<int32_t>(wide);
    return ok;
  }, out);
}

int CfgTillGetString(const char* name, std::string& out) { return CfgTillField(name, out); }

int CfgTillGetDouble(const char* name, double* out) {
  return CfgReadOut<double>([name](double& v) { return CfgTillField(name, v); }, out);
}

int CfgTillGetLong(const char* name, int* out) { return CfgTillGetInt(name, out); }

int CfgTillInt(const char* name) {
  int v = 0;
  CfgTillGetInt(name, &v);
  return v;
}

int CfgTillValue(const char* name) { return CfgTillInt(name); }

int CfgTillGetText(const char* name, char* buf, int len) {
  std::string v;
  if (!CfgTillField(name, v) || !buf || len <= 0) return 0;
  if (static_cast<int>(v.size()) >= len) return 0;
  std::memcpy(buf, v.c_str(), v.size() + 1);
  return 1;
}

int TableSwipeEnabled() { return CfgTillInt("TableSwipeEnable"); }
int ServerSwipeEnabled() { return CfgTillInt("ServerSwipeEnable"); }
int MacSwipeEnabled() { return CfgTillInt("MacSwipeEnable"); }
int CCTableSetting() { return CfgTillInt("CCTable"); }

int SysValueGetInt(const char* name, int index, int* out) {
  CSysValue rec;
  if (!name || !rec.Equ(name, index)) return 0;
  if (out) *out = rec.m_Rec.iValue;
  return 1;
}

int SysValueGetString(const char* name, int index, std::string& out) {
  CSysValue rec;
  if (!name || !rec.Equ(name, index)) return 0;
  out = rec.m_Rec.sValue;
  return 1;
}

int SysValueGetText(const char* name, int index, char* buf, int len) {
  std::string v;
  if (!SysValueGetString(name, index, v) || !buf || len <= 0) return 0;
  size_t n = std::min(v.size(), static_cast<size_t>(len - 1));
  std::memcpy(buf, v.data(), n);
  buf[n] = '\0';
  return 1;
}

int CategoryValue(int n) {
  int v = 0;
  SysValueGetInt("Category", n + 1, &v);
  return v;
}

const char* CategoryText(int n) {
  std::string v;
  if (!SysValueGetString("Category", n + 1, v)) {
    std::strcpy(g_CategoryText, "??");
  } else {
    std::snprintf(g_CategoryText, sizeof g_CategoryText, "%.19s", v.c_str());
  }
  return g_CategoryText;
}

int CfgSysCacheLoad() {
  CCfgSys rec;
  if (!rec.Equ(kSystemRowNumb)) return 0;
  if (rec.m_Rec.Master == 0) rec.m_Rec.Master = static_cast<int16_t>(g_TillNo);
  CachedCfgSys = rec.m_Rec;
  CfgSysSetVatRates(CachedCfgSys.Vatv);
  TillLow = 1;
  rec.GetField("TillLow", TillLow);
  TillHigh = CachedCfgSys.Tills + TillLow - 1;
  PeriodNameLoad();
  return 1;
}

void ConfigCacheForget() {
  CachedCfgSys = cfgsys_def{};
  CachedCfgTill = cfgtill_def{};
  TillLow = 1;
  TillHigh = 0;
  PeriodName = "Weekly";
  const float none[6] = {0, 0, 0, 0, 0, 0};
  CfgSysSetVatRates(none);
}

float CfgSysVatRate(int code) {
  if (code < 0 || code > 5) return 0;
  std::lock_guard<std::mutex> hold(g_VatRatesLock);
  return g_VatRates[code];
}

void CfgSysSetVatRates(const float rates[6]) {
  std::lock_guard<std::mutex> hold(g_VatRatesLock);
  for (int i = 0; i < 6; ++i) g_VatRates[i] = rates[i];
}

// One pass over the products for all the codes without a rate: each code's look-up scanned the whole
// table when no product used it.
int CfgSysVatRatesCheck() {
  std::string unrated, sum;
  for (int code = 0; code < 6; ++code) {
    if (CfgSysVatRate(code) != 0) continue;
    const char letter = static_cast<char>('A' + code);
    if (!unrated.empty()) unrated += ',';
    unrated += brenlo::text::Format("'%c'", letter);
    if (!sum.empty()) sum += " + ";
    sum += brenlo::text::Format("MAX(CASE WHEN [VAT]='%c' THEN %d ELSE 0 END)", letter, 1 << code);
  }
  if (unrated.empty()) return 0;
  CDBConn* conn = KWDBApp().GetConnection(0);
  if (!conn) return 0;
  int used = 0;
  try {
    const brenlo::sql::Variant v =
        conn->Connection().QueryValue("SELECT " + sum + " FROM [Products] WHERE [VAT] IN (" + unrated + ")");
    used = v.IsNull() ? 0 : static_cast<int>(v.AsI4());
  } catch (const brenlo::sql::SqlError& e) {
    LogPrintf("VAT codes without a rate: the products could not be read: %s", e.what());
    return 0;
  }
  std::string codes;
  for (int code = 0; code < 6; ++code) {
    if (!(used & (1 << code))) continue;
    if (!codes.empty()) codes += ' ';
    codes += static_cast<char>('A' + code);
  }
  if (codes.empty()) return 0;
  LogPrintf("VAT codes without a rate: %s (Vatv1 to Vatv6 of CfgSys); their sales print no VAT", codes.c_str());
  return static_cast<int>((codes.size() + 1) / 2);
}

namespace {

struct VatCheckThread {
  std::mutex lock;
  std::thread thread;
  ~VatCheckThread() {
    if (thread.joinable()) thread.join();
  }
};

VatCheckThread& VatCheck() {
  static VatCheckThread check;
  return check;
}

}  // namespace

void CfgSysVatRatesCheckStart() {
  VatCheckThread& v = VatCheck();
  std::lock_guard<std::mutex> hold(v.lock);
  if (v.thread.joinable()) return;
  v.thread = std::thread([] {
    RegThread("CfgSysVatRatesCheck");
    if (KWDBApp().GetConnection(1)) CfgSysVatRatesCheck();
    else LogPrintf("VAT codes without a rate: no database connection for the check");
    DBRemoveMyConnection();
    UnregThread();
  });
}

void CfgSysVatRatesCheckWait() {
  VatCheckThread& v = VatCheck();
  std::lock_guard<std::mutex> hold(v.lock);
  if (v.thread.joinable()) v.thread.join();
}

int PeriodNameLoad() {
  int eowDay = -1;
  int rc = CfgSysGetInt("EowDay", &eowDay);
  PeriodName = eowDay == 0 ? "Period" : "Weekly";
  return rc;
}

int CfgTillCacheLoad(int till) {
  CCfgTill rec;
  if (!rec.Equ(till)) return 1;
  CachedCfgTill = rec.m_Rec;
  return 0;
}

int CfgTillLogSizeKB() {
  if (!(CachedCfgTill.OptFlags & TILLOPT_VALID)) return 0;
  return CachedCfgTill.LogSize;
}

int ReloadTillSettings(int x) {
  LoadNetSettings();
  return CfgTillCacheLoad(g_TillNo);
}
