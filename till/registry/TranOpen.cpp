// Opening, dispatching and clearing registered transactions: a slave reserves the place on the
// master, fetches the master's copy of the file unless its own is current, and after every change
// writes the entry back and puts the file on the master.
#include <cstring>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/RecentEvents.h"
#include "till/base/Settings.h"
#include "till/base/TillUtil.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/exchange/YQUtil.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/CustomerTables.h"
#include "till/registry/RegRequest.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/network/TillStatus.h"
#include "till/network/TrnPath.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

namespace {

// The header's copy of the registry entry (header bytes 2 to 27).
yqtrx_def EntryOf(const trnhead_def& h) {
  // Must stay the exact counterpart of `PutEntry`, field by field: `TranMove` takes the old place
  // with one and restores it with the other. `GroupNo` is the header's `RegWord`.
  yqtrx_def e;
  e.TblNo = h.TblNo;
  e.Split = h.Split;
  e.SrvNo = h.SrvNo;
  e.TrnNo = h.TrnNo;
  e.TillActive = h.TillActive;
  e.Drawer = h.Drawer;
  e.ExtDevice = h.ExtDevice;
  e.SavedByTill = h.SavedByTill;
  e.SavedTime = h.SavedTime;
  e.StateFlags = h.StateFlags;
  e.GroupNo = h.RegWord;
  return e;
}

void PutEntry(trnhead_def& h, const yqtrx_def& e) {
  h.TblNo = e.TblNo;
  h.Split = e.Split;
  h.SrvNo = e.SrvNo;
  h.TrnNo = e.TrnNo;
  h.TillActive = e.TillActive;
  h.Drawer = e.Drawer;
  h.ExtDevice = e.ExtDevice;
  h.SavedByTill = e.SavedByTill;
  h.SavedTime = e.SavedTime;
  h.StateFlags = e.StateFlags;
  h.RegWord = e.GroupNo;
}

// The master's file of a number as a system path, the same on every till.
std::string TrnSystemPath(uint32_t number) { return network::TrnPath(number); }
// The same path on another till's share: the drive letter goes.
std::string TrnSharePath(uint32_t number) { return TrnSystemPath(number).substr(2); }

// What a dispatch tells the registry beside the entry.
CYQRegistryTrx::DispatchValues ValuesOf(const CTransaction& t) {
  CYQRegistryTrx::DispatchValues v;
  v.custTable = t.head.CustomerID;
  v.bookingId = t.head.BookingID;
  v.total = t.head.TotValue;
  v.withTotal = true;
  return v;
}

}  // namespace

int CYQRegistryTrx::FetchFromMaster(uint32_t number, const char* what) {
  const std::string system = TrnSystemPath(number);
  // Only mode 1 copies over the master's share; any other value lets the network layer transfer
  // the file under the same path on both sides.
  if (fetchMode_ != 1) return Net().NetFetch(network::MasterTill(), system.c_str(), system.c_str(), "F");
  int error = 0;
  if (CYQUtil::GetFile(network::MasterTill(), TrnSharePath(number).c_str(), system.c_str(), &error)) return 0;
  LogPrintf("CYQRegistryTrx::%s CopyFile %s error %d", what, system.c_str(), error);
  return error;
}

int CYQRegistryTrx::PutToMaster(uint32_t number, const char* what) {
  const std::string system = TrnSystemPath(number);
  if (dispatchMode_ != 1) return Net().NetPut(network::MasterTill(), system.c_str(), system.c_str(), "F");
  int error = 0;
  if (CYQUtil::PutFile(network::MasterTill(), system.c_str(), TrnSharePath(number).c_str(), &error)) return 0;
  LogPrintf("CYQRegistryTrx::%s CopyFile %s error %d", what, TrnSharePath(number).c_str(), error ? error : 1);
  // A failed copy without an error code is returned as 1, because the callers read 0 as success.
  return error ? error : 1;
}

void CYQRegistryTrx::DispatchSideEffects(const yqtrx_def& known, const yqtrx_def& image,
                                         const DispatchValues& values) {
  // A closed bill gives up its customer table, and its booking is finished with the information
  // whether it was voided.
  CustTableSet(image, image.Closed() ? 0 : values.custTable);
  if (values.withTotal) TableStatesSet(known.TblNo, known.Split, 6, values.total);
  if (image.Closed() && values.bookingId) BookingFinish(values.bookingId, image.Void());
}

