#include "till/network/StatusExchange.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/TillStatus.h"
#include "till/network/TrnPath.h"
#include "till/network/YQNet.h"

namespace brenlo::network {

namespace {

std::atomic<uint32_t> g_MasterStart{0};
std::atomic<uint16_t> g_RemoteCounterCopy{0};
std::atomic<int> g_PriceBandSetHere{0};
std::atomic<int> g_RestoreMark{0};
std::atomic<int> g_Started{0};
const uint32_t g_ProgramStart = static_cast<uint32_t>(std::time(nullptr));
constexpr int kUnknownMaxDays = 30;

// The search over this till's transaction files that goes on where the last exchange stopped.
struct TrnSearch {
  std::mutex lock;
  std::string after;   // the last name taken; empty: from the first
};
TrnSearch& Search() {
  static TrnSearch s;
  return s;
}

std::string LocalTrnFolder() { return paths::Map(TrnFolder()); }

// The transaction the till has open, from the number of this till's sale.
uint32_t OpenSale() { return NetHooks().openSaleTrnno ? NetHooks().openSaleTrnno() : 0; }

// Copies every transaction file to the master's restore folder; stops at the first error.
void SendRestoreFiles() {
  std::vector<std::string> names;
  file::FileList(LocalTrnFolder(), "*.TRN", [&](const std::string& name, uint32_t) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  CYQNet& net = TheYQNet();
  for (const std::string& name : names) {
    const int error = net.NetPut(MasterTill(), TrnPathOf(name).c_str(), ("C:\\Tpro\\DATA\\TRNRestore\\" + name).c_str(), "F");
    if (error) {
      LogPrintf("YQNetStatusExchange: restore copy of %s error %d", name.c_str(), error);
      break;
    }
  }
  g_RestoreMark = g_TillNo;
}

}  // namespace

std::atomic<int> g_MessagesWaiting{0};

uint32_t MasterStartTime() { return g_MasterStart.load(); }

void TrnStatusApply(uint32_t number, int status, uint32_t openSale) {
  if (number == 0 || number == openSale) return;
  if (status == 0 || status == 3 || status < -1) return;
  const std::string path = paths::Map(TrnPath(number));
  if (!file::IsRegularFile(path)) return;
  // A file that does not load is never taken on the master's word.
  const int days = NetHooks().trnFileDays ? NetHooks().trnFileDays(path.c_str()) : -1;
  if (days < 0) return;
  if (status == -1 && days <= kUnknownMaxDays) return;
  const int error = file::FileRemove(path);
  LogPrintf("YQNetStatusExchange: %08x.TRN deleted (status %d)%s", number, status, error ? " failed" : "");
}

void StatusExchangeSetStarted(bool started) { g_Started = started ? 1 : 0; }

void StatusExchangePriceBandSet(int band) { g_PriceBandSetHere = band; }

int StatusExchangeListTrn(uint32_t* numbers, int maximum) {
  const uint32_t openSale = OpenSale();
  std::vector<std::string> names;
  file::FileList(LocalTrnFolder(), "*.TRN", [&](const std::string& name, uint32_t) { names.push_back(name); });
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return text::CompareNoCase(a, b) < 0;
  });
  TrnSearch& s = Search();
  std::lock_guard<std::mutex> hold(s.lock);
  int count = 0;
  bool reachedEnd = true;
  for (const std::string& name : names) {
    if (!s.after.empty() && text::CompareNoCase(name, s.after) <= 0) continue;
    if (count == maximum) {
      reachedEnd = false;
      break;
    }
    s.after = name;
    uint32_t number = 0;
    if (!TrnNumberOfName(name, &number) || number == 0 || number == openSale) continue;
    if (NetHooks().trnHeldHere && NetHooks().trnHeldHere(number)) continue;
    numbers[count++] = number;
  }
  if (reachedEnd) s.after.clear();   // the next exchange starts again from the first file
  return count;
}

void StatusExchangeRestart() {
  TrnSearch& s = Search();
  std::lock_guard<std::mutex> hold(s.lock);
  s.after.clear();
  g_RestoreMark = 0;
}

