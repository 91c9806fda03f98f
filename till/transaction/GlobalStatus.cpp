/*
 * Keeps a status record for each till in one memory image, which the master till owns and writes
 * to a file. On the master the setters change the image under the table's lock; another till sends
 * changes to its own record as message 92, and StatusHandler applies them on the master. Loaded
 * sets up the till range, and on the master the image, on first use. Most setters only mark the
 * image dirty; it reaches the disk through Init, Save or a change of trading date.
 */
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
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"

namespace {

// The image is a 32-byte header followed by one 333-byte record per till. The text is the last
// field: 132 + 200 characters + a zero = 333.
constexpr size_t kHeaderSize = 32, kRecordSize = 333;
// Both dates lie in the header as eight characters with no closing zero, at 4 to 11 and 12 to 19.
constexpr size_t kTradingDate = 4, kEndedDate = 12, kDateSize = 8;
// The command value takes bytes 14 to 17, up to the till state at 18. It is not aligned to four
// bytes, so fields are read and written through le::Get and le::Put, not through a cast pointer.
constexpr size_t kRecCommandStatus = 12, kRecCommandValue = 14, kRecText = 132, kTextMax = 200;
constexpr size_t kRecShift = 6, kRecTillState = 18, kRecLogonState = 20, kRecServer = 8;
// The log-on state that goes with no server: wherever this state is written, the record's server
// is set to 0 as well.
constexpr int kLogonNone = 8;
constexpr size_t kRecExchange = 10, kRecLogoffStatus = 22, kRecProgramStatus = 24, kRecProgramValue = 26;
constexpr size_t kRecPair = 34, kRecServerFlag = 38, kRecConnected = 30;
// Message 92: code, sub-operation, three values, then the text (at most 399 characters and a zero).
constexpr int kMsgTextMax = 399;
// These numbers travel in message 92, so sender and master must agree on them. The handler answers
// 91 to a number it has no case for, such as 6.
enum StatusSub { kSubExchange = 0, kSubCommand = 1, kSubProgram = 2, kSubTillState = 3, kSubLogonState = 4,
                 kSubLogoffStatus = 5, kSubPair = 7, kSubText = 8, kSubShift = 9, kSubTillStart = 10,
                 kSubServerFlag = 11 };

// The posting flag (the system setting "UsePexonBOS", cleared without the back-office feature) and the
// switch that only a build without posting would clear; the last answer logged (-1 none yet).
std::atomic<bool> g_postingFlag{false};
constexpr int kBosSwitch = 1;
std::atomic<int> g_lastPosting{-1};
// This till's latest command status, kept here because a till that is not the master has no
// records to read it back from.
std::atomic<int> g_ownCommandStatus{0};

// The lock guards all the other members. On a till that is not the master, loaded is true while
// image stays empty: the range is known but there are no records.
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

// The caller holds the lock and uses the pointer only while holding it, since Reset empties the
// image. With firstTill 1, till 3 starts at 32 + 333 * 2 = 698. Null means no image or a till
// outside the range, and the getters turn that into -1 or an empty text.
uint8_t* Record(Table& t, int till) {
  if (t.image.empty() || till < t.firstTill || till > t.lastTill) return nullptr;
  return t.image.data() + kHeaderSize + kRecordSize * static_cast<size_t>(till - t.firstTill);
}

// Expects the image already sized and zeroed by Loaded. Without a readable file every record gets
// till state 4 and is otherwise left at zero.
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
  // The file's own header says where its records start. Each record is then placed by the till
  // number stored in it, not by its position, so a file written for another range still loads:
  // with tills 1 to 5 in the file and a range of 3 to 6, records 3 to 5 are taken over and 6 stays
  // zero.
  size_t at = brenlo::le::Get<uint16_t>(data.data());
  while (at + 4 <= data.size()) {
    const size_t length = brenlo::le::Get<uint16_t>(data.data() + at);
    // A wrong length or a record cut short ends the reading, as the next record's start is no
    // longer known. Records copied before it are kept.
    if (length != kRecordSize || at + length > data.size()) {
      LogPrintf("GlobalStatus:ReadStatusFile error %d", 50);
      break;
    }
    const int till = brenlo::le::Get<uint16_t>(data.data() + at + 2);
    if (uint8_t* rec = Record(t, till)) std::memcpy(rec, data.data() + at, kRecordSize);
    at += length;
  }
}