yqtrx_def EntryOfTransaction(const CTransaction& t) { return EntryOf(t.head); }

// Brings the file of a registered transaction into `t`. With `keepFileEntry` the header stays as
// the file has it; otherwise the registry's entry overwrites it, so that place, server and active
// till are those of the registry.
bool CYQRegistryTrx::LoadRegistered(CTransaction& t, yqtrx_def e, bool keepFileEntry) {
  const std::string system = TrnSystemPath(e.TrnNo);
  const std::string path = TrnFilePath(e.TrnNo);
  if (!IsLocal()) {
    bool current = false;
    // The own file is used without a transfer only if this till was the last to save the bill and
    // the file bears the entry's saved time. If till 3 opens a bill last saved by till 5, it
    // fetches; if till 3 saved it and the times match, it does not.
    if (e.SavedByTill == Till()) {
      CTransaction probe;
      current = probe.LoadFrom(path, 1) && probe.head.SavedTime == e.SavedTime;
    }
    if (!current) {
      const int error = FetchFromMaster(e.TrnNo, "TranOpen");
      if (error) {
        SetLastError(error);
        return false;
      }
      // The fetched file is now this till's own; `PutEntry` carries that into the header.
      e.SavedByTill = static_cast<uint16_t>(Till());
    }
  }
  if (!t.LoadFrom(path)) {
    // The registry knows the number but its file cannot be read, so the recent events are dumped
    // beside the error.
    LogPrintf("CYQRegistryTrx::TranOpen error %d %s %s", t.LastError, TrnnoText(e.TrnNo), path.c_str());
    RecentEventsDump();
    SetLastError(t.LastError ? t.LastError : 1);
    return false;
  }
  t.SetFileName(CTransaction::TrnFileName(e.TrnNo));
  if (!keepFileEntry) PutEntry(t.head, e);
  JournalReopen(t);
  return true;
}

bool CYQRegistryTrx::TranOpen(CTransaction& t, int table, int split, int server, bool force, bool create,
                              bool exclusive) {
  SetLastError(0);
  t.Discard();
  // Where the registry is local, closed entries of the place are cleared first.
  if (create && IsLocal()) PurgeClosed(table, server);
  yqtrx_def e;
  // From here the place is reserved. A caller that does not go on to begin a transaction has to
  // give it back with `RemoveTran`.
  if (!OpenPlace(table, split, server, force, create, exclusive, e)) {
    if (IsLocal()) LogPrintf("TableOpen: %d.%d %d error %d", table, split, server, GetLastError());
    return false;
  }
  // Number 0 means an empty place: `t` receives only the identity (table, split, server) and is
  // assigned but not started. Nothing is loaded, as there is no file yet.
  if (e.TrnNo == 0) {
    uint8_t identity[yqtrx_def::kSize];
    e.Encode(identity);
    t.Assign(identity);
    if (CNInUse() && e.TblNo) {
      // The name left at this table by an earlier bill must not show on the new one.
      t.head.CustName = {};
      CNSave(e.TblNo, e.Split, "");
    }
    return true;
  }
  return LoadRegistered(t, e, false);
}

// Looks up by number and reserves no place, so the header is left as it is in the file.
bool CYQRegistryTrx::TranOpen(CTransaction& t, uint32_t number) {
  SetLastError(0);
  t.Discard();
  yqtrx_def e;
  if (!GetByNumber(number, e)) return false;
  // The entry is checked against the number asked for, so another bill is never loaded in its
  // place.
  if (e.TrnNo != number) {
    SetLastError(kRegNoNumber);
    return false;
  }
  return LoadRegistered(t, e, true);
}

