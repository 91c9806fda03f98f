/*
 * Holds a map from transaction number to customer in the master's memory and joins it with the
 * registry's table entries to make a list of tables with their customers. Init switches the list
 * on and, on the master, refills the map from the stored transactions; Set then keeps it current.
 * GetSortedList builds the list file itself on the master or off-line, and otherwise asks by
 * command 87, answered by Handler, and fetches the file. The file carries customer numbers only,
 * and names are added on reading. One lock guards the map.
 */
#include "till/registry/CustomerTables.h"

#include <algorithm>
#include <cstring>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/TrnPath.h"
#include "till/network/YQNet.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

namespace {

using network::GetU16;
using network::GetU32;
using network::PutU16;
using network::PutU32;

constexpr int kPage = 1000;
constexpr int kBuckets = 997;
constexpr int kNameMax = 21;
constexpr char kUnknown[] = "????";

int Setting(const char* key) {
  int value = 0;
  IniGetInt(nullptr, key, &value);
  return value;
}

// Customer 0, an unknown number and a record with an empty display name all give the same
// placeholder, so a list row is never without a name.
std::string DisplayName(uint32_t customer) {
  if (customer == 0) return kUnknown;
  CCustomer1 record;
  if (!record.Equ(static_cast<int>(customer))) return kUnknown;
  std::string name = record.GetDisplayName(kNameMax, 0);
  return name.empty() ? kUnknown : name;
}

}  // namespace

CCustomerTableControl& CCustomerTableControl::Get() {
  static CCustomerTableControl* control = new CCustomerTableControl;
  return *control;
}

bool CCustomerTableControl::IsMaster() const {
  return network::MasterTill() == (till_ ? till_ : g_TillNo);
}

void CCustomerTableControl::Init(network::CYQNet* net, int till) {
  net_ = net;
  till_ = till;
  int customers = 0;
  CfgSysGetInt("CustomersEnable", &customers);
  if (!customers && !TableStatusLevelsInUse()) return;
  retain_ = Setting("TABLEUNUSEDRETAININFO") != 0;
  {
    // The lock is released before the map is refilled, because Set takes the same mutex and it is
    // not recursive.
    std::lock_guard<std::mutex> hold(lock_);
    map_.clear();
    map_.rehash(kBuckets);
  }
  // Must come before the refill below: Set does nothing while the list is off.
  on_ = true;
  if (IsMaster()) {
    // The map lives only in the master's memory: it is made again from the registered bills.
    int table = 0, split = 0;
    bool more = true;
    while (more) {
      const std::vector<yqtrx_def> page = Registry().TableList(0, table, split, kPage, more, true);
      if (page.empty()) break;
      for (const yqtrx_def& e : page) {
        if (!e.TblNo || !e.TrnNo) continue;
        CTransaction t;
        if (t.LoadFrom(paths::Map(network::TrnPath(e.TrnNo)), 1)) Set(e, t.head.CustomerID);
      }
      table = page.back().TblNo;
      // The next page continues from the last entry of this one. For table 0 the server number
      // takes the split's place in the cursor: a page ending at table 12 split 3 continues from
      // (12, 3), one ending at table 0 server 7 from (0, 7).
      split = table ? page.back().Split : page.back().SrvNo;
    }
  }
  network::YQNetRegisterHandler(network::YQCMD_CUSTNAMES, &Handler);
  if (net) net->RegisterHandler(network::YQCMD_CUSTNAMES, &Handler);
}

void CCustomerTableControl::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  map_.clear();
  on_ = false;
  retain_ = false;
  net_ = nullptr;
  till_ = 0;
}

bool CCustomerTableControl::Set(const yqtrx_def& entry, uint32_t customer) {
  if (!on_ || !IsMaster()) return false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A closed bill on table 5 keeps its customer only when retain_ is set; a closed one on table
    // 0 is dropped either way. Erasing a transaction that has no entry does no harm.
    if (customer == 0 || (entry.Closed() && (entry.TblNo == 0 || !retain_)))
      map_.erase(entry.TrnNo);
    else
      map_[entry.TrnNo] = Cctcix{entry.TrnNo, customer};
  }
  if (entry.TblNo) TableStatesSet(entry.TblNo, entry.Split, 5, static_cast<int32_t>(customer));
  return true;
}

uint32_t CCustomerTableControl::Customer(uint32_t trnNo) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto it = map_.find(trnNo);
  return it == map_.end() ? 0 : it->second.customer;
}