// The caller holds the lock. False leaves loaded unset, so a later call tries again once the till
// range is configured.
bool Loaded(Table& t) {
  if (t.loaded) return true;
  const int low = TillLow, tills = CachedCfgSys.Tills;
  if (low < 1 || low > 255 || tills <= 0) return false;
  t.firstTill = low;
  // Till numbers stop at 255: a low till of 200 with 100 tills gives 200 to 255, which is 56
  // records.
  t.lastTill = low + tills - 1 > 255 ? 255 : low + tills - 1;
  t.loaded = true;
  // Any other till stops here, with the range but no image.
  if (!g_IsMaster) return true;
  t.image.assign(kHeaderSize + kRecordSize * static_cast<size_t>(t.lastTill - t.firstTill + 1), 0);
  ReadStatusFile(t);
  for (int till = t.firstTill; till <= t.lastTill; ++till) {
    uint8_t* rec = Record(t, till);
    // Length and till number are stamped after the file is read, because records the file did not
    // hold are still zero and would end the next load at that point.
    brenlo::le::Put<uint16_t>(rec, kRecordSize);
    brenlo::le::Put<uint16_t>(rec + 2, static_cast<uint16_t>(till));
  }
  // The file's header was copied over the image's, so its record offset and till number are set
  // again to match this image.
  brenlo::le::Put<uint16_t>(t.image.data(), kHeaderSize);
  brenlo::le::Put<uint16_t>(t.image.data() + 2, g_TillNo);
  t.dirty = true;
  return true;
}

// A till that is not the master sends its change to the master (message 92); 1 when the master took
// it. A till whose network does not run, or that trades off-line, sends nothing.
int GlobalStatusSend(int sub, int first, int second, int third, const std::string& text, int* previous = nullptr) {
  using namespace brenlo::network;
  CYQNet& net = TheYQNet();
  // The send buffer is asked for only when the network runs and the till is not off-line; null
  // covers all three cases.
  uint8_t* request = net.Running() && !g_OfflineFromMaster ? net.GetSendBuffer() : nullptr;
  if (!request) {
    if (LogOnce("CGlobalStatus: no network"))
      LogPrintf("CGlobalStatus: no network to the master, status changes stay here");
    return 0;
  }
  // The text is cut to 399 characters, so the longest message is 18 + 399 + 1 = 418 bytes.
  const size_t length = text.size() < kMsgTextMax ? text.size() : kMsgTextMax;
  PutU16(request, YQCMD_GLOBALSTATUS);
  PutU32(request + 2, static_cast<uint32_t>(sub));
  PutU32(request + 6, static_cast<uint32_t>(first));
  PutU32(request + 10, static_cast<uint32_t>(second));
  PutU32(request + 14, static_cast<uint32_t>(third));
  std::memcpy(request + 18, text.data(), length);
  request[18 + length] = 0;
  int error = 0, replyLength = 0, status = 0;
  const uint8_t* reply = net.Exchange(MasterTill(), static_cast<int>(18 + length + 1), &replyLength, &status, &error);
  // No reply, an error or a non-zero status all count as not taken, and previous is left
  // untouched.
  if (!reply || error || status) return 0;
  // Sub-operations 0 and 3 answer the value the master's record held before.
  if (previous && replyLength >= 10) *previous = static_cast<int16_t>(GetS32(reply + 6));
  return 1;
}

void PutText(uint8_t* rec, const char* text, size_t size) {
  // Clearing all 201 bytes first removes the tail of a longer old text and leaves a closing zero
  // even after a full 200 characters.
  std::memset(rec + kRecText, 0, kTextMax + 1);
  std::memcpy(rec + kRecText, text, size < kTextMax ? size : kTextMax);
}

