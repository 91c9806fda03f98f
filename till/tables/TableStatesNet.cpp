// The table-state calls of every till: the master's store when this till is the master, command 90 to
// the master otherwise; and the master's side of command 90.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/TableStates.h"

namespace net = brenlo::network;
using tabstat = CTableStates::tabstat;

namespace {

// Sub-operations of command 90.
enum : uint32_t { kSubFetch = 1, kSubSet = 2, kSubGet = 4, kSubResend = 5 };
// Length of the fetch, set and resend requests; the last field used, at offset 18, ends at 22 and
// the rest is sent as zero.
constexpr int kShortRequest = 30;
// The get request carries a whole record at offset 18, which ends at 70; the remaining 12 bytes
// are zero.
constexpr int kGetRequest = 82;
// The command is at 0, the record count at 10 and the flag for more at 14; records start right
// after, at 18.
constexpr int kFetchHeader = 18;
constexpr int kFetchRecordsMax = 1397;   // the master's room for records: 26 of them
// 1397 / 52 gives 26 whole records, so a full reply is 18 + 26 * 52 = 1370 bytes.
constexpr int kFetchMost = kFetchRecordsMax / CTableStates::kRecordSize;

// Guards only the pointer below. Callers copy the shared_ptr and work without this lock, and their
// copy keeps the store alive if it is replaced or stopped meanwhile.
std::mutex g_instanceLock;
std::shared_ptr<CTableStates> g_instance;
std::atomic<net::CYQNet*> g_net{nullptr};

net::CYQNet& Net() {
  net::CYQNet* n = g_net.load();
  return n ? *n : net::TheYQNet();
}

// The second case covers a till flagged as master while no master till number is set.
bool MasterHere() { return net::IsMasterTill() || (g_IsMaster && net::MasterTill() == 0); }
bool OffLine() { return net::g_OfflineFromMaster.load() != 0; }

// Writes the 52 bytes of a record field by field, at the offsets the header asserts. GetRecord
// must stay its exact mirror, including the order of the nine integers.
void PutRecord(uint8_t* p, const tabstat& r) {
  int32_t ints[9] = {r.TblNo, r.Split, r.SrvNo, r.Status, r.Covers, r.OpenTime, r.AccessTime, r.UpdateID, r.CustNo};
  for (int i = 0; i < 9; ++i) net::PutU32(p + 4 * i, static_cast<uint32_t>(ints[i]));
  uint64_t bits = 0;
  // The double travels as its bit pattern, low half first: 1.0 puts 0 at offset 36 and 0x3FF00000
  // at 40.
  std::memcpy(&bits, &r.LastChangeTime, 8);
  net::PutU32(p + 36, static_cast<uint32_t>(bits));
  net::PutU32(p + 40, static_cast<uint32_t>(bits >> 32));
  net::PutU32(p + 44, static_cast<uint32_t>(r.LastChangeStatus));
  net::PutU32(p + 48, static_cast<uint32_t>(r.Total));
}

// Reads 52 bytes from p; the caller checks beforehand that a reply is long enough.
tabstat GetRecord(const uint8_t* p) {
  tabstat r{};
  int32_t* ints[9] = {&r.TblNo, &r.Split, &r.SrvNo, &r.Status, &r.Covers, &r.OpenTime, &r.AccessTime, &r.UpdateID,
                      &r.CustNo};
  for (int i = 0; i < 9; ++i) *ints[i] = net::GetS32(p + 4 * i);
  const uint64_t bits = net::GetU32(p + 36) | (static_cast<uint64_t>(net::GetU32(p + 40)) << 32);
  std::memcpy(&r.LastChangeTime, &bits, 8);
  r.LastChangeStatus = net::GetS32(p + 44);
  r.Total = net::GetS32(p + 48);
  return r;
}

// The calling thread's request buffer, zeroed, with the command and sub-operation.
uint8_t* Request(uint32_t sub, int length) {
  uint8_t* p = Net().GetSendBuffer();
  // Clears what an earlier request left in the buffer, so fields a caller does not set go out as
  // zero.
  std::memset(p, 0, static_cast<size_t>(length));
  net::PutU16(p, net::YQCMD_TABLESTATES);
  net::PutU32(p + 2, sub);
  return p;
}

}  // namespace

std::shared_ptr<CTableStates> TableStatesInstance() {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  return g_instance;
}

void TableStatesBindNet(net::CYQNet* n) { g_net = n; }

