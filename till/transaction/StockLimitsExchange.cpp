// The stock limits between tills: a till that is not the master sends the deltas of its sales to the
// master (command 94) and takes back the master's stock of those it refused; the master books them
// and hands every numbered change to the other tills in the status exchange.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillData.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/StockLimitsState.h"

using namespace brenlo::transaction::stock86;

namespace {
namespace le = brenlo::le;
namespace net = brenlo::network;

// Command 94 records: PLU u64, quantity (or the master's stock) f32, u16 flags; a record whose PLU is
// 0 ends the list. At most 101 records and the end record go in a payload.
constexpr int kDeltaRecord = 14;
constexpr int kDeltaFirst = 2;
constexpr int kDeltaEnd = 12;   // the bytes of a record that are read

// The records and the zero record that ends them.
int DeltaLength(int records) { return std::min(kDeltaFirst + kDeltaRecord * (records + 1), net::kPayloadMax); }

void PutDelta(uint8_t* p, uint64_t plu, float value, uint16_t flags) {
  le::Put<uint64_t>(p, plu);
  le::Put<float>(p + 8, value);
  le::Put<uint16_t>(p + 12, flags);
}

// The records of a command 94 payload of the given length, up to the first PLU 0.
template <class Visit>
void ForEachDelta(const uint8_t* payload, int length, Visit visit) {
  for (int k = 0; k < C86Feature::kMaxDeltaRecords; ++k) {
    const int at = kDeltaFirst + kDeltaRecord * k;
    if (at + kDeltaEnd > length) break;
    const uint64_t plu = le::Get<uint64_t>(payload + at);
    if (plu == 0) break;
    visit(plu, le::Get<float>(payload + at + 8), le::Get<uint16_t>(payload + at + 12));
  }
}

}  // namespace

void C86Feature::SweepDeltas() {
  EnsureInit();
  State& s = S();
  if (s.master || OffLine()) return;
  // A second sweep would send the deltas of the one under way again: it waits for its end.
  std::lock_guard<std::mutex> one(s.sweeping);
  net::CYQNet& yqnet = net::TheYQNet();
  uint8_t* request = nullptr;
  int records = 0;
  {
    Hold hold(s.lock);
    if (s.deltas.empty()) return;
    request = yqnet.GetSendBuffer();
    std::memset(request, 0, net::kPayloadMax);
    net::PutU16(request, net::YQCMD_STOCK86);
    // Stock given back goes first, so that the master can book what it makes room for.
    for (const bool givingBack : {true, false}) {
      for (SPlu86d& d : s.deltas) {
        if (records >= kMaxDeltaRecords) break;
        if (d.quantity == 0 || (d.quantity < 0) != givingBack) continue;
        PutDelta(request + kDeltaFirst + kDeltaRecord * records, d.plu, d.quantity, (d.flags & kAuthorised) ? 1 : 0);
        d.flags |= kSent;
        ++records;
      }
    }
    if (records == 0) {
      s.deltas.clear();   // only deltas of quantity 0
      return;
    }
  }
  // The master is asked without the lock, so that sales go on while it answers.
  int length = 0, status = 0, error = 0;
  const uint8_t* reply = yqnet.Exchange(net::MasterTill(), DeltaLength(records), &length, &status, &error);
  if (!reply || error != 0 || status != 0) {
    LogPrintf("C86Feature::SweepDeltas SendReceive failed %d/%d", error, status);
    return;
  }
  Hold hold(s.lock);
  ForEachDelta(reply, length, [&](uint64_t plu, float stock, uint16_t) {
    if (!std::isfinite(stock)) return;
    LogPrintf("C86Feature: the master refused stock of PLU %llu (stock %g)", static_cast<unsigned long long>(plu),
              static_cast<double>(stock));
    SetStock(plu, stock);
    s.refused.emplace_back(plu, stock);
  });
  s.deltas.erase(std::remove_if(s.deltas.begin(), s.deltas.end(), [](const SPlu86d& d) { return d.flags & kSent; }),
                 s.deltas.end());
}