// The caller holds the lock. An unchanged image counts as saved unless force is set. After a
// failed write dirty stays set, so the next save tries again.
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
  // The length is given explicitly because the date has no closing zero; without it the string
  // would run on into the following bytes.
  return std::string(reinterpret_cast<const char*>(t.image.data() + offset), kDateSize);
}

}  // namespace

bool CGlobalStatus::UsePexonBOS() {
  const bool flag = g_postingFlag.load();
  const int on = flag && kBosSwitch ? 1 : 0;
  // exchange stores the new answer and returns the old one, so a line is logged only when the
  // answer changes. The starting -1 differs from both answers, so the first call logs too.
  if (g_lastPosting.exchange(on) != on)
    LogPrintf("CGlobalStatus::UsePexonBOS enable: %s (%d  %d)", on ? "ON" : "OFF", flag ? -1 : 0, kBosSwitch);
  return on != 0;
}

void CGlobalStatus::LoadPostingFlag() {
  int column = 0;
  CfgSysGetInt("UsePexonBOS", &column);
  g_postingFlag = column != 0 && (g_FeatureWord & 0x10u) != 0;
}

void CGlobalStatus::SetUsePexonBOS(bool on) { g_postingFlag = on; }

int CGlobalStatus::Init() {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  // Before the table is first loaded, this call puts the posting state in the log; its result is
  // not needed.
  if (!t.loaded) UsePexonBOS();
  // Registered even if the table cannot be loaded yet; until it is, the handler answers 90.
  if (g_IsMaster) brenlo::network::YQNetRegisterHandler(brenlo::network::YQCMD_GLOBALSTATUS, &CGlobalStatus::StatusHandler);
  // The forced save writes the image even when nothing changed. A till that is not the master has
  // no image and so gets 0 here, although its range is loaded.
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
  // A short date is filled up with '0' characters: "1234" is stored as "12340000", and an empty
  // one as eight zeros. Anything past eight characters is cut.
  std::memset(text, '0', sizeof text);
  std::memcpy(text, date.data(), date.size() < kDateSize ? date.size() : kDateSize);
  std::memcpy(t.image.data() + kTradingDate, text, kDateSize);
  t.dirty = true;
  // Saved at once, unlike most changes. On 0 from a failed write the image already holds the new
  // date and stays dirty.
  return SaveLocked(t, false);
}

int CGlobalStatus::EndTradingDate() {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || t.image.empty()) return 0;
  // The copy has to come before the clearing, or the ended date would be lost. For the same reason
  // a new trading date must be set before this is called again.
  std::memcpy(t.image.data() + kEndedDate, t.image.data() + kTradingDate, kDateSize);
  std::memset(t.image.data() + kTradingDate, '0', kDateSize);
  t.dirty = true;
  return SaveLocked(t, false);
}

int CGlobalStatus::SetTillState(int till, int state, int* previous) {
  Table& t = T();
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (!Loaded(t)) return 0;
  }
  // A till that is not the master can change only its own record; for any other till number
  // nothing is sent and the result is 0. Here previous comes from the master's reply.
  if (!g_IsMaster) return till == g_TillNo ? GlobalStatusSend(kSubTillState, state, 0, 0, "", previous) : 0;
  std::lock_guard<std::mutex> hold(t.lock);
  uint8_t* rec = Record(t, till);
  if (!rec) return 0;
  const int before = brenlo::le::Get<int16_t>(rec + kRecTillState);
  if (previous) *previous = before;
  // Only a real change logs the server off. Setting the state the till already has keeps its
  // log-on state and server, and still returns 1.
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
  // Also -1 on a till that is not the master, where Record finds no image.
  return rec ? brenlo::le::Get<int16_t>(rec + kRecTillState) : -1;
}

int CGlobalStatus::SetShift(int shift) {
  Table& t = T();
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (!Loaded(t)) return 0;
    // The master can finish under the lock. Otherwise the block ends first, so the lock is free
    // again before the message goes out.
    if (g_IsMaster) {
      uint8_t* rec = Record(t, g_TillNo);
      if (!rec) return 0;
      brenlo::le::Put<int16_t>(rec + kRecShift, static_cast<int16_t>(shift));
      t.dirty = true;
      return 1;
    }
  }
  return GlobalStatusSend(kSubShift, shift, 0, 0, "");
}

