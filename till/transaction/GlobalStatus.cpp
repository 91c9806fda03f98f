#include "till/transaction/GlobalStatus.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr size_t kHeaderSize = 32, kRecordSize = 333;
constexpr size_t kTradingDate = 4, kEndedDate = 12, kDateSize = 8;
constexpr size_t kRecCommandStatus = 12, kRecCommandValue = 14, kRecText = 132, kTextMax = 200;
constexpr size_t kRecShift = 6, kRecTillState = 18, kRecLogonState = 20, kRecServer = 8;
constexpr int kLogonNone = 8;

std::atomic<bool> g_usePexonBOS{false};
std::atomic<int> g_ownCommandStatus{0};

struct Table {
  std::mutex lock;
  bool loaded = false;
  int firstTill = 0, lastTill = 0;
  std::vector<uint8_t> image;   // master only
  bool dirty = false;
};

Table& T() {
  static Table t;
  return t;
}

std::string FilePath() { return brenlo::paths::Map("Data\\REMOUT\\PoSStatus.bin"); }

uint8_t* Record(Table& t, int till) {
  if (t.image.empty() || till < t.firstTill || till > t.lastTill) return nullptr;
  return t.image.data() + kHeaderSize + kRecordSize * static_cast<size_t>(till - t.firstTill);
}

void ReadStatusFile(Table& t) {
  std::vector<uint8_t> data;
  if (!brenlo::file::ReadWholeFile(FilePath(), data)) {
    for (int till = t.firstTill; till <= t.lastTill; ++till)
      brenlo::le::Put<int16_t>(Record(t, till) + kRecTillState, 4);
    return;
  }
  if (data.size() < kHeaderSize) {
    LogPrintf("GlobalStatus:ReadStatusFile error %d", 10);
    return;
  }
  std::memcpy(t.image.data(), data.data(), kHeaderSize);
  size_t at = brenlo::le::Get<uint16_t>(data.data());
  while (at + 4 <= data.size()) {
    const size_t length = brenlo::le::Get<uint16_t>(data.data() + at);
    if (length != kRecordSize || at + length > data.size()) {
      LogPrintf("GlobalStatus:ReadStatusFile error %d", 50);
      break;
    }
    const int till = brenlo::le::Get<uint16_t>(data.data() + at + 2);
    if (uint8_t* rec = Record(t, till)) std::memcpy(rec, data.data() + at, kRecordSize);
    at += length;
  }
}

bool Loaded(Table& t) {
  if (t.loaded) return true;
  const int low = TillLow, tills = CachedCfgSys.Tills;
  if (low < 1 || low > 255 || tills <= 0) return false;
  t.firstTill = low;
  t.lastTill = low + tills - 1 > 255 ? 255 : low + tills - 1;
  t.loaded = true;
  if (!g_IsMaster) return true;
  t.image.assign(kHeaderSize + kRecordSize * static_cast<size_t>(t.lastTill - t.firstTill + 1), 0);
  ReadStatusFile(t);
  for (int till = t.firstTill; till <= t.lastTill; ++till) {
    uint8_t* rec = Record(t, till);
    brenlo::le::Put<uint16_t>(rec, kRecordSize);
    brenlo::le::Put<uint16_t>(rec + 2, static_cast<uint16_t>(till));
  }
  brenlo::le::Put<uint16_t>(t.image.data(), kHeaderSize);
  brenlo::le::Put<uint16_t>(t.image.data() + 2, g_TillNo);
  t.dirty = true;
  return true;
}

// On a till that is not the master the change goes to the master as a network message, which is
// not built yet.
int NotOnMaster(const char* what) {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("CGlobalStatus::%s: sending to the master is not available", what);
  return 0;
}

int SaveLocked(Table& t, bool force) {
  if (!g_IsMaster || !t.loaded || t.image.empty()) return 0;
  if (!t.dirty && !force) return 1;
  brenlo::paths::MakeDirs(brenlo::paths::Map("Data\\REMOUT"));
  if (!brenlo::file::WriteFileAtomic(FilePath(), t.image.data(), t.image.size())) return 0;
  t.dirty = false;
  return 1;
}

std::string HeaderText(size_t offset) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || t.image.empty()) return {};
  return std::string(reinterpret_cast<const char*>(t.image.data() + offset), kDateSize);
}

}  // namespace

bool CGlobalStatus::UsePexonBOS() { return g_usePexonBOS; }
void CGlobalStatus::SetUsePexonBOS(bool on) { g_usePexonBOS = on; }