int YQNetStatusExchange() {
  using namespace status11;
  NetworkHooks& h = NetHooks();
  CYQNet& net = TheYQNet();
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, kStatusLength);
  PutU16(request, YQCMD_STATUS);
  PutU32(request + kRestoreMark, static_cast<uint32_t>(g_RestoreMark.load()));
  const bool started = g_Started.load() != 0;
  uint32_t numbers[kNumberCount - 1] = {};
  int listed = 0;
  if (started && g_RestoreMark.load() == 0) listed = StatusExchangeListTrn(numbers, kNumberCount - 1);
  for (int i = 0; i < listed; ++i) PutU32(request + kNumbers + i * kNumberSize, numbers[i]);
  PutU16(request + kRemoteCounter, g_RemoteCounterCopy.load());
  PutU16(request + kPriceBand, static_cast<uint16_t>(g_PriceBandSetHere.exchange(0)));
  const int32_t position = h.stockPosition ? h.stockPosition() : -1;
  PutU32(request + kStockPosition, static_cast<uint32_t>(position));
  int server = 0, table = 0;
  int32_t amount = 0;
  if (h.openSaleTab && h.openSaleTab(&server, &table, &amount)) {
    PutU16(request + kServer, static_cast<uint16_t>(server));
    PutU16(request + kTable, static_cast<uint16_t>(table));
    PutU32(request + kTabValue, static_cast<uint32_t>(amount));
  }
  if (h.trnnoPeek) PutU32(request + kNextTrnno, h.trnnoPeek());
  static const int diag = [] {
    int v = 0;
    IniGetInt(nullptr, "NETDIAG", &v);
    return v;
  }();
  if (diag) LogPrintf("YQNetStatusExchange: %d transaction numbers reported", listed);
  int error = 0;
  int length = 0;
  const uint8_t* reply = net.SendWaitLen(MasterTill(), kStatusLength, &length, &error);
  const bool offline = g_OfflineFromMaster.load() != 0;
  if (!reply || error != 0) {
    g_RestoreMark = 0;
    if (offline)
      g_MasterConnState = 0;
    else if (g_MasterConnState.load() == 0)
      g_MasterConnState = 1;
    return error ? error : kNetNoReply;
  }
  g_MasterStart = GetU32(reply + kStartTime);
  if (!offline) {
    g_MasterConnState = 0;
  } else if (g_MasterConnState.load() == 0) {
    g_MasterConnState = 1;
  }
  g_RemoteCounterCopy = GetU16(reply + kRemoteCounter);
  if (h.takeStatusReply) h.takeStatusReply(reply, length);
  if (h.dataMonSetMasterCounter) h.dataMonSetMasterCounter(GetS32(reply + kDataMonitor));
  if (const int band = GetS16(reply + kPriceBand); band != 0) {
    LogPrintf("From master: Global priceband set %d", band);
    if (h.setPriceBand) h.setPriceBand(band);
  }
  g_MessagesWaiting = GetS16(reply + kMessages);
  // Only the changes that arrived whole are taken.
  int changes = GetS16(reply + kDeltaCount);
  changes = std::max(0, std::min(changes, (length - kStockChanges) / kStockChangeSize));
  if (position != -1 && h.stockChangesApply)
    h.stockChangesApply(GetU32(reply + kStartTime), changes, reply + kStockChanges);
  const int restoreTill = static_cast<int>(GetU32(reply + kRestoreMark));
  if (g_RestoreMark.load() != 0) {
    if (restoreTill != g_TillNo) g_RestoreMark = 0;
  } else if (started) {
    const uint32_t openSale = OpenSale();
    for (int i = 0; i < kNumberCount; ++i) {
      const uint8_t* entry = reply + kNumbers + i * kNumberSize;
      const uint32_t number = GetU32(entry);
      if (number == 0) break;
      TrnStatusApply(number, GetS16(entry + 4), openSale);
    }
  }
  if (restoreTill == g_TillNo && g_RestoreMark.load() == 0) SendRestoreFiles();
  if (const int manual = GetS16(reply + kManualMM); manual != -1 && h.manualMMVersion) h.manualMMVersion(manual);
  return 0;
}

int StatusExchangeServe(int slave, const uint8_t* request, uint8_t* reply) {
  using namespace status11;
  NetworkHooks& h = NetHooks();
  std::memset(reply, 0, kStatusLength);
  const int restoreMark = static_cast<int>(GetU32(request + kRestoreMark));
  const int restoreTill = h.restoreTill ? h.restoreTill() : 0;
  if (restoreMark != 0 && restoreMark == restoreTill && h.restoreArrived) h.restoreArrived(slave);
  CTillStatus::SetNextTrnno(slave, GetU32(request + kNextTrnno));
  PutU32(reply + kStartTime, IsMasterTill() ? g_ProgramStart : 0);
  if (h.fillStatusReply) h.fillStatusReply(reply);
  PutU32(reply + kRestoreMark, static_cast<uint32_t>(restoreTill));
  if (h.dataMonTillCounter) PutU32(reply + kDataMonitor, static_cast<uint32_t>(h.dataMonTillCounter(slave)));
  if (const int band = GetS16(request + kPriceBand); band != 0) {
    LogPrintf("From till %d: Global priceband set %d", slave, band);
    TillPriceBandBroadcast(band, slave);
    if (h.setPriceBand) h.setPriceBand(band);
  }
  PutU16(reply + kPriceBand, static_cast<uint16_t>(TillPriceBandGet(slave)));
  TillPriceBandSet(slave, 0);
  for (int i = 0; i < kNumberCount; ++i) {
    const uint8_t* in = request + kNumbers + i * kNumberSize;
    uint8_t* out = reply + kNumbers + i * kNumberSize;
    const uint32_t number = GetU32(in);
    PutU32(out, number);
    if (number == 0) break;
    const int status = h.trxStatus ? h.trxStatus(slave, number) : -1;
    PutU16(out + 4, static_cast<uint16_t>(status));
  }
  if (h.messageCount) PutU16(reply + kMessages, static_cast<uint16_t>(h.messageCount(slave)));
  const int server = GetU16(request + kServer);
  if (server != 0 && GetU16(request + kTable) == 0 && h.serverTabSet) h.serverTabSet(server, GetS32(request + kTabValue));
  if (h.remoteCommandCounter) PutU16(reply + kRemoteCounter, h.remoteCommandCounter());
  PutU16(reply + kManualMM, static_cast<uint16_t>(h.manualMMCounter ? h.manualMMCounter() : -1));
  int32_t position = GetS32(request + kStockPosition);
  int changes = 0;
  if (position != -1 && h.stockChangesTake) changes = h.stockChangesTake(&position, reply + kStockChanges, kStockChangesMax);
  PutU32(reply + kStockPosition, static_cast<uint32_t>(position));
  PutU16(reply + kDeltaCount, static_cast<uint16_t>(changes));
  return kStatusLength + kStockChangeSize * changes;
}

}  // namespace brenlo::network