int CGlobalStatus::SetCommandStatus(int till, int status, int value, const std::string& text) {
  // Remembered before anything can fail, so it holds even when the master could not be reached.
  if (till == g_TillNo) g_ownCommandStatus = status;
  Table& t = T();
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (!Loaded(t)) return 0;
  }
  // Not holding the table while the master is asked: on one computer the master's handler takes it.
  if (!g_IsMaster) return till == g_TillNo ? GlobalStatusSend(kSubCommand, status, 0, value, text) : 0;
  std::lock_guard<std::mutex> hold(t.lock);
  // Till 0 stands for all tills but the master itself. With range 1 to 4 and the master as till 1,
  // records 2, 3 and 4 are set.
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
  // For till 0 the result is 0 however many records were set, so it says nothing about success.
  // For a single till it is 1 or 0.
  return till == 0 ? 0 : set;
}

int CGlobalStatus::SetCommandStatusF(int status, int value, const char* format, ...) {
  char text[kTextMax + 1];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts the text to 200 characters and closes it with a zero, which is what the
  // record's text field holds.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return SetCommandStatus(g_TillNo, status, value, text);
}

int CGlobalStatus::GetCommandStatus(int till) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || till < t.firstTill || till > t.lastTill) return -1;
  // Off the master the answer is this till's own remembered status, whichever till of the range is
  // asked about.
  if (!g_IsMaster) return g_ownCommandStatus.load();
  const uint8_t* rec = Record(t, till);
  return rec ? brenlo::le::Get<int16_t>(rec + kRecCommandStatus) : -1;
}

std::string CGlobalStatus::GetCommandText(int till) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!Loaded(t) || !g_IsMaster) return "";
  const uint8_t* rec = Record(t, till);
  if (!rec) return "";
  const char* text = reinterpret_cast<const char*>(rec + kRecText);
  // strnlen keeps the read inside the field even if the loaded file had no closing zero there.
  return std::string(text, strnlen(text, kTextMax));
}

std::string CGlobalStatus::TradingDateText() { return HeaderText(kTradingDate); }
std::string CGlobalStatus::EndedDateText() { return HeaderText(kEndedDate); }

// ---- the consolidation's counters (master only) ----

namespace {

// The counters fill bytes 40 to 131: two floats at 40 and 44, then pairs of count and value of
// eight bytes each, and the lone no-sale count at 128. The text starts right behind them at 132.
constexpr size_t kRecSession = 4, kRecFloat1 = 40, kCountersEnd = 132;
constexpr size_t kPromoItems = 48, kVoidTrns = 56, kVoidItems = 64, kVipTrns = 72, kRefundItems = 80,
                 kMixMatchItems = 88, kPayments = 96, kTransactions = 104, kNoSales = 128;

// Runs `change` on the till's record under the lock, on the master with the table loaded.
template <typename Change>
int MasterChange(int till, Change change) {
  // change runs with the lock held, and std::mutex is not recursive, so it must not call a
  // CGlobalStatus method that takes the lock. The record is only marked dirty here, not saved.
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
  // The count lies at offset and the value four bytes after it.
  brenlo::le::Put<int32_t>(rec + offset, brenlo::le::Get<int32_t>(rec + offset) + count);
  brenlo::le::Put<int32_t>(rec + offset + 4, brenlo::le::Get<int32_t>(rec + offset + 4) + value);
}

}  // namespace

int CGlobalStatus::SetSessionId(int till, int session) {
  return MasterChange(till, [&](uint8_t* rec) { brenlo::le::Put<int16_t>(rec + kRecSession, static_cast<int16_t>(session)); });
}

int CGlobalStatus::SetFloat(int till, int drawer, int32_t value) {
  if (drawer != 1 && drawer != 2) return 0;
  // Drawer 1 goes to offset 40 and drawer 2 to 44; the check above keeps other numbers out of the
  // neighbouring counters.
  return MasterChange(till, [&](uint8_t* rec) { brenlo::le::Put<int32_t>(rec + kRecFloat1 + 4 * (drawer - 1), value); });
}