// Replaces any earlier store. The old one is let go before the new one is built, and the new one
// loads before it is published, so other threads see either no store or a complete one.
void TableStatesStart() {
  std::shared_ptr<CTableStates> old;
  {
    std::lock_guard<std::mutex> hold(g_instanceLock);
    old.swap(g_instance);
  }
  // Done outside the lock, so callers asking for the instance do not wait while a store is
  // destroyed.
  old.reset();
  // A till that is not the master keeps no store, and its calls go out as command 90.
  if (!MasterHere()) return;
  auto store = std::make_shared<CTableStates>();
  {
    std::lock_guard<std::mutex> hold(g_instanceLock);
    g_instance = store;
  }
  // Registered after the store is published, so the first request already finds it.
  net::YQNetRegisterHandler(net::YQCMD_TABLESTATES, &TableStatesNetHandler);
  // The bills the registry found open at its start get their automatic levels now that the store is up.
  brenlo::registry::CYQRegistryTrx& registry = brenlo::registry::Registry();
  bool more = false;
  const int everything = 1 << 30;   // bytes: the master's own list, in one piece
  for (const brenlo::registry::yqtrx_def& e : registry.ListFrom(0, everything, more))
    if (!e.Closed()) registry.TableStatesRecovered(e);
}

// The store is destroyed after the lock is released, or later, when the last call still holding a
// copy returns.
void TableStatesStop() {
  std::shared_ptr<CTableStates> old;
  {
    std::lock_guard<std::mutex> hold(g_instanceLock);
    old.swap(g_instance);
  }
}

// Returns the number of records placed in buffer, 0 also when off-line; -1 means no usable answer
// from the master and -2 a malformed one. *more is false on those paths.
int FetchStates(int32_t since, void* buffer, int bufferSize, bool* more) {
  if (more) *more = false;
  // Whole records only: 520 bytes hold 10, and a negative size counts as 0.
  const int room = std::max(bufferSize, 0) / CTableStates::kRecordSize;
  if (MasterHere()) {
    if (TableStatesHeldNoneAbove(since)) return 0;   // a page's pass with nothing changed takes no lock
    auto store = TableStatesInstance();
    if (!store || room == 0) return 0;
    // The record is byte-packed (alignment 1): the caller's bytes take it as they are.
    return store->Fetch(since, static_cast<tabstat*>(buffer), room, more);
  }
  if (OffLine()) return 0;
  uint8_t* p = Request(kSubFetch, kShortRequest);
  net::PutU32(p + 6, static_cast<uint32_t>(since));
  int error = 0, length = 0;
  const uint8_t* reply = Net().SendWaitLen(net::MasterTill(), kShortRequest, &length, &error);
  if (!reply || error) {
    LogPrintf("FetchStates: couldn't get status (%d)", error ? error : -1);
    return -1;
  }
  if (length < kFetchHeader || net::GetU16(reply) != net::YQCMD_TABLESTATES) return -2;
  const int32_t n = net::GetS32(reply + 10);
  if (n < 0) return -2;
  // No more than arrived and than the caller has room for.
  const int arrived = (length - kFetchHeader) / CTableStates::kRecordSize;
  // The count in the reply is not relied on alone. With 26 announced and arrived but room for 10,
  // 10 are taken.
  const int take = std::min({static_cast<int>(n), arrived, room});
  auto* out = static_cast<uint8_t*>(buffer);
  for (int i = 0; i < take; ++i) {
    const tabstat r = GetRecord(reply + kFetchHeader + CTableStates::kRecordSize * i);
    // Copied as bytes, because the caller's buffer need not be aligned for a record.
    std::memcpy(out + CTableStates::kRecordSize * i, &r, CTableStates::kRecordSize);
  }
  // Also true when this side cut the list short, so the caller knows to ask again from the last
  // number it received.
  if (more) *more = (net::GetU32(reply + 14) & 1) != 0 || take < n;
  return take;
}

// Asks for a single record. A failed fetch is negative and therefore counts as no change.
bool TableStatesChangedSince(int32_t since) {
  tabstat one{};
  return FetchStates(since, &one, sizeof one, nullptr) > 0;
}

// The caller fills in TblNo and Split. rec is overwritten only when a record was found, so after a
// 0 it still holds what was passed in.
int TableStatesGet(tabstat& rec) {
  if (rec.TblNo == 0) return 0;
  if (MasterHere()) {
    auto store = TableStatesInstance();
    return store ? store->Get(rec) : 0;
  }
  if (OffLine()) return 0;
  uint8_t* p = Request(kSubGet, kGetRequest);
  PutRecord(p + 18, rec);
  int error = 0, length = 0;
  const uint8_t* reply = Net().SendWaitLen(net::MasterTill(), kGetRequest, &length, &error);
  // 70 is the 18 bytes before the record plus its 52; anything shorter cannot hold a whole record.
  if (!reply || error || length < 70) {
    LogPrintf("TableStatesGet: couldn't get status (%d)", error ? error : -1);
    return 0;
  }
  // In the reply this field holds the found flag, where the request had the sub-operation.
  if (net::GetU32(reply + 2) == 0) return 0;
  rec = GetRecord(reply + 18);
  return 1;
}

