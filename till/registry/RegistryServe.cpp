// The master's side of the registry protocol: command 41 with its sub-operations and command 45,
// answered from the local registry on the packet-processing threads.
#include <cstring>

#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/registry/RegRequest.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"

namespace brenlo::registry {

namespace {


// Entries follow the 28-byte header back to back, entry i at 28 + i * kSize. There is no bound
// check here: the caller must have limited the count so that the list fits the reply buffer.
void PutEntries(uint8_t* reply, const std::vector<yqtrx_def>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) entries[i].Encode(reply + 28 + i * yqtrx_def::kSize);
}

}  // namespace

// The return value is the protocol status, and it stays 0 when the registry refuses something: the
// registry's own error travels as the code inside the reply. Every path that returns 0 also sets
// *length, with 0 for operations that send nothing back.
uint16_t CYQRegistryTrx::OnRequest(int source, const uint8_t* payload, uint8_t* reply, uint16_t* length) {
  if (!IsMasterHere()) return kNotMasterAnyMore;   // registered as master, no longer the master
  const RegRequest r = RegRequest::Decode(payload);
  // Clears the fixed 80-byte form of the reply, so that fields a sub-operation leaves unset go out
  // as zero and not as remains of an earlier packet.
  std::memset(reply, 0, 80);
  SetLastError(0);
  auto answer = [&](uint32_t code, uint16_t count, uint16_t flags, int size) {
    EncodeRegReply(reply, code, count, flags);
    *length = static_cast<uint16_t>(size);
  };
  switch (r.subOp) {
    case kRegOpen: {
      // TableOpen hands out a pointer into the list, so the lock is held until the entry is
      // encoded. The methods called here take the same lock again, so it has to be re-entrant.
      CKWLocker hold(lock_);
      const bool force = r.flags & regreq::kForce, create = r.flags & regreq::kCreate;
      // TableOpen does not purge for an explicit split, so a closed bill still on this table would
      // be found and handed out again in place of a new entry.
      if (create && r.a.TblNo) PurgeClosed(r.a.TblNo, r.a.SrvNo);
      yqtrx_def* e = TableOpen(r.a.TblNo, r.a.TblNo ? r.a.Split : r.a.SrvNo, r.a.SrvNo, source, force, create,
                               (r.flags & regreq::kExclusive) != 0);
      if (!e) {
        // Without the create flag a missing place is no error: the code is 0 and the count 0. A
        // successful open is told apart by its count of 1.
        answer(static_cast<uint32_t>(GetLastError()), 0, 0, 80);
        return 0;
      }
      // The requester is told that it holds the newest copy only when it saved the bill last: save
      // times have whole seconds, and another till's save in the same second as the requester's
      // older one would pass the requester's check, so that it kept a stale copy and overwrote the
      // other till's changes at its next dispatch.
      const bool otherSaver = e->SavedByTill != source;
      // Must come after the comparison above, which needs the previous saver.
      e->SavedByTill = static_cast<uint16_t>(source);
      answer(0, 1, 0, 80);
      // The zeroed time goes into a copy: the registry itself keeps the real SavedTime.
      yqtrx_def sent = *e;
      if (otherSaver) sent.SavedTime = 0;
      sent.Encode(reply + 28);
      return 0;
    }
    case kRegNextSplit: {
      answer(0, 0, 0, 80);
      // The result is a split from 0 to 15 or a negative error; the cast through int16_t keeps the
      // sign readable in 16 bits, so -1 would go out as 0xFFFF.
      network::PutU16(reply + 30, static_cast<uint16_t>(static_cast<int16_t>(NextFreeSplit(r.a.TblNo))));
      return 0;
    }
    case kRegDispatch: {
      // One lock spans the move, the update and the side effects, so no other request sees the
      // bill at its new place with its old values.
      CKWLocker hold(lock_);
      if (yqtrx_def* e = Move(r.a, r.b.TblNo, r.b.TblNo ? r.b.Split : 0, r.b.SrvNo)) Update(e, r.b);
      DispatchValues values;
      values.custTable = r.custTable;
      values.bookingId = r.bookingId;
      values.withTotal = (r.flags & regreq::kTableValue) != 0;
      // The packet field is unsigned; the cast brings a negative total back.
      values.total = static_cast<int32_t>(r.tableValue);
      DispatchSideEffects(r.a, r.b, values);
      answer(0, 0, 0, 34);
      network::PutU16(reply + 28, r.a.TblNo);
      // Read after the move and the side effects, so the requester gets the level as this dispatch
      // left it.
      network::PutU16(reply + 30, static_cast<uint16_t>(TableStatesGetLevel(r.b.TblNo, r.b.Split)));
      return 0;
    }
    case kRegRegister:
      Register(r.a.TrnNo);
      *length = 0;
      return 0;
    case kRegLastTrnno: {
      CKWLocker hold(lock_);
      answer(0, 0, 0, 80);
      network::PutU32(reply + 34, LastTrnno(r.a.TblNo, r.a.SrvNo));
      return 0;
    }
    case kRegDrop: {
      CKWLocker hold(lock_);
      if (yqtrx_def* e = FindEntry(r.a.TblNo, r.a.TblNo ? r.a.Split : r.a.SrvNo)) {
        // The file goes first, because e is no longer valid after Remove.
        DeleteFile(e);
        Remove(e);
      }
      *length = 0;
      return 0;
    }
    case kRegFind:
    case kRegFindNext: {
      yqtrx_def e;
      // The signed cast lets a requester start before the first split: 0xFFFF becomes -1, and the
      // search for a split above -1 can return split 0.
      const bool found = r.subOp == kRegFind ? GetEntry(r.a.TblNo, r.a.TblNo ? r.a.Split : r.a.SrvNo, e)
                                             : FindNextSplitLocal(r.a.TblNo, static_cast<int16_t>(r.a.Split), e);
      answer(0, found ? 1 : 0, 0, 80);
      if (found) e.Encode(reply + 28);
      return 0;
    }
    case kRegRelease:
      if (r.a.TrnNo)
        ReleaseTrnno(r.a.TrnNo);
      else
        ReleaseEntry(r.a.TblNo, r.a.Split);
      *length = 0;
      return 0;
    case kRegList: {
      bool more = false;
      // The limit is applied while the size is still unsigned, so a huge value cannot turn into a
      // negative count.
      const int count = static_cast<int>(std::min<uint32_t>(r.size, kListMax));
      const std::vector<yqtrx_def> list = TableListLocal(r.a.Drawer, r.a.TblNo, r.a.TblNo ? r.a.Split : r.a.SrvNo,
                                                         count, more, (r.flags & regreq::kClosedToo) != 0);
      answer(0, static_cast<uint16_t>(list.size()), more ? 0 : regreq::kNoMore,
             28 + static_cast<int>(list.size()) * yqtrx_def::kSize);
      PutEntries(reply, list);
      return 0;
    }
    case kRegPurgeDrawer:
      // For this sub-operation the drawer number travels in the TillActive field.
      PurgeDrawerLocal(r.a.TillActive);
      *length = 0;
      return 0;
    case kRegListBytes: {
      bool more = false;
      // Here the requested size is a budget in bytes, not a number of entries.
      const std::vector<yqtrx_def> list =
          ListFromLocal(r.a.TblNo, static_cast<int>(std::min<uint32_t>(r.size, kListBytes)), more);
      answer(0, static_cast<uint16_t>(list.size()), more ? 0 : regreq::kNoMore,
             28 + static_cast<int>(list.size()) * yqtrx_def::kSize);
      PutEntries(reply, list);
      return 0;
    }
    case kRegStatus:
      answer(static_cast<uint32_t>(TrxStatus(source, r.a.TrnNo)), 0, 0, 6);
      return 0;
    case kRegRemoveEmpty:
      RemoveEmptyLocal(r.a.TblNo, r.a.TblNo ? r.a.Split : r.a.SrvNo);
      *length = 0;
      return 0;
    case kRegByNumber: {
      CKWLocker hold(lock_);
      yqtrx_def e;
      if (GetByTrnno(r.a.TrnNo, e)) {
        answer(0, 1, 0, 54);
        e.Encode(reply + 28);
      } else {
        // An unknown number is reported by an error code and a bare header, where the find
        // operations above answer code 0 with count 0.
        answer(kRegNoNumber, 0, 0, 28);
      }
      return 0;
    }
    case kRegGroups: {
      bool more = false;
      const int count = static_cast<int>(std::min<uint32_t>(r.size, kGroupsMax));
      const std::vector<GroupRecord> groups = ListGroupsLocal(count, r.a.TblNo, (r.flags & regreq::kAllTables) != 0,
                                                              more);
      // Six bytes a record: two groups make a reply of 28 + 12 = 40 bytes.
      answer(0, static_cast<uint16_t>(groups.size()), more ? 0 : regreq::kNoMoreRecords,
             28 + static_cast<int>(groups.size()) * 6);
      for (size_t i = 0; i < groups.size(); ++i) {
        uint8_t* p = reply + 28 + i * 6;
        network::PutU16(p, groups[i].table);
        network::PutU16(p + 2, groups[i].one);
        network::PutU16(p + 4, groups[i].group);
      }
      return 0;
    }
    case kRegGroupLock:
      // A refused lock also has code 0; the requester must look at the kResult flag.
      answer(0, 0, GroupLockLocal(r.a.TblNo, (r.flags & regreq::kLock) != 0) ? regreq::kResult : 0, 80);
      return 0;
    default:
      *length = 0;   // an unknown sub-operation: an empty reply, status 0
      return 0;
  }
}

uint16_t CYQRegistryTrx::ServeTableSplits(const uint8_t* payload, uint8_t* reply, uint16_t* length) {
  if (!IsMasterHere()) return kNotMasterAnyMore;
  uint32_t mask = 0;
  // The request holds the server at byte 2 and the table at byte 4. The mask is sent as 16 bits,
  // enough for splits 0 to 15.
  const int count = GetTableSplitsLocal(network::GetU16(payload + 2), network::GetU16(payload + 4), mask);
  network::PutU16(reply, network::YQCMD_TABLESPLITS);
  network::PutU16(reply + 2, static_cast<uint16_t>(mask));
  network::PutU16(reply + 4, static_cast<uint16_t>(count));
  *length = 6;
  return 0;
}

uint16_t RegistryRequestHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  return Registry().OnRequest(source, request, reply, length);
}

uint16_t TableSplitsHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  return Registry().ServeTableSplits(request, reply, length);
}

}  // namespace brenlo::registry