int CGlobalStatus::SessionReset(int till) {
  // Clears 132 - 40 = 92 bytes, floats included. Session number, states and text lie outside that
  // stretch and are kept.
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
  // A training transaction is reported as done but counted nowhere.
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
  // A voided transaction adds to this one pair only; its items and payments reach no other
  // counter.
  if (h.StateFlags & trnflags::kVoid) {
    AddPair(own, kVoidTrns, 1, h.TotValue);
  } else {
    if (h.StateFlags2 & trnflags::kHasVipLine) AddPair(own, kVipTrns, 1, h.TotValue);
    AddPair(own, kTransactions, 1, h.TotValue);
    for (int i = 0; i < tran.ItemCount(); ++i) {
      const item5_def& it = *tran.GetItem(i);
      // An item with a TillID of its own is counted on that till's record, while the transaction
      // and its payments stay with the till in the head.
      uint8_t* rec = it.TillID > 0 ? place(static_cast<int>(it.TillID)) : own;
      const bool live = !IsVoid(it);
      // The tests are independent, so one item can count several times: a live refund line that
      // also has a promotion adds its amount to both pairs.
      if (live && it.Promotion != 0) AddPair(rec, kPromoItems, 1, it.Amount);
      if (live && (it.LineFlags & itemflags::kRefund)) AddPair(rec, kRefundItems, 1, it.Amount);
      // This pair counts pieces, not lines: a quantity of 3 with an amount of 900 adds 3 and 900.
      if (live && (it.LineFlags & itemflags::kMixMatch)) AddPair(rec, kMixMatchItems, static_cast<int32_t>(it.Quantity), it.Amount);
      // Voided lines flagged as condiment or tied are left out of the count.
      if (!live && !(it.LineFlags & itemflags::kCondiment) && !(it.PluFlags & itemflags::kTiedLine)) AddPair(rec, kVoidItems, 1, it.Amount);
    }
    // The const_cast is there only to reach GetPayment; the payment is read, not changed.
    for (int i = 0; i < tran.PaymentCount(); ++i) AddPair(own, kPayments, 1, const_cast<CTransaction&>(tran).GetPayment(i)->Amount);
  }
  t.dirty = true;
  return 1;
}

int32_t CGlobalStatus::Counter(int till, int offset) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const uint8_t* rec = Loaded(t) && !t.image.empty() ? Record(t, till) : nullptr;
  // offset is a byte position in the record, from 40 to 128 so that four bytes fit before the
  // text. A counter that really holds -1 looks the same as a refusal.
  if (!rec || offset < static_cast<int>(kRecFloat1) || offset + 4 > static_cast<int>(kCountersEnd)) return -1;
  return brenlo::le::Get<int32_t>(rec + offset);
}

// ---- the connection tracker and the server log-on tracking (master only) ----

int CGlobalStatus::SetConnected(int till, int connected) {
  const int done = MasterChange(till, [&](uint8_t* rec) {
    brenlo::le::Put<int16_t>(rec + kRecConnected, static_cast<int16_t>(connected));
  });
  // The hook runs after MasterChange has released the lock, so it may call back into this class
  // without blocking itself. It runs on every successful call with connected 0, not only when the
  // value changes.
  if (done && !connected && brenlo::transaction::TranHooks().attendanceTillDropped)
    brenlo::transaction::TranHooks().attendanceTillDropped(till);
  return done;
}

int CGlobalStatus::GetConnected(int till) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const uint8_t* rec = Loaded(t) ? Record(t, till) : nullptr;
  return rec ? brenlo::le::Get<int16_t>(rec + kRecConnected) : -1;
}

int CGlobalStatus::SetServer(int till, int server) {
  return MasterChange(till, [&](uint8_t* rec) {
    brenlo::le::Put<int16_t>(rec + kRecServer, static_cast<int16_t>(server));
  });
}