// 0 stands for an unused table, an unknown one and a failed request alike.
int TableStatesGetLevel(int table, int split) {
  tabstat r{};
  r.TblNo = table;
  r.Split = split;
  return TableStatesGet(r) ? r.Status : 0;
}

// Reports nothing back: on another till, a failed send is only logged and the change is not
// repeated.
void TableStatesSet(int table, int split, int operation, int32_t value) {
  if (table == 0) return;
  if (MasterHere()) {
    if (auto store = TableStatesInstance()) store->Set(table, split, operation, value);
    return;
  }
  if (OffLine()) return;
  uint8_t* p = Request(kSubSet, kShortRequest);
  net::PutU32(p + 6, static_cast<uint32_t>(table));
  net::PutU32(p + 10, static_cast<uint32_t>(split));
  net::PutU32(p + 14, static_cast<uint32_t>(operation));
  net::PutU32(p + 18, static_cast<uint32_t>(value));
  int error = 0;
  const uint8_t* reply = Net().SendWait(net::MasterTill(), kShortRequest, &error);
  if (!reply || error) LogPrintf("TableStatesSet: couldn't send status (%d)", error ? error : -1);
}

namespace TableStates {
// Returns how many splits got a new number; 0 also when off-line or when the request fails.
int Resend(int table, bool firstOnly) {
  if (MasterHere()) {
    auto store = TableStatesInstance();
    return store ? store->Resend(table, firstOnly) : 0;
  }
  if (OffLine()) return 0;
  uint8_t* p = Request(kSubResend, kShortRequest);
  net::PutU32(p + 6, static_cast<uint32_t>(table));
  net::PutU32(p + 14, firstOnly ? 1u : 0u);
  int error = 0, length = 0;
  const uint8_t* reply = Net().SendWaitLen(net::MasterTill(), kShortRequest, &length, &error);
  // The count sits at offset 18 and takes 4 bytes, hence at least 22.
  if (!reply || error || length < 22) {
    LogPrintf("TableStates::Resend %d error (%d)", table, error ? error : -1);
    return 0;
  }
  return net::GetS32(reply + 18);
}
}  // namespace TableStates

// This call and the two below act on the local store only; on a till without one they do nothing
// and send nothing.
void TableStatesDeferWrites(bool on) {
  if (auto store = TableStatesInstance()) store->DeferWrites(on);
}

int TableStatesFlush(int table, int split) {
  auto store = TableStatesInstance();
  return store ? store->Flush(table, split) : 0;
}

void TableStatesReset() {
  if (auto store = TableStatesInstance()) store->Reset();
}

// Decodes the request at the offsets the senders above use, so both sides must change together.
uint16_t TableStatesNetHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  // Only the master keeps a store: elsewhere nothing is answered.
  auto store = TableStatesInstance();
  if (!store) return 0;
  switch (net::GetU32(request + 2)) {
    case kSubFetch: {
      tabstat records[kFetchMost];
      bool more = false;
      // Copies at most 26 records; the store's lock is held only inside Fetch, not while the reply
      // is built.
      const int n = store->Fetch(net::GetS32(request + 6), records, kFetchMost, &more);
      std::memset(reply, 0, kFetchHeader);
      net::PutU16(reply, net::YQCMD_TABLESTATES);
      net::PutU32(reply + 10, static_cast<uint32_t>(n));
      net::PutU32(reply + 14, more ? 1u : 0u);
      for (int i = 0; i < n; ++i) PutRecord(reply + kFetchHeader + CTableStates::kRecordSize * i, records[i]);
      *replyLength = static_cast<uint16_t>(kFetchHeader + CTableStates::kRecordSize * n);
      return 0;
    }
    case kSubSet:
      // Leaves the reply untouched; the sender looks only at whether an answer came and at the
      // error code.
      store->Set(net::GetS32(request + 6), net::GetS32(request + 10), net::GetS32(request + 14),
                 net::GetS32(request + 18));
      return 0;
    case kSubGet: {
      // Only the table and split matter for the search. When nothing is found, the record goes
      // back as it was sent, with the flag at 0.
      tabstat rec = GetRecord(request + 18);
      const int found = store->Get(rec);
      std::memset(reply, 0, 70);
      net::PutU16(reply, net::YQCMD_TABLESTATES);
      net::PutU32(reply + 2, found ? 1u : 0u);
      PutRecord(reply + 18, rec);
      *replyLength = 70;
      return 0;
    }
    case kSubResend: {
      std::memset(reply, 0, kShortRequest);
      // The request is echoed, and only the count at offset 18 is filled in afterwards.
      std::memcpy(reply, request, kShortRequest);
      const int touched = store->Resend(net::GetS32(request + 6), net::GetU32(request + 14) != 0);
      net::PutU32(reply + 18, static_cast<uint32_t>(touched));
      *replyLength = kShortRequest;
      return 0;
    }
    default:
      return 0;
  }
}