bool CCustomerTableControl::BuildList(int till, std::string& path) {
  path = CNListPath(till);
  bool more = false;
  // The registry is read before lock_ is taken, so Set on another thread waits only while the
  // records are put together.
  const std::vector<yqtrx_def> entries = Registry().TableList(0, 0, 0, kCNListMax, more, true);
  if (Registry().GetLastError()) {
    LogPrintf("CCustomerTableControl::BuildList: Fetch error %d", Registry().GetLastError());
    return false;
  }
  std::vector<uint8_t> out;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const yqtrx_def& e : CNListEntries(entries)) {
      const auto it = map_.find(e.TrnNo);
      // A split is represented by the entry CNListEntries chose; if that transaction has no
      // customer, the split is left out of the file.
      if (it == map_.end()) continue;
      uint8_t r[kCTRecord] = {};
      PutU16(r, e.TblNo);
      PutU16(r + 2, e.Split);
      PutU32(r + 4, it->second.customer);
      CNPutEntryTail(r + 8, e);
      out.insert(out.end(), r, r + kCTRecord);
    }
  }
  const file::WriteResult w = file::WriteFileAtomic(paths::Map(path), out.data(), out.size());
  if (!w) {
    LogPrintf("CCustomerTableControl::BuildList: Out File error %d", w.error);
    return false;
  }
  return true;
}

bool CCustomerTableControl::GetSortedList(std::vector<CTRecord>& out) {
  // Emptied first, and filled only after the last check that can fail, so the caller gets no rows
  // together with false.
  out.clear();
  std::string path;
  if (IsMaster() || network::g_OfflineFromMaster.load()) {
    if (!BuildList(till_ ? till_ : g_TillNo, path)) return false;
  } else {
    network::CYQNet& net = net_ ? *net_ : network::TheYQNet();
    int error = 0;
    const int result = CN87AskList(net, path, &error);
    if (error) LogPrintf("CCustomerTableControl::GetSortedList: couldn't get list (%d)", error);
    if (result) return false;
    const int fetched = net.NetFetch(network::MasterTill(), path.c_str(), path.c_str(), nullptr);
    if (fetched != 0 && fetched != network::kFileNothingDone) {
      LogPrintf("CCustomerTableControl::GetSortedList: YQNet.NetFetch fail (%d)", fetched);
      return false;
    }
  }
  std::vector<uint8_t> data;
  int error = 0;
  if (!file::ReadWholeFile(paths::Map(path), data, &error, static_cast<size_t>(kCNListMax) * kCTRecord)) {
    LogPrintf("CCustomerTableControl::GetSortedList: open fail (%d)", error);
    return false;
  }
  // Both lists write to the same path with different record sizes. Two 41-byte name records make
  // 82 bytes, which is no multiple of 24 and is refused.
  if (data.size() % kCTRecord != 0) {
    LogPrintf("CCustomerTableControl::GetSortedList: %s is not a whole number of records (%zu bytes)", path.c_str(),
              data.size());
    return false;
  }
  for (size_t at = 0; at < data.size(); at += kCTRecord) {
    const uint8_t* r = data.data() + at;
    CTRecord c;
    c.table = GetU16(r);
    c.split = GetU16(r + 2);
    c.customer = GetU32(r + 4);
    c.state = GetU32(r + 8);
    c.till = GetU32(r + 12);
    c.server = GetU32(r + 16);
    c.trnNo = GetU32(r + 20);
    // The name is looked up on the till that reads the list, since the record holds just the
    // number.
    c.name = DisplayName(c.customer);
    out.push_back(std::move(c));
  }
  // The order comes from CustomerNameListCompare, which takes its own entry type. Narrowing table
  // and split to 16 bits loses nothing, as both were read as 16-bit values.
  std::sort(out.begin(), out.end(), [](const CTRecord& a, const CTRecord& b) {
    const CustomerNameEntry x{static_cast<uint16_t>(a.table), static_cast<uint16_t>(a.split),
                              static_cast<int32_t>(a.customer), a.name};
    const CustomerNameEntry y{static_cast<uint16_t>(b.table), static_cast<uint16_t>(b.split),
                              static_cast<int32_t>(b.customer), b.name};
    return CustomerNameListCompare(x, y) < 0;
  });
  return true;
}

uint16_t CCustomerTableControl::Handler(uint16_t source, const uint8_t* request, uint8_t* reply,
                                        uint16_t* replyLength) {
  CCustomerTableControl& c = Get();
  if (!c.IsMaster()) return 57;
  std::memset(reply, 0, kCN87Length);
  *replyLength = kCN87Length;
  if (GetU16(request + 4) != 2) return 0;   // names are not stored by this list
  std::string path;
  // BuildList sets the path before it can fail, so a failed build still sends one; the result word
  // of 1 makes CN87AskList ignore it.
  const bool built = c.BuildList(source, path);
  PutU16(reply, network::YQCMD_CUSTNAMES);
  PutU16(reply + 2, built ? 0 : 1);
  network::PutText(reply + 6, kCN87PathMax, path.c_str());
  return 0;
}

void CustTableInit(network::CYQNet* net, int till) { CCustomerTableControl::Get().Init(net, till); }

bool CustTableSet(const yqtrx_def& entry, uint32_t customer) { return CCustomerTableControl::Get().Set(entry, customer); }

}  // namespace brenlo::registry