// Tells the registry about the changed transaction. A local registry is followed by the side
// effects and the backup copy; a slave must also get the file itself to the master. `t` has to be
// saved before the call, since what is sent is the file on disk.
bool CYQRegistryTrx::TranDispatch(CTransaction& t) {
  SetLastError(0);
  t.RecalcTotals();
  const yqtrx_def e = EntryOf(t.head);
  const DispatchValues values = ValuesOf(t);
  int level = 0;
  // Old and new entry are the same here because the place does not change; `TranMove` is the
  // caller that passes two different ones.
  bool ok = Dispatch(e, e, values, &level);
  int error = ok ? 0 : GetLastError();
  if (IsLocal()) {
    // On a slave the level comes from the dispatch, locally it is read from the table states.
    level = TableStatesGetLevel(e.TblNo, e.Split);
    DispatchSideEffects(e, e, values);
    // The master keeps a second copy on its backup till while that till is connected.
    if (masterBackupTill_ && masterBackupTill_ != Till() && e.TrnNo && network::TillStatusGet(masterBackupTill_) > 0) {
      const std::string system = TrnSystemPath(e.TrnNo);
      Net().NetPut(masterBackupTill_, system.c_str(), system.c_str(), "F");
    }
  } else if (e.TrnNo) {
    // Stays 0 without the setting, which means the file is sent here and now; from 2 on the
    // background save takes over.
    int saveMode = 0;
    IniGetInt(nullptr, "TRANSAVEMODE", &saveMode);
    if (saveMode >= 2) {
      // The saved file goes to the master even when the master did not answer the request: the
      // background save keeps trying until it is there. A refusal by the master sends nothing, so
      // that a bill another till now holds is not overwritten. A worker that cannot start is logged.
      if (ok || error == kRegNoReply) SaveToMaster(t);
    } else if (ok) {
      // In this mode the dispatch counts as successful only when the file has arrived as well.
      error = PutToMaster(e.TrnNo, "TranDispatch");
      ok = error == 0;
    }
  }
  if (!ok) {
    SetLastError(error ? error : 1);
    LogPrintf("CYQRegistryTrx::TranDispatch error %d %08x", GetLastError(), e.TrnNo);
    // A local failure points at the registry itself, so it is checked at once.
    if (IsLocal()) Verify();
    RecentEventsDump();
    return false;
  }
  // A table with a reservation-service booking follows the table state's status level.
  if (TableStatusLevelsInUse() && e.TblNo && t.ext.TableStatusId && level != t.ext.TableStatus) {
    // Reached only when the level differs from the stored one, so the reservation service is told
    // once per change.
    t.ext.TableStatus = static_cast<uint16_t>(level);
    t.Save();
    MealStatusSet(t.ext.TableStatusId, level);
  }
  return true;
}

bool CYQRegistryTrx::Clear(CTransaction& t) {
  SetLastError(0);
  if (!t.Started()) return false;
  if (t.head.TillActive != 0) {
    // An active till of 0 releases the bill. It is saved before the dispatch because both the
    // entry and the file sent have to show it.
    t.head.TillActive = 0;
    t.Save();
    const bool ok = TranDispatch(t);
    // The transaction is let go even when the dispatch failed; only the result tells the caller.
    t.Discard();
    return ok;
  }
  // The bill was not held by a till, so there is nothing to release and it is only logged.
  LogPrintf("CYQRegistryTrx::Clear tran %s table %d till=0", TrnnoText(t.head.TrnNo), static_cast<int>(t.head.TblNo));
  t.Discard();
  return true;
}

bool CYQRegistryTrx::TableUnlock(CTransaction& t) {
  SetLastError(0);
  if (!t.Started()) return false;
  TrnnoUnlock(t.head.TrnNo);
  // `TrnnoUnlock` is judged by the last error alone, which is why that is reset first.
  return GetLastError() == 0;
}

bool CYQRegistryTrx::RemoveTran(CTransaction& t) {
  SetLastError(0);
  // Only a reserved place without a transaction is given back. A started one stays registered, and
  // that counts as success.
  if (t.Started() || !t.IsAssigned()) return true;
  // The second key of a place is the split for a table and the server number without one: table
  // 12, split 2 is (12, 2), server 7 without a table is (0, 7).
  const bool ok = RemoveEmpty(t.head.TblNo, t.head.TblNo ? t.head.Split : t.head.SrvNo);
  t.Discard();
  return ok;
}

bool CYQRegistryTrx::LoadTranFile(CTransaction& t, uint32_t number) {
  SetLastError(0);
  const std::string system = TrnSystemPath(number);
  if (!IsLocal()) {
    // Fetches without checking whether the own copy is current, and reserves nothing; meant for
    // looking at a bill whatever its registration.
    const int error = Net().NetFetch(network::MasterTill(), system.c_str(), system.c_str(), "F");
    if (error) {
      SetLastError(error);
      return false;
    }
  }
  if (!t.LoadFrom(TrnFilePath(number))) {
    SetLastError(t.LastError ? t.LastError : 1);
    return false;
  }
  return true;
}

