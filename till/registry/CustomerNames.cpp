/*
 * Keeps a fixed-size name slot for each table and split in a file on the master, and turns the
 * registry's table entries into a list of named tables. CNInit must run first, since each slot
 * offset is checked against the table count it sets. On the master CNSave writes the slot
 * directly; another till sends command 87, which CNHandler answers there by storing a name or
 * building a list file. A reader gets the path from CNGetList and passes it to CNGetSorted, which
 * fetches, decodes and sorts the file. One lock covers each use of the slot file.
 */
#include "till/registry/CustomerNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"

namespace brenlo::registry {

namespace {

using network::GetU16;
using network::GetU32;
using network::PutU16;
using network::PutU32;

constexpr char kFile[] = "DATA\\CUSTNAME.DAT";
constexpr int kReplyLength = kCN87Length;
constexpr int kPathMax = kCN87PathMax;

struct CNState {
  std::mutex lock;   // the file's slots
  bool on = false;
  int tables = 0;
  network::CYQNet* net = nullptr;
  int till = 0;
};

CNState& S() {
  static CNState* s = new CNState;
  return *s;
}

network::CYQNet& Net() { return S().net ? *S().net : network::TheYQNet(); }
int OwnTill() { return S().till ? S().till : g_TillNo; }
bool IsMaster() { return network::MasterTill() == OwnTill(); }
std::string FilePath() { return paths::Map(kFile); }

// The slot's byte offset, or -1 outside the system's tables and the list's splits.
long SlotOffset(int table, int split) {
  // Tables count from 1 and splits from 0: table 1 split 0 lies at 0, table 2 split 3 at (3 + 32 x
  // 1) x 21 = 735. Until CNInit sets the table count it is 0, which refuses each table.
  if (table < 1 || table > S().tables || split < 0 || split >= kCNSplits) return -1;
  return static_cast<long>(split + kCNSplits * (table - 1)) * kCNSlot;
}

long FileSize(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  return std::ftell(f);
}

// The request prepared in the send buffer, as command 87 to the master: the reply, or null with the error.
const uint8_t* Ask87(int* error) {
  int length = 0;
  const uint8_t* reply = Net().SendWaitLen(network::MasterTill(), kReplyLength, &length, error);
  // A reply under 8 bytes counts as none, so callers can read the command and result words without
  // checking the length.
  if (reply && !*error && length < 8) *error = network::kNetNoReply;
  return *error ? nullptr : reply;
}

}  // namespace

void CNInit(network::CYQNet* net, int till) {
  CNState& s = S();
  s.net = net;
  s.till = till;
  int setting = 0;
  IniGetInt(nullptr, "CUSTNAMES", &setting);
  // A value above 10 counts as itself less 10: 11 switches the list on as 1 does, while 12 becomes
  // 2 and leaves it off.
  if (setting > 10) setting -= 10;
  if (setting != 1) return;
  int tables = 1000;
  CfgSysGetInt("TblMax", &tables);
  std::lock_guard<std::mutex> hold(s.lock);
  s.tables = std::max(tables, 0);
  paths::MakeDirs(paths::Map("DATA"));
  // Append mode creates a missing file and keeps the names of an existing one; the zeros below can
  // land only behind its present end.
  FILE* f = std::fopen(FilePath().c_str(), "ab");
  if (!f) {
    LogPrintf("CNInit: couldn't open %s (%d)", kFile, errno);
    return;
  }
  // With 1000 tables this is 1000 x 32 x 21 = 672000 bytes. A file already longer is not cut, so a
  // lowered table count loses no names.
  const long full = static_cast<long>(s.tables) * kCNSplits * kCNSlot;
  long size = FileSize(f);
  static const char zeros[4096] = {};
  while (size >= 0 && size < full) {
    const long n = std::min<long>(full - size, sizeof zeros);
    if (std::fwrite(zeros, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) break;
    size += n;
  }
  std::fclose(f);
  s.on = true;
  network::YQNetRegisterHandler(network::YQCMD_CUSTNAMES, &CNHandler);
  if (net) net->RegisterHandler(network::YQCMD_CUSTNAMES, &CNHandler);
}

void CNReset() {
  CNState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  s.on = false;
  s.tables = 0;
  s.net = nullptr;
  s.till = 0;
}

bool CNInUse() { return S().on; }

int CNStore(int split, const char* name, int table) {
  CNState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  const char* text = name ? name : "";
  FILE* f = std::fopen(FilePath().c_str(), "r+b");
  if (!f) {
    LogPrintf("CNStore: couldn't update %d %d %s", table, split, text);
    return 1;
  }
  const long at = split > 16 ? -1 : SlotOffset(table, split);
  if (at < 0) {
    std::fclose(f);
    LogPrintf("CNStore: illegal values %d %d %s", table, split, text);
    return 2;
  }
  // The slot must lie within the file: a short file is never extended by a write past its end.
  if (FileSize(f) < at + kCNSlot || std::fseek(f, at, SEEK_SET) != 0) {
    std::fclose(f);
    LogPrintf("CNStore: couldn't seek %d %d %s", table, split, text);
    return 3;
  }
  // The whole slot is written, zeros included, so a short name leaves nothing of a longer one
  // behind it. At most 20 characters are copied, which keeps the last byte zero.
  char slot[kCNSlot] = {};
  std::strncpy(slot, text, kCNSlot - 1);
  const bool written = std::fwrite(slot, 1, kCNSlot, f) == static_cast<size_t>(kCNSlot);
  std::fclose(f);
  if (!written) {
    LogPrintf("CNStore: couldn't update %d %d %s", table, split, text);
    return 1;
  }
  return 0;
}

void CNClear(int table, int split) {
  // Table 0 is turned away here because CNStore would log it as an illegal value.
  if (CNInUse() && table) CNStore(split, "", table);
}

std::string CNName(int table, int split) {
  CNState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  const long at = SlotOffset(table, split);
  FILE* f = at < 0 ? nullptr : std::fopen(FilePath().c_str(), "rb");
  if (!f) return {};
  char slot[kCNSlot] = {};
  const bool read = std::fseek(f, at, SEEK_SET) == 0 && std::fread(slot, 1, kCNSlot, f) == static_cast<size_t>(kCNSlot);
  std::fclose(f);
  // A failed read gives the same empty string as a slot without a name.
  return read ? std::string(slot, strnlen(slot, kCNSlot - 1)) : std::string();
}

std::string CNListPath(int till) { return text::Format("C:\\Tpro\\DATA\\CNLIST%d.DAT", till); }

uint32_t CNEntryState(const yqtrx_def& e) {
  uint32_t state = 0;
  if (e.StateFlags & regflags::kBillPrinted) state += 1;
  if (e.StateFlags & regflags::kClosed) state += 2;
  return state;
}

// Needs 16 bytes of room: CNBuildList puts the tail at 25 of its 41 bytes, the customer-table list
// at 8 of its 24. Both readers decode this order, so a change here must be made in them too.
void CNPutEntryTail(uint8_t* at, const yqtrx_def& e) {
  PutU32(at, CNEntryState(e));
  PutU32(at + 4, e.TillActive);
  PutU32(at + 8, e.SrvNo);
  PutU32(at + 12, e.TrnNo);
}

// Compares each entry only with the last one kept, so entries of one split must stand together in
// the input. If table 5 split 0 has closed, closed, open in that order, the first and third are
// kept.
std::vector<yqtrx_def> CNListEntries(const std::vector<yqtrx_def>& entries) {
  std::vector<yqtrx_def> out;
  int lastTable = -1, lastSplit = -1;
  for (const yqtrx_def& e : entries) {
    if (e.TblNo == 0) continue;
    if (e.Closed() && e.TblNo == lastTable && e.Split == lastSplit) continue;
    lastTable = e.TblNo;
    lastSplit = e.Split;
    out.push_back(e);
  }
  return out;
}

int CNBuildList(std::string& path, int till) {
  path = CNListPath(till);
  bool more = false;
  std::vector<yqtrx_def> entries = Registry().TableList(0, 0, 0, kCNListMax, more, true);
  if (Registry().GetLastError()) {
    LogPrintf("CNBuildList: Fetch error %d", Registry().GetLastError());
    return -1;
  }
  std::vector<uint8_t> out;
  for (const yqtrx_def& e : CNListEntries(entries)) {
    if (SlotOffset(e.TblNo, e.Split) < 0) {
      LogPrintf("CNBuildList: Invalid table/split %d %d", e.TblNo, e.Split);
      continue;
    }
    // Table takes bytes 0-1, split 2-3, name 4-24 and tail 25-40. CNGetSorted reads by the same
    // offsets.
    uint8_t r[kCNRecord] = {};
    PutU16(r, e.TblNo);
    PutU16(r + 2, e.Split);
    network::PutText(r + 4, kCNSlot, CNName(e.TblNo, e.Split).c_str());
    CNPutEntryTail(r + 25, e);
    out.insert(out.end(), r, r + kCNRecord);
  }
  // With no entries an empty file is still written, which CNGetSorted reads as an empty list and
  // not as a failure.
  const file::WriteResult w = file::WriteFileAtomic(paths::Map(path), out.data(), out.size());
  if (!w) {
    LogPrintf("CNBuildList: %s error %d", w.opened ? "File" : "Out File", w.error);
    return -1;
  }
  return 0;
}

int CN87AskList(network::CYQNet& net, std::string& path, int* error) {
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, kReplyLength);
  PutU16(request, network::YQCMD_CUSTNAMES);
  PutU16(request + 4, 2);
  int length = 0;
  *error = 0;
  const uint8_t* reply = net.SendWaitLen(network::MasterTill(), kReplyLength, &length, error);
  if (reply && !*error && length < 8) *error = network::kNetNoReply;
  if (!reply || *error) return *error ? *error : network::kNetNoReply;
  // The master answered but gave no list: the result is 1 while the error stays 0, so callers do
  // not log it as a failed request.
  if (GetU16(reply) != network::YQCMD_CUSTNAMES || GetU16(reply + 2) != 0) return 1;
  char text[kPathMax + 1];
  network::GetText(reply + 6, kPathMax, text, sizeof text);
  path = text;
  return path.empty() ? 1 : 0;
}

int CNGetList(std::string& path) {
  // Off-line, a till builds the list from its own registry and its own name file.
  if (IsMaster() || network::g_OfflineFromMaster.load()) return CNBuildList(path, OwnTill());
  int error = 0;
  const int result = CN87AskList(Net(), path, &error);
  if (error) LogPrintf("CNGetList: couldn't get list (%d)", error);
  return result;
}

std::vector<CNRecord> CNGetSorted(const std::string& path) {
  if (!IsMaster() && !network::g_OfflineFromMaster.load()) {
    const int error = Net().NetFetch(network::MasterTill(), path.c_str(), path.c_str(), nullptr);
    if (error != 0 && error != network::kFileNothingDone) {
      LogPrintf("CNGetSorted: YQNet.NetFetch fail (%d)", error);
      return {};
    }
  }
  std::vector<uint8_t> data;
  int error = 0;
  if (!file::ReadWholeFile(paths::Map(path), data, &error, static_cast<size_t>(kCNListMax) * kCNRecord)) {
    LogPrintf("CNGetSorted: open fail (%d)", error);
    return {};
  }
  // 82 bytes are two records; with 83 the whole file is refused, not read in part.
  if (data.size() % kCNRecord != 0) {
    LogPrintf("CNGetSorted: %s is not a whole number of records (%zu bytes)", path.c_str(), data.size());
    return {};
  }
  std::vector<CNRecord> records;
  for (size_t at = 0; at < data.size(); at += kCNRecord) {
    const uint8_t* r = data.data() + at;
    CNRecord c;
    c.table = GetU16(r);
    c.split = GetU16(r + 2);
    char name[kCNSlot];
    network::GetText(r + 4, kCNSlot, name, sizeof name);
    c.name = name;
    c.state = GetU32(r + 25);
    c.till = GetU32(r + 29);
    c.server = GetU32(r + 33);
    c.trnNo = GetU32(r + 37);
    records.push_back(std::move(c));
  }
  // Table and split settle equal names, such as several unnamed tables, so their order does not
  // vary between calls.
  std::sort(records.begin(), records.end(), [](const CNRecord& a, const CNRecord& b) {
    const int byName = text::CompareNoCase(a.name, b.name);
    if (byName != 0) return byName < 0;
    return a.table != b.table ? a.table < b.table : a.split < b.split;
  });
  return records;
}

int CNSave(int table, int split, const char* name) {
  if (!CNInUse() || table == 0) return 0;
  const char* text = name ? name : "";
  if (IsMaster()) return CNStore(split, text, table);
  if (network::g_OfflineFromMaster.load()) return 0;   // the master keeps the list
  uint8_t* request = Net().GetSendBuffer();
  std::memset(request, 0, kReplyLength);
  PutU16(request, network::YQCMD_CUSTNAMES);
  PutU16(request + 4, 1);
  PutU16(request + 6, static_cast<uint16_t>(table));
  PutU16(request + 8, static_cast<uint16_t>(split));
  // Fills bytes 10 to 29 at most. A name of 20 characters goes without a zero, which CNHandler
  // allows for by reading a field of fixed length.
  std::strncpy(reinterpret_cast<char*>(request + 10), text, 20);
  int error = 0;
  const uint8_t* reply = Ask87(&error);
  // On success CNHandler echoes the command in the first word; on a refusal that word is 0 and the
  // second holds CNStore's result. The 1 at the end covers a failure that brought no code, so it
  // is not returned as 0.
  if (reply && GetU16(reply) == network::YQCMD_CUSTNAMES) return 0;
  const int result = reply ? GetU16(reply + 2) : error;
  LogPrintf("CNSave: couldn't save %d %d %s (%d)", table, split, text, result);
  return result ? result : 1;
}

uint16_t CNHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!IsMaster()) return 57;
  std::memset(reply, 0, kReplyLength);
  *replyLength = kReplyLength;
  const int sub = GetU16(request + 4);
  if (sub == 1) {
    // The name is data of at most 20 bytes, never assumed terminated.
    char name[kCNSlot];
    network::GetText(request + 10, 20, name, sizeof name);
    const int result = CNStore(GetU16(request + 8), name, GetU16(request + 6));
    PutU16(reply, result == 0 ? network::YQCMD_CUSTNAMES : 0);
    PutU16(reply + 2, static_cast<uint16_t>(result));
  } else if (sub == 2) {
    std::string path;
    // The asking till's number names the file, so lists for two tills do not overwrite each other.
    // A failed build's -1 travels as 0xFFFF, which CN87AskList takes as no list like any other
    // non-zero result.
    const int result = CNBuildList(path, source);
    PutU16(reply, network::YQCMD_CUSTNAMES);
    PutU16(reply + 2, static_cast<uint16_t>(result));
    network::PutText(reply + 6, kPathMax, path.c_str());
  }
  return 0;
}

}  // namespace brenlo::registry