int CGlobalStatus::Init() {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  return Loaded(t) && !t.image.empty() && SaveLocked(t, true) ? 1 : 0;
}

int CGlobalStatus::Save(int force) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  return SaveLocked(t, force != 0);
}

int CGlobalStatus::SetTradingDate(const std::string& date) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || t.image.empty()) return 0;
  char text[kDateSize];
  std::memset(text, '0', sizeof text);
  std::memcpy(text, date.data(), date.size() < kDateSize ? date.size() : kDateSize);
  std::memcpy(t.image.data() + kTradingDate, text, kDateSize);
  t.dirty = true;
  return SaveLocked(t, false);
}

int CGlobalStatus::EndTradingDate() {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || t.image.empty()) return 0;
  std::memcpy(t.image.data() + kEndedDate, t.image.data() + kTradingDate, kDateSize);
  std::memset(t.image.data() + kTradingDate, '0', kDateSize);
  t.dirty = true;
  return SaveLocked(t, false);
}

int CGlobalStatus::SetTillState(int till, int state, int* previous) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t)) return 0;
  if (!g_IsMaster) return NotOnMaster("SetTillState");
  uint8_t* rec = Record(t, till);
  if (!rec) return 0;
  const int before = brenlo::le::Get<int16_t>(rec + kRecTillState);
  if (previous) *previous = before;
  if (before != state) {
    brenlo::le::Put<int16_t>(rec + kRecTillState, static_cast<int16_t>(state));
    brenlo::le::Put<int16_t>(rec + kRecLogonState, kLogonNone);
    brenlo::le::Put<int16_t>(rec + kRecServer, 0);
    t.dirty = true;
  }
  return 1;
}

int CGlobalStatus::GetTillState(int till) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const uint8_t* rec = Loaded(t) ? Record(t, till) : nullptr;
  return rec ? brenlo::le::Get<int16_t>(rec + kRecTillState) : -1;
}

int CGlobalStatus::SetShift(int shift) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t)) return 0;
  if (!g_IsMaster) return NotOnMaster("SetShift");
  uint8_t* rec = Record(t, g_TillNo);
  if (!rec) return 0;
  brenlo::le::Put<int16_t>(rec + kRecShift, static_cast<int16_t>(shift));
  t.dirty = true;
  return 1;
}

int CGlobalStatus::SetCommandStatus(int till, int status, int value, const std::string& text) {
  if (till == g_TillNo) g_ownCommandStatus = status;
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t)) return 0;
  if (!g_IsMaster) return NotOnMaster("SetCommandStatus");
  const int first = till == 0 ? t.firstTill : till, last = till == 0 ? t.lastTill : till;
  int set = 0;
  for (int each = first; each <= last; ++each) {
    uint8_t* rec = Record(t, each);
    if (!rec || (till == 0 && each == g_TillNo)) continue;
    brenlo::le::Put<int16_t>(rec + kRecCommandStatus, static_cast<int16_t>(status));
    brenlo::le::Put<int32_t>(rec + kRecCommandValue, value);
    std::memset(rec + kRecText, 0, kTextMax + 1);
    std::memcpy(rec + kRecText, text.data(), text.size() < kTextMax ? text.size() : kTextMax);
    t.dirty = true;
    ++set;
    LogPrintf("SetCommandStatus: Till=%d status=%d %d", each, status, value);
  }
  return till == 0 ? 0 : set;
}

int CGlobalStatus::SetCommandStatusF(int status, int value, const char* format, ...) {
  char text[kTextMax + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return SetCommandStatus(g_TillNo, status, value, text);
}

int CGlobalStatus::GetCommandStatus(int till) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || till < t.firstTill || till > t.lastTill) return -1;
  if (!g_IsMaster) return g_ownCommandStatus.load();
  const uint8_t* rec = Record(t, till);
  return rec ? brenlo::le::Get<int16_t>(rec + kRecCommandStatus) : -1;
}

std::string CGlobalStatus::TradingDateText() { return HeaderText(kTradingDate); }
std::string CGlobalStatus::EndedDateText() { return HeaderText(kEndedDate); }

// ---- the consolidation's counters (master only) ----