bool CYQRegistryTrx::TableQuery(CTransaction& t, int table, int server) {
  SetLastError(0);
  uint32_t number = 0;
  if (IsLocal()) {
    number = LastTrnno(table, server);
  } else {
    RegRequest r;
    r.subOp = kRegLastTrnno;
    r.a.TblNo = static_cast<uint16_t>(table);
    r.a.SrvNo = static_cast<uint16_t>(server);
    RegReply reply;
    if (!Ask(r, reply)) return false;
    number = reply.number;
  }
  // Number 0 means there is no last transaction for the place, so no file is tried.
  return number != 0 && LoadTranFile(t, number);
}


}  // namespace brenlo::registry

namespace brenlo::registry {

// Moves a bill in three steps: the registry entry, then the header in the own file, then on a
// slave the file on the master. A refusal by the registry ends it before the file is touched; a
// failure of the last step puts the old place back.
bool CYQRegistryTrx::TranMove(CTransaction& t, int table, int split, int server) {
  SetLastError(0);
  const yqtrx_def old = EntryOf(t.head);
  yqtrx_def moved = old;
  moved.TblNo = static_cast<uint16_t>(table);
  // Splits exist only at tables, so a move to a server without a table sets 0.
  moved.Split = static_cast<uint16_t>(table ? split : 0);
  moved.SrvNo = static_cast<uint16_t>(server);
  // The customer-table value stays with the bill only when it keeps its place.
  const bool samePlace = old.TblNo == moved.TblNo && old.Split == moved.Split;
  DispatchValues values;
  values.custTable = samePlace ? ValuesOf(t).custTable : 0;
  if (IsLocal()) {
    if (!Move(moved, table, table ? split : 0, server)) return false;
    CustTableSet(moved, values.custTable);
  } else if (!Dispatch(old, moved, values, nullptr)) {
    return false;
  }
  PutEntry(t.head, moved);
  // The bill's customer name moves with it: the old place's slot emptied, the new one's written.
  if (CNInUse() && !samePlace) {
    if (old.TblNo) CNSave(old.TblNo, old.Split, "");
    if (moved.TblNo) CNSave(moved.TblNo, moved.Split, FixedGet(t.head.CustName).c_str());
  }
  // Saved before the transfer, which sends the file from disk.
  t.Save();
  if (!IsLocal() && moved.TrnNo) {
    const int error = PutToMaster(moved.TrnNo, "TranMove");
    if (error) {
      // The transfer failed: the old place comes back in the file and in the master's registry.
      PutEntry(t.head, old);
      t.Save();
      RegRequest r;
      r.subOp = kRegRegister;
      // The master is asked to register the number again, so its entry is taken anew from the file
      // it holds.
      r.a.TrnNo = old.TrnNo;
      RegReply reply;
      Ask(r, reply);
      // Set after the request, which may leave an error of its own; the caller is to see the
      // transfer's.
      SetLastError(error);
      return false;
    }
  }
  TableStatesSet(moved.TblNo, moved.Split, 1, t.head.ncovers);
  return true;
}

bool CYQRegistryTrx::Register(uint32_t number) {
  SetLastError(0);
  if (!IsLocal()) {
    RegRequest r;
    r.subOp = kRegRegister;
    r.a.TrnNo = number;
    RegReply reply;
    return Ask(r, reply);
  }
  CTransaction t;
  if (!t.LoadFrom(TrnFilePath(number))) {
    SetLastError(t.LastError ? t.LastError : 1);
    return false;
  }
  CKWLocker hold(lock_);
  // A split of 0xFFFF asks for the next free one at the table, or 0 when none can be given. The
  // file is saved with it, so that header and registry agree.
  if (t.head.Split == 0xFFFF) {
    const int s = NextFreeSplit(t.head.TblNo);
    t.head.Split = static_cast<uint16_t>(s < 0 ? 0 : s);
    t.SetFileName(CTransaction::TrnFileName(number));
    t.Save();
  }
  const yqtrx_def e = EntryOf(t.head);
  if (FindTrnno(number)) {
    // A known number is moved to the place in the file, then its other fields are updated; a
    // second entry for one number is never added here.
    if (yqtrx_def* moved = Move(e, e.TblNo, e.TblNo ? e.Split : 0, e.SrvNo)) Update(moved, e);
  } else {
    Add(e, 1);
  }
  return true;
}

// Removes the place together with its file. Locally this happens under the registry lock; a slave
// has the master drop the entry.
bool CYQRegistryTrx::TableVerify(CTransaction& t) {
  SetLastError(0);
  if (!t.Started() && !t.IsAssigned()) return false;
  const yqtrx_def e = EntryOf(t.head);
  if (IsLocal()) {
    CKWLocker hold(lock_);
    if (yqtrx_def* at = FindEntry(e.TblNo, e.TblNo ? e.Split : e.SrvNo)) {
      // The file goes first, while the entry that names it still exists.
      DeleteFile(at);
      Remove(at);
    }
    return true;
  }
  RegRequest r;
  r.subOp = kRegDrop;
  r.a = e;
  RegReply reply;
  return Ask(r, reply);
}

bool CYQRegistryTrx::LoadTableTran(CTransaction& t, int table, int split, int server) {
  SetLastError(0);
  t.Discard();
  // Reads from the local registry and disk only; a slave gets false. The place is not reserved.
  if (!IsLocal()) return false;
  yqtrx_def e;
  if (!GetEntry(table, table ? split : server, e) || !e.TrnNo) return false;
  if (!t.LoadFrom(TrnFilePath(e.TrnNo))) {
    SetLastError(t.LastError ? t.LastError : 1);
    return false;
  }
  return true;
}

}  // namespace brenlo::registry