int CGlobalStatus::SetLogonState(int till, int state) {
  return MasterChange(till, [&](uint8_t* rec) {
    brenlo::le::Put<int16_t>(rec + kRecLogonState, static_cast<int16_t>(state));
    // Logging off clears the server too, so a server number does not outlive its log-on.
    if (state == kLogonNone) brenlo::le::Put<int16_t>(rec + kRecServer, 0);
  });
}

int CGlobalStatus::GetServer(int till) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const uint8_t* rec = Loaded(t) ? Record(t, till) : nullptr;
  return rec ? brenlo::le::Get<int16_t>(rec + kRecServer) : -1;
}

// ---- this till's program and log-off status, a till's text, server flag and start ----

namespace {

// On the master the till's record changes here; another till sends a change of its own record.
template <typename Change>
int OwnOrSend(int till, int sub, int first, int third, const std::string& text, Change change) {
  // change runs on the master only; elsewhere sub stands in for it. The handler's case for sub
  // must therefore make the same change as the lambda, or a till's record would depend on which
  // till made the call.
  if (g_IsMaster) return MasterChange(till, change);
  return till == g_TillNo ? GlobalStatusSend(sub, first, 0, third, text) : 0;
}

}  // namespace

int CGlobalStatus::SetProgramStatus(int status) {
  // The -1 is sent as the third value, which the handler stores as the program value, matching the
  // lambda below.
  return OwnOrSend(g_TillNo, kSubProgram, status, -1, "", [&](uint8_t* rec) {
    brenlo::le::Put<int16_t>(rec + kRecProgramStatus, static_cast<int16_t>(status));
    brenlo::le::Put<int32_t>(rec + kRecProgramValue, -1);
    // A record has a single text, shared by command status, program status and SetStatusText; the
    // last writer wins, so this wipes an earlier command text.
    PutText(rec, "", 0);
  });
}

int CGlobalStatus::GetProgramStatus(int till) {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const uint8_t* rec = Loaded(t) ? Record(t, till) : nullptr;
  return rec ? brenlo::le::Get<int16_t>(rec + kRecProgramStatus) : -1;
}

int CGlobalStatus::SetLogonStatus(int status) {
  return OwnOrSend(g_TillNo, kSubLogoffStatus, status, 0, "", [&](uint8_t* rec) {
    // This is the log-off field at 22, separate from the log-on state that SetLogonState writes at
    // 20.
    brenlo::le::Put<int16_t>(rec + kRecLogoffStatus, static_cast<int16_t>(status));
  });
}

int CGlobalStatus::SetStatusText(int till, const std::string& text) {
  return OwnOrSend(till, kSubText, 0, 0, text, [&](uint8_t* rec) { PutText(rec, text.data(), text.size()); });
}

int CGlobalStatus::SetServerFlag(int till, int flag) {
  return OwnOrSend(till, kSubServerFlag, flag, 0, "", [&](uint8_t* rec) {
    brenlo::le::Put<int16_t>(rec + kRecServerFlag, static_cast<int16_t>(flag));
  });
}

// Clears what belongs to the till's previous run: command and log-off status, log-on state and
// server. Till state, shift, session and counters are kept.
int CGlobalStatus::TillStart(int till) {
  return OwnOrSend(till, kSubTillStart, 0, 0, "", [&](uint8_t* rec) {
    brenlo::le::Put<int16_t>(rec + kRecCommandStatus, 0);
    brenlo::le::Put<int16_t>(rec + kRecLogoffStatus, 0);
    brenlo::le::Put<int16_t>(rec + kRecLogonState, kLogonNone);
    brenlo::le::Put<int16_t>(rec + kRecServer, 0);
  });
}

// Changes not yet saved are dropped. The next call that needs the table takes the range from the
// configuration again and, on the master, reads the file again.
void CGlobalStatus::Reset() {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  t.loaded = false;
  t.image.clear();
  t.dirty = false;
}

