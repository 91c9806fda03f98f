// Registry operations that work on any till: on the master (or off-line) the local operation, on any
// other till the command 41 (or 45) request to the master. Each clears and sets the caller's last
// error.
#include <cstring>

#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/registry/RegRequest.h"
#include "till/registry/RegistryTrx.h"

namespace brenlo::registry {

// Sets the last error on failure alone, so callers clear it first. True means the master answered,
// not that it agreed: the reply's code, count and flags are still the caller's to check.
bool CYQRegistryTrx::Ask(const RegRequest& request, RegReply& reply) {
  int error = 0;
  if (SendRegRequest(Net(), request, reply, &error)) return true;
  SetLastError(error);
  return false;
}

int CYQRegistryTrx::NextSplit(int table) {
  SetLastError(0);
  if (IsLocal()) {
    const int s = NextFreeSplit(table);
    // The caller sees error 22 for a full table on the master and on a slave alike, whatever
    // negative value the local search gave.
    if (s < 0) SetLastError(kRegNoSplitRemote);
    return s;
  }
  RegRequest r;
  r.subOp = kRegNextSplit;
  r.a.TblNo = static_cast<uint16_t>(table);
  RegReply reply;
  // Keeps the transport error Ask has set, so -1 with error 1 (no reply) differs from -1 with
  // error 22 (no split).
  if (!Ask(r, reply)) return -1;
  if (reply.split < 0) SetLastError(kRegNoSplitRemote);
  return reply.split;
}

// Uses its own 6-byte command instead of a RegRequest: command, server, table. A failed request
// returns 0 with an empty mask, so only the last error tells it from a true 0.
int CYQRegistryTrx::GetTableSplits(int server, int table, uint32_t& mask) {
  SetLastError(0);
  mask = 0;
  if (IsLocal()) return GetTableSplitsLocal(server, table, mask);
  network::CYQNet& net = Net();
  uint8_t* request = net.GetSendBuffer();
  network::PutU16(request, network::YQCMD_TABLESPLITS);
  network::PutU16(request + 2, static_cast<uint16_t>(server));
  network::PutU16(request + 4, static_cast<uint16_t>(table));
  int status = 0, error = 0;
  const uint8_t* reply = network::YQNetMasterRequest(net, 6, &status, &error);
  if (!reply || error || status) {
    SetLastError(status ? status : 1);
    return 0;
  }
  mask = network::GetU16(reply + 2);
  return network::GetU16(reply + 4);
}

// A find on the master (sub-operations 106 and 107): the entry, or last error 2 when it has none.
bool CYQRegistryTrx::AskEntry(uint16_t subOp, int table, int splitOrServer, yqtrx_def& out) {
  // Table 0 is keyed by server, so a plain find for (0, 7) sends SrvNo 7, while (12, 3) sends
  // Split 3. Find-next sends a split for table 0 too; a start of -1 travels as 65535.
  RegRequest r;
  r.subOp = subOp;
  r.a.TblNo = static_cast<uint16_t>(table);
  (table || subOp == kRegFindNext ? r.a.Split : r.a.SrvNo) = static_cast<uint16_t>(splitOrServer);
  return AskFound(r, kRegNotFound, out);
}

// A request whose reply carries an entry when found, else the master's error (or `missing`).
bool CYQRegistryTrx::AskFound(const RegRequest& request, int missing, yqtrx_def& out) {
  RegReply reply;
  if (!Ask(request, reply)) return false;
  if (!reply.count) {
    // The master's own reason wins: code 90 is passed on as 90, while code 0 becomes the caller's
    // `missing`. `out` is not touched.
    SetLastError(static_cast<int>(reply.code ? reply.code : missing));
    return false;
  }
  out = reply.Entry();
  return true;
}

bool CYQRegistryTrx::FindTable(int table, int splitOrServer, yqtrx_def& out) {
  SetLastError(0);
  if (IsLocal()) return GetEntry(table, splitOrServer, out);
  return AskEntry(kRegFind, table, splitOrServer, out);
}

bool CYQRegistryTrx::FindNextSplit(int table, int split, yqtrx_def& out) {
  SetLastError(0);
  if (IsLocal()) return FindNextSplitLocal(table, split, out);
  return AskEntry(kRegFindNext, table, split, out);
}

std::vector<yqtrx_def> CYQRegistryTrx::TableList(int drawer, int fromTable, int fromSplit, int count, bool& more,
                                                 bool includeClosed) {
  SetLastError(0);
  if (IsLocal()) return TableListLocal(drawer, fromTable, fromSplit, count, more, includeClosed);
  RegRequest r;
  r.subOp = kRegList;
  r.size = static_cast<uint32_t>(count);
  r.a.TblNo = static_cast<uint16_t>(fromTable);
  (fromTable ? r.a.Split : r.a.SrvNo) = static_cast<uint16_t>(fromSplit);
  r.a.Drawer = static_cast<uint16_t>(drawer);
  if (includeClosed) r.flags |= regreq::kClosedToo;
  RegReply reply;
  std::vector<yqtrx_def> out;
  // Set before asking, so a caller that pages while `more` is true stops when the request fails.
  more = false;
  if (!Ask(r, reply)) return out;
  // The count comes from the packet and Entry checks no bounds, so the loop also stops at 53
  // entries, the most one reply holds.
  for (int i = 0; i < reply.count && i < kListMax; ++i) out.push_back(reply.Entry(i));
  // The wire flag means the end of the list, hence the negation.
  more = !(reply.flags & regreq::kNoMore);
  return out;
}

std::vector<yqtrx_def> CYQRegistryTrx::ListFrom(int fromTable, int budget, bool& more) {
  SetLastError(0);
  if (IsLocal()) return ListFromLocal(fromTable, budget, more);
  RegRequest r;
  r.subOp = kRegListBytes;
  // For this sub-operation size is a byte budget, not an entry count: 1388 bytes hold 53 entries
  // of 26 bytes.
  r.size = static_cast<uint32_t>(budget);
  r.a.TblNo = static_cast<uint16_t>(fromTable);
  RegReply reply;
  std::vector<yqtrx_def> out;
  more = false;
  if (!Ask(r, reply)) return out;
  for (int i = 0; i < reply.count && i < kListMax; ++i) out.push_back(reply.Entry(i));
  more = !(reply.flags & regreq::kNoMore);
  return out;
}

std::vector<CYQRegistryTrx::GroupRecord> CYQRegistryTrx::ListGroups(int count, int fromTable, bool all,
                                                                    bool& more) {
  SetLastError(0);
  if (IsLocal()) return ListGroupsLocal(count, fromTable, all, more);
  RegRequest r;
  r.subOp = kRegGroups;
  r.size = static_cast<uint32_t>(count);
  r.a.TblNo = static_cast<uint16_t>(fromTable);
  if (all) r.flags |= regreq::kAllTables;
  RegReply reply;
  std::vector<GroupRecord> out;
  more = false;
  if (!Ask(r, reply)) return out;
  for (int i = 0; i < reply.count && i < kGroupsMax; ++i) {
    // A group record is three 16-bit values, so record 2 starts at body byte 12. The limit of 231
    // records keeps the reads within 1386 bytes.
    const uint8_t* p = reply.body.data() + i * 6;
    out.push_back({network::GetU16(p), network::GetU16(p + 2), network::GetU16(p + 4)});
  }
  // The end flag of this reply is bit value 2, not the 1 of the entry lists.
  more = !(reply.flags & regreq::kNoMoreRecords);
  return out;
}

bool CYQRegistryTrx::GroupLock(int group, bool lock) {
  SetLastError(0);
  // Stands before the IsLocal branch because an off-line slave would otherwise go to the local
  // group locks, which Init sizes on the master only. Off-line, each lock request is granted.
  if (network::g_OfflineFromMaster.load() && !IsMasterHere()) return true;
  if (IsLocal()) return GroupLockLocal(group, lock);
  RegRequest r;
  r.subOp = kRegGroupLock;
  r.a.TblNo = static_cast<uint16_t>(group);
  if (lock) r.flags |= regreq::kLock;
  RegReply reply;
  // The last error stays set although the answer is true.
  if (!Ask(r, reply)) return true;   // a failed request does not hold the group back
  return (reply.flags & regreq::kResult) != 0;
}

void CYQRegistryTrx::PurgeDrawer(int drawer) {
  SetLastError(0);
  if (IsLocal()) return PurgeDrawerLocal(drawer);
  RegRequest r;
  r.subOp = kRegPurgeDrawer;
  // The drawer number travels in TillActive, not in the entry's Drawer field; both ends must agree
  // on this.
  r.a.TillActive = static_cast<uint16_t>(drawer);
  RegReply reply;
  Ask(r, reply);
}

// On a slave the result is true even when the request failed or the master removed nothing; a
// failed request shows in the last error alone.
bool CYQRegistryTrx::RemoveEmpty(int table, int splitOrServer) {
  SetLastError(0);
  if (IsLocal()) return RemoveEmptyLocal(table, splitOrServer);
  RegRequest r;
  r.subOp = kRegRemoveEmpty;
  r.a.TblNo = static_cast<uint16_t>(table);
  (table ? r.a.Split : r.a.SrvNo) = static_cast<uint16_t>(splitOrServer);
  r.a.TillActive = static_cast<uint16_t>(Till());
  RegReply reply;
  Ask(r, reply);
  return true;
}

bool CYQRegistryTrx::TableUnlockAt(int table, int split) {
  SetLastError(0);
  if (IsLocal()) return ReleaseEntry(table, split);
  RegRequest r;
  r.subOp = kRegRelease;
  r.a.TblNo = static_cast<uint16_t>(table);
  r.a.Split = static_cast<uint16_t>(split);
  RegReply reply;
  return Ask(r, reply);
}

// Shares sub-operation 108 with TableUnlockAt; the two requests differ just in the fields filled,
// here TrnNo with table and split left 0. A number of 0 would therefore look like a release of
// table 0, split 0.
bool CYQRegistryTrx::TrnnoUnlock(uint32_t number) {
  SetLastError(0);
  if (IsLocal()) return ReleaseTrnno(number);
  RegRequest r;
  r.subOp = kRegRelease;
  r.a.TrnNo = number;
  RegReply reply;
  return Ask(r, reply);
}

bool CYQRegistryTrx::OpenPlace(int table, int split, int server, bool force, bool create, bool exclusive,
                               yqtrx_def& out) {
  SetLastError(0);
  if (IsLocal()) {
    // TableOpen returns a pointer to an entry, so the lock is held until that entry has been
    // copied to `out`. Calls inside that take the lock again on this thread take nothing.
    CKWLocker hold(lock_);
    // Runs before TableOpen, so closed entries of the table are dealt with before a place is
    // created. Server tabs (table 0) skip it.
    if (create && table) PurgeClosed(table, server);
    yqtrx_def* e = TableOpen(table, split, server, Till(), force, create, exclusive);
    if (!e) return false;
    out = *e;
    return true;
  }
  RegRequest r;
  r.subOp = kRegOpen;
  r.a.TblNo = static_cast<uint16_t>(table);
  r.a.Split = static_cast<uint16_t>(split);
  r.a.SrvNo = static_cast<uint16_t>(server);
  // The three options share one word: force, create and exclusive together give 1 + 2 + 32 = 35.
  // Value 2 means lock in a GroupLock request, so the flags can be read only together with subOp.
  r.flags = static_cast<uint16_t>((force ? regreq::kForce : 0) | (create ? regreq::kCreate : 0) |
                                  (exclusive ? regreq::kExclusive : 0));
  return AskFound(r, kRegNotFound, out);
}

bool CYQRegistryTrx::GetByNumber(uint32_t number, yqtrx_def& out) {
  SetLastError(0);
  if (IsLocal()) {
    if (GetByTrnno(number, out)) return true;
    // Gives the same error 55 that a slave reports when the master finds nothing and names no
    // code.
    SetLastError(kRegNoNumber);
    return false;
  }
  RegRequest r;
  r.subOp = kRegByNumber;
  r.a.TrnNo = number;
  return AskFound(r, kRegNoNumber, out);
}

bool CYQRegistryTrx::Dispatch(const yqtrx_def& known, const yqtrx_def& image, int* levelOut) {
  return Dispatch(known, image, DispatchValues{}, levelOut);
}

// Moves the entry from the place in `known` to the one in `image`, then writes the new contents.
// `values` and `levelOut` matter on a slave only; the local branch leaves `levelOut` as it was, so
// the caller should set it beforehand.
bool CYQRegistryTrx::Dispatch(const yqtrx_def& known, const yqtrx_def& image, const DispatchValues& values,
                              int* levelOut) {
  SetLastError(0);
  if (IsLocal()) {
    // One hold spans Move and Update: the pointer stays usable, and no other holder of the lock
    // meets an entry that has moved but still has its old contents.
    CKWLocker hold(lock_);
    // A server tab has no split, so a stray Split in an image with table 0 is passed as 0.
    yqtrx_def* e = Move(known, image.TblNo, image.TblNo ? image.Split : 0, image.SrvNo);
    if (!e) return false;
    Update(e, image);
    return true;
  }
  RegRequest r;
  r.subOp = kRegDispatch;
  r.entries = 2;
  r.a = known;
  r.b = image;
  r.custTable = values.custTable;
  r.bookingId = values.bookingId;
  if (values.withTotal) {
    // The flag marks the total as given, so a total of 0 differs from none.
    r.flags |= regreq::kTableValue;
    r.tableValue = static_cast<uint32_t>(values.total);
  }
  RegReply reply;
  if (!Ask(r, reply)) return false;
  // This sub-operation returns its level in the 16 bits at offset 30, where NextSplit finds its
  // split.
  if (levelOut) *levelOut = reply.split;
  return true;
}

}  // namespace brenlo::registry