namespace brenlo::registry {

namespace {
constexpr int kSummarySize = trnhead_def::kSize;   // the 195 header bytes
}

bool CYQRegistryTrx::SummaryLocal(uint8_t* summary, bool withLastItem) {
  // The buffer is both input and output: the number at 8 has to be read before the header is
  // written over it.
  const uint32_t number = network::GetU32(summary + 8);
  CTransaction t;
  if (!t.LoadFrom(TrnFilePath(number))) return false;
  t.RecalcTotals();
  // The copy that is sent carries the total at 44; the file keeps its own bytes.
  Encode(t.head, summary);
  // A voided bill is summarised with a total of 0.
  network::PutU32(summary + 44, static_cast<uint32_t>(t.head.StateFlags & regflags::kVoid ? 0 : t.head.TotValue));
  if (withLastItem && network::GetU16(summary + 6) == 0) {
    uint8_t item[item5_def::kSize];
    // Searched from the newest item backwards, so the last one not voided supplies the value at 6.
    // A value already there is kept.
    for (int i = t.ItemCount() - 1; i >= 0; --i) {
      Encode(*t.GetItem(i), item);
      if (item[31] & 1) continue;   // voided
      network::PutU16(summary + 6, network::GetU16(item + 52));
      break;
    }
  }
  return true;
}

bool CYQRegistryTrx::GetTranSummary(uint8_t* summary, bool withLastItem) {
  SetLastError(0);
  if (IsLocal()) return SummaryLocal(summary, withLastItem);
  network::CYQNet& net = Net();
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, 2 + kSummarySize);
  network::PutU16(request, withLastItem ? network::YQCMD_TRANSUMMARY2 : network::YQCMD_TRANSUMMARY);
  // The summary follows the 2-byte command, so its number at 8 lies at 10 in the request.
  network::PutU32(request + 10, network::GetU32(summary + 8));
  int status = 0, error = 0;
  const uint8_t* reply = network::YQNetMasterRequest(net, 2 + kSummarySize, &status, &error);
  if (!reply || error || status) {
    SetLastError(status ? status : 1);
    return false;
  }
  // The handler answers both commands with this one code and sends 0 when the file could not be
  // loaded, so another code means no summary.
  if (network::GetU16(reply) != network::YQCMD_TRANSUMMARY) {
    SetLastError(kRegBadSummary);
    return false;
  }
  std::memcpy(summary, reply + 2, kSummarySize);
  return true;
}

uint16_t TranSummaryHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  if (!Registry().IsMasterHere()) return kNotMasterAnyMore;
  uint8_t summary[kSummarySize] = {};
  network::PutU32(summary + 8, network::GetU32(request + 10));
  // The command itself decides whether the last item is wanted.
  const bool found = Registry().SummaryLocal(summary, network::GetU16(request) == network::YQCMD_TRANSUMMARY2);
  network::PutU16(reply, found ? network::YQCMD_TRANSUMMARY : 0);
  std::memcpy(reply + 2, summary, kSummarySize);
  *length = 2 + kSummarySize;
  return 0;
}

}  // namespace brenlo::registry