// The master's handler of message 92: the sending till's record changed as the sub-operation says.
uint16_t CGlobalStatus::StatusHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  using namespace brenlo::network;
  if (!g_IsMaster) return 5;
  // The offsets mirror GlobalStatusSend: code at 0, then four 32-bit values from 2, then the text
  // at 18.
  const int sub = GetS32(request + 2), first = GetS32(request + 6), second = GetS32(request + 10);
  const int third = GetS32(request + 14);
  const char* text = reinterpret_cast<const char*>(request + 18);
  const size_t textSize = strnlen(text, kMsgTextMax);
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  // The record is chosen by the sending till, not by anything in the message, so a till changes
  // only its own. The handler does not load the table itself; it relies on Init or another call
  // having done so.
  uint8_t* rec = t.loaded ? Record(t, source) : nullptr;
  if (!rec) return 90;
  int previous = 0;
  switch (sub) {
    case kSubExchange:
      previous = brenlo::le::Get<int16_t>(rec + kRecExchange);
      brenlo::le::Put<int16_t>(rec + kRecExchange, static_cast<int16_t>(first));
      break;
    case kSubCommand:
      brenlo::le::Put<int16_t>(rec + kRecCommandStatus, static_cast<int16_t>(first));
      brenlo::le::Put<int32_t>(rec + kRecCommandValue, third);
      PutText(rec, text, textSize);
      LogPrintf("SetCommandStatus: Till=%d status=%d %d", source, first, third);
      break;
    case kSubProgram:
      brenlo::le::Put<int16_t>(rec + kRecProgramStatus, static_cast<int16_t>(first));
      brenlo::le::Put<int32_t>(rec + kRecProgramValue, third);
      PutText(rec, text, textSize);
      break;
    case kSubTillState:
      previous = brenlo::le::Get<int16_t>(rec + kRecTillState);
      // The same rule as in SetTillState: a repeated state leaves the log-on state and server
      // alone.
      if (previous != first) {
        brenlo::le::Put<int16_t>(rec + kRecTillState, static_cast<int16_t>(first));
        brenlo::le::Put<int16_t>(rec + kRecLogonState, kLogonNone);
        brenlo::le::Put<int16_t>(rec + kRecServer, 0);
      }
      break;
    case kSubLogonState:
      brenlo::le::Put<int16_t>(rec + kRecLogonState, static_cast<int16_t>(first));
      if (first == kLogonNone) brenlo::le::Put<int16_t>(rec + kRecServer, 0);
      break;
    case kSubLogoffStatus: brenlo::le::Put<int16_t>(rec + kRecLogoffStatus, static_cast<int16_t>(first)); break;
    case kSubPair:
      brenlo::le::Put<int16_t>(rec + kRecPair, static_cast<int16_t>(first));
      // The second half of the pair lies at 36, just before the server flag at 38.
      brenlo::le::Put<int16_t>(rec + kRecPair + 2, static_cast<int16_t>(second));
      break;
    case kSubText: PutText(rec, text, textSize); break;
    case kSubShift: brenlo::le::Put<int16_t>(rec + kRecShift, static_cast<int16_t>(first)); break;
    // Has to match the lambda in TillStart, which does this on the master itself.
    case kSubTillStart:
      brenlo::le::Put<int16_t>(rec + kRecCommandStatus, 0);
      brenlo::le::Put<int16_t>(rec + kRecLogoffStatus, 0);
      brenlo::le::Put<int16_t>(rec + kRecLogonState, kLogonNone);
      brenlo::le::Put<int16_t>(rec + kRecServer, 0);
      break;
    case kSubServerFlag: brenlo::le::Put<int16_t>(rec + kRecServerFlag, static_cast<int16_t>(first)); break;
    // Leaves before dirty is set, as nothing was changed.
    default: return 91;
  }
  t.dirty = true;
  // Only these two report an old value. The reply is 2 + 4 * 4 = 18 bytes with the old value at 6,
  // where GlobalStatusSend reads it once at least 10 bytes have come back.
  if (sub == kSubExchange || sub == kSubTillState) {
    std::memset(reply, 0, 18);
    PutU16(reply, YQCMD_GLOBALSTATUS);
    PutU32(reply + 2, static_cast<uint32_t>(sub == kSubTillState ? 3 : 0));
    PutU32(reply + 6, static_cast<uint32_t>(previous));
    *replyLength = 18;
  }
  return 0;
}