uint16_t C86Feature::OnStockDeltas(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  EnsureInit();
  State& s = S();
  if (!s.master) return 5;
  Hold hold(s.lock);
  std::memset(reply, 0, net::kPayloadMax);
  net::PutU16(reply, net::YQCMD_STOCK86);
  int refused = 0;
  ForEachDelta(request, net::kPayloadMax, [&](uint64_t plu, float quantity, uint16_t flags) {
    // A quantity that is not a number would make the stock one: the record is dropped.
    if (!std::isfinite(quantity)) {
      LogPrintf("C86Feature: till %d sent no quantity for PLU %llu", source, static_cast<unsigned long long>(plu));
      return;
    }
    if (BookDelta(plu, quantity, (flags & 1) != 0)) return;
    float stock = 0;
    if (!Lookup(plu, stock)) return;
    LogPrintf("C86Feature: till %d may not take %g of PLU %llu (stock %g)", source, static_cast<double>(quantity),
              static_cast<unsigned long long>(plu), static_cast<double>(stock));
    PutDelta(reply + kDeltaFirst + kDeltaRecord * refused, plu, stock, 0);
    ++refused;
  });
  *replyLength = static_cast<uint16_t>(DeltaLength(refused));
  return 0;
}

int C86Feature::TakeDeltas(int32_t& number, uint8_t* buffer, int size) {
  EnsureInit();
  State& s = S();
  Hold hold(s.lock);
  if (!s.master) return 0;
  const int room = std::max(size, 0) / kChangeRecordSize;
  if (s.debug) {
    LogPrintf("DEBUG86  id=%d max=%d", number, size);
    for (auto it = s.changes.rbegin(); it != s.changes.rend() && it->first > number; ++it)
      LogPrintf("DEBUG86 skip id=%d", it->first);
  }
  int count = 0;
  for (auto it = s.changes.upper_bound(number); it != s.changes.end() && count < room; ++it, ++count) {
    const SPlu86l& c = it->second;
    uint8_t* p = buffer + kChangeRecordSize * count;
    le::Put<uint64_t>(p, c.plu);
    le::Put<float>(p + 8, c.stock);
    le::Put<int32_t>(p + 12, c.number);
    number = c.number;
    if (s.debug) LogPrintf("DEBUG86 take id=%d", c.number);
  }
  return count;
}

bool C86Feature::HasNewer(int32_t number) {
  uint8_t record[kChangeRecordSize];
  return TakeDeltas(number, record, sizeof record) > 0;
}

void C86Feature::ApplyUpdates(int count, const uint8_t* records) {
  EnsureInit();
  State& s = S();
  Hold hold(s.lock);
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = records + kChangeRecordSize * i;
    const uint64_t plu = le::Get<uint64_t>(p);
    const float stock = le::Get<float>(p + 8);
    if (std::isfinite(stock)) SetStock(plu, stock);
    else LogPrintf("C86Feature: the master's change of PLU %llu holds no stock", static_cast<unsigned long long>(plu));
    s.lastReceived = std::max(s.lastReceived, le::Get<int32_t>(p + 12));
  }
}

int32_t C86Feature::ExchangePosition() {
  EnsureInit();
  State& s = S();
  Hold hold(s.lock);
  return s.mode == kDisabled ? -1 : s.lastReceived;
}

void C86Feature::OnExchangeChanges(uint32_t masterStart, int count, const uint8_t* records) {
  EnsureInit();
  State& s = S();
  if (s.master) return;
  {
    Hold hold(s.lock);
    const bool restarted = s.masterStart != 0 && masterStart != 0 && masterStart != s.masterStart;
    if (masterStart != 0) s.masterStart = masterStart;
    if (restarted) {
      // Its numbers no longer follow the ones this till took: the next exchange fetches every limit.
      LogPrintf("C86Feature: the master started again: its stock limits are fetched anew");
      s.stock.clear();
      s.lastReceived = 0;
      return;
    }
  }
  if (count <= 0) return;
  // With the limits cleared at each start of day, a till takes changes only while its session is open.
  if (ClearAtSOD(0) == 0 || TillStateCached(g_TillNo) == 1) ApplyUpdates(count, records);
}

int32_t C86Feature::LastReceived() {
  Hold hold(S().lock);
  return S().lastReceived;
}

int C86Feature::QueuedDeltas() {
  Hold hold(S().lock);
  return static_cast<int>(S().deltas.size());
}