namespace {

constexpr size_t kRecSession = 4, kRecFloat1 = 40, kCountersEnd = 132;
constexpr size_t kPromoItems = 48, kVoidTrns = 56, kVoidItems = 64, kVipTrns = 72, kRefundItems = 80,
                 kMixMatchItems = 88, kPayments = 96, kTransactions = 104, kNoSales = 128;

// Runs `change` on the till's record under the lock, on the master with the table loaded.
template <typename Change>
int MasterChange(int till, Change change) {
  if (!g_IsMaster) return 0;
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || t.image.empty()) return 0;
  uint8_t* rec = Record(t, till);
  if (!rec) return 0;
  change(rec);
  t.dirty = true;
  return 1;
}

// Adds a count and a value to the pair at `offset`.
void AddPair(uint8_t* rec, size_t offset, int32_t count, int32_t value) {
  brenlo::le::Put<int32_t>(rec + offset, brenlo::le::Get<int32_t>(rec + offset) + count);
  brenlo::le::Put<int32_t>(rec + offset + 4, brenlo::le::Get<int32_t>(rec + offset + 4) + value);
}

}  // namespace

int CGlobalStatus::SetSessionId(int till, int session) {
  return MasterChange(till, [&](uint8_t* rec) { brenlo::le::Put<int16_t>(rec + kRecSession, static_cast<int16_t>(session)); });
}

int CGlobalStatus::SetFloat(int till, int drawer, int32_t value) {
  if (drawer != 1 && drawer != 2) return 0;
  return MasterChange(till, [&](uint8_t* rec) { brenlo::le::Put<int32_t>(rec + kRecFloat1 + 4 * (drawer - 1), value); });
}

int CGlobalStatus::SessionReset(int till) {
  return MasterChange(till, [](uint8_t* rec) { std::memset(rec + kRecFloat1, 0, kCountersEnd - kRecFloat1); });
}

int CGlobalStatus::AddNoSale(int till) {
  return MasterChange(till, [](uint8_t* rec) {
    brenlo::le::Put<int32_t>(rec + kNoSales, brenlo::le::Get<int32_t>(rec + kNoSales) + 1);
  });
}

int CGlobalStatus::AddTransaction(const CTransaction& tran) {
  if (!g_IsMaster) return 0;
  const trnhead_def& h = tran.head;
  if (h.ModeFlags & trnflags::kTraining) return 1;
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || t.image.empty()) return 0;
  // A till outside the range counts as this till, and this till outside it as the first.
  auto place = [&](int till) {
    if (till <= 0 || till < t.firstTill || till > t.lastTill) till = g_TillNo;
    if (till < t.firstTill || till > t.lastTill) till = t.firstTill;
    return Record(t, till);
  };
  uint8_t* own = place(static_cast<int>(h.Till));
  if (!own) return 0;
  if (h.StateFlags & trnflags::kVoid) {
    AddPair(own, kVoidTrns, 1, h.TotValue);
  } else {
    if (h.StateFlags2 & trnflags::kHasVipLine) AddPair(own, kVipTrns, 1, h.TotValue);
    AddPair(own, kTransactions, 1, h.TotValue);
    for (int i = 0; i < tran.ItemCount(); ++i) {
      const item5_def& it = *tran.GetItem(i);
      uint8_t* rec = it.TillID > 0 ? place(static_cast<int>(it.TillID)) : own;
      const bool live = !IsVoid(it);
      if (live && it.Promotion != 0) AddPair(rec, kPromoItems, 1, it.Amount);
      if (live && (it.LineFlags & itemflags::kRefund)) AddPair(rec, kRefundItems, 1, it.Amount);
      if (live && (it.LineFlags & itemflags::kMixMatch)) AddPair(rec, kMixMatchItems, static_cast<int32_t>(it.Quantity), it.Amount);
      if (!live && !(it.LineFlags & itemflags::kCondiment) && !(it.PluFlags & itemflags::kTiedLine)) AddPair(rec, kVoidItems, 1, it.Amount);
    }
    for (int i = 0; i < tran.PaymentCount(); ++i) AddPair(own, kPayments, 1, const_cast<CTransaction&>(tran).GetPayment(i)->Amount);
  }
  t.dirty = true;
  return 1;
}

int32_t CGlobalStatus::Counter(int till, int offset) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const uint8_t* rec = Loaded(t) && !t.image.empty() ? Record(t, till) : nullptr;
  if (!rec || offset < static_cast<int>(kRecFloat1) || offset + 4 > static_cast<int>(kCountersEnd)) return -1;
  return brenlo::le::Get<int32_t>(rec + offset);
}

void CGlobalStatus::Reset() {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  t.loaded = false;
  t.image.clear();
  t.dirty = false;
}
