// The table requests of a device: open, covers, fetch, release, move, bill, pay, split list, receipt
// reprint and seat checklist (codes 5 to 9, 40, 50, 70, 75 to 77, 90, 95, 108, 139, 140).
#include <cstring>
#include <ctime>
#include <memory>

#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
#include "till/base/Log.h"
#include "till/eft/YQEft.h"
#include "till/opdb/TranHistory.h"
#include "till/opdb/TillVars.h"
#include "till/printing/Order.h"
#include "till/printing/bodies/Bodies.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/tables/handheld/ExtTran.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::le::Put;
using brenlo::registry::Registry;

// Gives preset when the till has no row or the column cannot be read, so callers need no error
// path.
int CfgTillColumn(int till, const char* column, int preset) {
  CCfgTill row;
  int v = preset;
  if (!row.Equ(till) || !row.GetField(column, v)) return preset;
  return v;
}

}  // namespace

// Request bytes: 1-2 table, 3-4 split, 5-6 server. Codes 75 to 77 ignore the split sent and choose
// one themselves; the split chosen goes back in the reply.
void CYQExtProcess::TableOpen(Request& r) {
  if (Short(r, 7)) return;
  Partner& p = *r.partner;
  const int table = r.U16(1);
  int split = r.U16(3);
  const int server = r.U16(5);
  const int console = p.consoleProxy ? p.consoleProxy : ThisTill();
  if (!hh::ServerMatches(r, server)) return;
  CCfgTill till;
  // A limit of 0 is not set. With a minimum of 10 and no maximum, table 9 is refused and table 500
  // passes; with both at 0 there is no range check.
  if (till.Equ(console) && (till.m_Rec.TblMin || till.m_Rec.TblMax) &&
      (table < till.m_Rec.TblMin || (till.m_Rec.TblMax && table > till.m_Rec.TblMax)))
    return SetError(r, 1007, "Table %d out of range", table);
  CTable record;
  if (!record.Equ(table)) return SetError(r, 1005, "Table %d does not exist", table);
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  if (r.code == 75 || r.code == 77 || r.code == 76) {
    uint32_t mask = 0;
    // Code 76 looks only among the server's own splits, the others pass 0 in place of a server.
    reg.GetTableSplits(r.code == 76 ? server : 0, table, mask);
    split = -1;
    // Takes the lowest split in the mask: binary 1100 gives split 2.
    for (int s = 0; s < 32 && split < 0; ++s)
      if (mask & (1u << s)) split = s;
    // With nothing open, code 76 takes the next free split, since the table may have bills of
    // other servers. Codes 75 and 77 start at split 0.
    if (split < 0) split = r.code == 76 ? reg.NextSplit(table) : 0;
    if (split < 0) return SetError(r, 1091, "Table %d no free splits", table);
  }
  const bool serverRule = r.code == 5 || r.code == 75 || r.code == 76;
  hh::OpenResult opened = hh::OpenOrCreate(r, table, split, server, serverRule, false, false);
  if (!opened.t) return;
  // Here bytes 1-2 are not an error code: 1 means a new bill was started, 0 that an existing one
  // was opened.
  Put<uint16_t>(r.reply + 1, opened.created ? 1 : 0);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(table));
  Put<uint16_t>(r.reply + 5, static_cast<uint16_t>(split));
  r.SetLength(7);
}

// Like TableOpen, but the flags in bytes 7-8 choose the split: 0x10 a new one, 0x04 the lowest of
// this server, 0x02 the lowest open one. If neither is set, the split sent is used. The later
// checks apply only when 0x10 is not set.
void CYQExtProcess::TableOpenX(Request& r) {
  if (Short(r, 9)) return;
  const int table = r.U16(1);
  int split = r.U16(3);
  const int server = r.U16(5);
  const int flags = r.U16(7);
  if (!hh::ServerMatches(r, server)) return;
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  if (table != 0) {
    CTable record;
    if (!record.Equ(table)) return SetError(r, 1005, "Table %d does not exist", table);
    uint32_t mask = 0;
    const int open = reg.GetTableSplits(0, table, mask);
    if ((flags & 0x20) && open > 1) {
      SplitList(r);
      r.reply[0] = 95;
      return;
    }
    if (flags & 0x10) {
      split = reg.NextSplit(table);
      if (split < 0) return SetError(r, 1091, "Table %d no free splits", table);
    } else if (flags & 0x06) {
      uint32_t own = 0;
      reg.GetTableSplits((flags & 0x04) ? server : 0, table, own);
      split = -1;
      for (int s = 0; s < 32 && split < 0; ++s)
        if (own & (1u << s)) split = s;
      // Without 0x01 a search that finds nothing is an error. With it the next free split is taken
      // instead.
      if (split < 0 && !(flags & 0x01)) return SetError(r, 1090, "Table %d no such transaction", table);
      if (split < 0) split = reg.NextSplit(table);
      if (split < 0) return SetError(r, 1091, "Table %d no free splits", table);
    }
  } else {
    split = 0;
  }
  // A bar transaction, table 0, has no splits. The server number is passed in the place of the
  // split to tell one bar bill from another.
  hh::OpenResult opened = hh::OpenOrCreate(r, table, table ? split : server, server, !(flags & 0x08),
                                           !(flags & 0x11), true);
  if (!opened.t) return;
  // Only a new bill is marked, by the setting of the till it belongs to, and it is saved at once
  // so that the stored copy has the flag too. TableRelease can take the flag off again.
  if (opened.created && CfgTillColumn(opened.t->head.Till, "KPSuspendMode", 0) == 1) {
    opened.t->head.StateFlags2 |= trnflags::kKitchenSuspended;
    opened.t->Save();
  }
  Put<uint16_t>(r.reply + 1, opened.created ? 1 : 0);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(table));
  Put<uint16_t>(r.reply + 5, static_cast<uint16_t>(table ? split : 0));
  // The number of ways the bill was divided into, low byte first.
  r.reply[7] = static_cast<uint8_t>(opened.t->head.SplitWays & 0xFF);
  r.reply[8] = static_cast<uint8_t>(opened.t->head.SplitWays >> 8);
  r.SetLength(9);
}

void CYQExtProcess::SetCovers(Request& r) {
  if (Short(r, 7)) return;
  const int table = r.U16(1), split = r.U16(3);
  hh::Opened t = hh::OpenExisting(r, table, split, {1021, "Table %d open error %d", 1023, "Table %d load error %d"});
  // The null test has to come first, as DeviceAndServer gets the bill by reference.
  if (!t || !hh::DeviceAndServer(r, *t, 1022, "Table %d in use by server %d", false)) return;
  t->head.TillActive = 0;
  t->head.ncovers = static_cast<uint16_t>(r.U16(5));
  t->Save();
  // The bill is held only for the change. It is saved before the unlock, so the next to open it
  // finds the new covers.
  Registry().TableUnlock(*t);
  SetError(r, 0, "%s", "");
}

// Sends the whole bill in one reply and leaves it unlocked. Bills too long for that are refused;
// TableFetchX sends them in pages.
void CYQExtProcess::TableFetch(Request& r) {
  if (Short(r, 5)) return;
  const int table = r.U16(1), split = r.U16(3);
  CTable record;
  if (!record.Equ(table)) return SetError(r, 1015, "Table %d does not exist", table);
  hh::Opened t = hh::OpenExisting(r, table, split, {1001, "Table %d open error %d", 1013, "Table %d load error %d"});
  if (!t || !hh::DeviceAndServer(r, *t, 1012, "Table %d in use by server %d", false)) return;
  // The most lines one reply takes: 17 + 8 * 252 = 2033 bytes, and one entry less when the
  // device's traffic is enciphered.
  const int cap = r.partner->enciphered ? 251 : 252;
  if (t->ItemCount() > cap) {
    Registry().TableUnlock(*t);
    return SetError(r, 1014, "Table %d too many items %d", table, t->ItemCount());
  }
  // Brings the totals up to date before TotValue goes into the reply.
  t->RecalcTotals();
  int n = 0;
  for (int i = 0; i < t->ItemCount(); ++i) {
    const item5_def* it = t->GetItem(i);
    if (!it) {
      LogPrintf("CYQExtProcess::ProcessTableFetch error at 1");
      // A missing line ends the list early. The count and length below use n, so the reply covers
      // just the entries written.
      break;
    }
    hh::PutEntry(r.reply + 17 + 8 * n, *it, false);
    ++n;
  }
  Put<uint16_t>(r.reply + 1, 0);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(table));
  Put<uint16_t>(r.reply + 5, static_cast<uint16_t>(split));
  Put<uint16_t>(r.reply + 7, t->head.ncovers);
  Put<uint16_t>(r.reply + 9, static_cast<uint16_t>(n));
  Put<uint16_t>(r.reply + 11, 0);
  Put<int32_t>(r.reply + 13, t->head.TotValue);
  r.SetLength(17 + 8 * n);
  Registry().TableUnlock(*t);
}

// Request bytes: 1 flags, 2-3 first line wanted, 4-5 table, 6-7 split. Flag 1 reads the bill
// without opening it, flag 8 adds the seat to each entry.
void CYQExtProcess::TableFetchX(Request& r) {
  if (Short(r, 8)) return;
  const int flags = r.p[1];
  const int first = r.U16(2);
  const int table = r.U16(4), split = r.U16(6);
  const bool readOnly = flags & 1, seats = flags & 8;
  if (table) {
    CTable record;
    if (!record.Equ(table)) return SetError(r, 1015, "Table %d does not exist", table);
  }
  const std::string name = TableName(table, split);
  hh::Opened t;
  if (readOnly) {
    t = std::make_unique<CTransaction>();
    // For the bar, table 0, the split field of the request carries the server number, so it is
    // passed as the server and the split is 0.
    if (!Registry().LoadTableTran(*t, table, table ? split : 0, table ? 0 : split)) {
      return SetError(r, 1013, "%s load error %d", name.c_str(), Registry().GetLastError());
    }
  } else {
    t = hh::OpenExisting(r, table, split, {1001, "%s open error %d", 1013, "%s load error %d"}, true);
    if (!t || !hh::DeviceAndServer(r, *t, 1012, "%s in use by server %d", true)) return;
  }
  // A bill loaded read-only was never locked by this request, so only one that was opened is
  // unlocked.
  auto done = [&] {
    if (!readOnly) Registry().TableUnlock(*t);
  };
  // An offset equal to the number of lines is allowed and gives an empty page, so an empty bill
  // can be fetched from 0.
  if (first > t->ItemCount()) {
    done();
    return SetError(r, 1400, "TableFetchX invalid offset %d", first);
  }
  t->RecalcTotals();
  const int size = seats ? 16 : 14;
  // Keeps both forms within a similar length: 37 + 14 * 142 = 2025 bytes without seats, 37 + 16 *
  // 124 = 2021 with them.
  const int cap = seats ? 124 : 142;
  int n = 0;
  for (int i = first; i < t->ItemCount() && n < cap; ++i, ++n) {
    const item5_def* it = t->GetItem(i);
    uint8_t* e = r.reply + 37 + size * n;
    hh::PutEntry(e, *it, true);
    Put<int32_t>(e + 8, it->Amount);
    e[12] = static_cast<uint8_t>(it->SplitByN & 0xFF);
    e[13] = static_cast<uint8_t>(it->SplitByD & 0xFF);
    if (seats) Put<uint16_t>(e + 14, it->Seat);
  }
  const int console = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  const int band = CScheduler::GetPriceBand(console);
  // Clears bytes 1 to 36 only. The entries written before start at byte 37 and are not touched.
  std::memset(r.reply + 1, 0, 36);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(table));
  Put<uint16_t>(r.reply + 5, static_cast<uint16_t>(split));
  Put<uint16_t>(r.reply + 7, t->head.ncovers);
  Put<uint16_t>(r.reply + 9, static_cast<uint16_t>(n));
  // 2 tells the device to ask for more. Of 200 lines without seats, the first page has 142 and a
  // 2; the next, from offset 142, has 58 and a 0.
  Put<uint16_t>(r.reply + 11, first + n < t->ItemCount() ? 2 : 0);
  Put<int32_t>(r.reply + 13, t->head.TotValue);
  Put<int32_t>(r.reply + 17, t->head.DiscSubTotal);
  Put<uint16_t>(r.reply + 21, static_cast<uint16_t>(first));
  Put<uint32_t>(r.reply + 23, t->head.TrnNo);
  r.reply[27] = static_cast<uint8_t>(t->head.SplitWays & 0xFF);
  r.reply[28] = static_cast<uint8_t>(t->head.SplitWays >> 8);
  // Price bands 1 to 10 are sent as 0 to 9. A band outside that range is sent as 0, the same as
  // band 1.
  r.reply[29] = static_cast<uint8_t>(band >= 1 && band <= 10 ? band - 1 : 0);
  r.reply[30] = static_cast<uint8_t>(flags);
  r.SetLength(37 + size * n);
  done();
}

void CYQExtProcess::TableRelease(Request& r) {
  if (Short(r, 5)) return;
  const int table = r.U16(1), split = r.U16(3);
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  auto t = std::make_unique<CTransaction>();
  // A table that cannot be opened is answered as released, so a device can repeat the request
  // without getting an error.
  if (!reg.TranOpen(*t, table, table ? split : 0, table ? 0 : split, false, false, false)) return SetError(r, 0, "%s", "");
  // The entry has no started transaction behind it and is removed; this too counts as released.
  if (!t->Started()) {
    reg.RemoveTran(*t);
    return SetError(r, 0, "%s", "");
  }
  // Only the device that owns the bill can release it. A bill with no owning device can be
  // released by any.
  if (t->head.ExtDevice && t->head.ExtDevice != r.partner->id) {
    reg.TableUnlock(*t);
    return SetError(r, 1013, "Table %d owned by terminal %d", table, t->head.ExtDevice);
  }
  const int console = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  // Cleared before SendOrders, so the orders are sent from a bill no longer marked as suspended.
  if (CfgTillColumn(ThisTill(), "KPSuspendMode", 0) == 0) t->head.StateFlags2 &= ~trnflags::kKitchenSuspended;
  t->SendOrders();
  if (CfgTillColumn(console, "AutoRelease", 0)) t->SetServer(0);
  t->head.ExtDevice = 0;
  t->head.TillActive = 0;
  // A bill without lines is closed instead of saved, so opening a table and leaving it again does
  // not keep it occupied.
  if (t->ItemCount() > 0) {
    t->Save();
    reg.TranDispatch(*t);
  } else {
    t->Close();
  }
  SetError(r, 0, "%s", "");
}

void CYQExtProcess::MoveTable(Request& r) {
  if (Short(r, 9)) return;
  const int table = r.U16(1), split = r.U16(3), toTable = r.U16(5), toSplit = r.U16(7);
  // Moving a bill onto its own place would find that place in use below, so it is answered as
  // done.
  if (table == toTable && split == toSplit) return SetError(r, 0, "%s", "");
  CTable record;
  if (!record.Equ(toTable)) return SetError(r, 1005, "Table %d does not exist", toTable);
  hh::Opened t = hh::OpenExisting(r, table, split, {1021, "Table %d open error %d", 1023, "Table %d load error %d"});
  if (!t || !hh::DeviceAndServer(r, *t, 1022, "Table %d in use by server %d", false)) return;
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  brenlo::registry::yqtrx_def there;
  // Looked up before the move to refuse a taken place with a plain answer. The move itself can
  // still fail.
  if (reg.GetEntry(toTable, toSplit, there)) {
    reg.TableUnlock(*t);
    return SetError(r, 1070, "Table %d is in use", toTable);
  }
  if (!reg.TranMove(*t, toTable, toSplit, t->head.SrvNo)) {
    // Read before TableUnlock, which is a registry call too and could replace the error.
    const int error = reg.GetLastError();
    reg.TableUnlock(*t);
    if (error == 73) return SetError(r, 1073, "Table %d is in use (2)", toTable);
    return SetError(r, 1074, "Table %d move failed (%d)", toTable, error);
  }
  // Runs after the move, so the bill is released and sent on under its new table and split.
  ReleaseAndDispatch(*t, 1, r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill());
  SetError(r, 0, "%s", "");
}

namespace {

// The bill reply: 1-2 0, 3-4 table, 5-6 split, 7-10 item total, 11-14 the kind-1 and kind-2 totals.
void BillReply(CYQExtProcess::Request& r, const CTransaction& t) {
  std::memset(r.reply + 1, 0, 22);
  Put<uint16_t>(r.reply + 3, t.head.TblNo);
  // Bar bills report split 0. Bytes 15 to 22 stay 0 but belong to the length.
  Put<uint16_t>(r.reply + 5, t.head.TblNo ? t.head.Split : 0);
  Put<int32_t>(r.reply + 7, t.head.TotValue);
  Put<int32_t>(r.reply + 11, t.head.DiscSubTotal + t.head.DiscLoyTotal);
  r.SetLength(23);
}

}  // namespace

void CYQExtProcess::PrintBill(Request& r) {
  if (Short(r, 5)) return;
  const int table = r.U16(1), split = r.U16(3);
  // Bytes 5-6 are optional. A shorter request is taken as one without a group flag and prints the
  // single bill.
  const int groupFlag = r.Has(7) ? r.U16(5) : 0;
  const std::string name = TableName(table, split);
  hh::Opened t = hh::OpenExisting(r, table, split, {1031, "%s open error %d", 1032, "%s load error %d"}, true);
  if (!t) return;
  // Hands over the bill still held; GroupBill unlocks it.
  if (groupFlag && t->head.RegWord) return GroupBill(r, *t, groupFlag);
  if (t->ItemCount() == 0) {
    Registry().TableUnlock(*t);
    return SetError(r, 1091, "%s Order is empty", name.c_str());
  }
  if (!CheckDevice(*t, r)) {
    Registry().TableUnlock(*t);
    return;
  }
  hh::SetProxies(r, *t);
  brenlo::printing::PrintCustomerBill(*t);
  t->head.TillActive = 0;
  // The totals are worked out again after printing, so both the saved bill and the reply have
  // current values.
  t->RecalcTotals();
  t->Save();
  Registry().TranDispatch(*t);
  BillReply(r, *t);
}

// Merges the bills of a table group into that of the lead table and prints that one. The group
// number is the lead's table number, which is why the lead is opened by it, at split 0.
void CYQExtProcess::GroupBill(Request& r, CTransaction& member, int groupFlag) {
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  const int group = member.head.RegWord;
  const bool isLead = member.head.TblNo == group;
  // The member is given up first because it can be the lead itself, which is opened afresh below.
  reg.TableUnlock(member);
  // With flag 1 only the lead table can ask for the bill. With another value any member can.
  if (groupFlag == 1 && !isLead)
    return SetError(r, 1390, "Table %d is not lead (group %d)", static_cast<int>(member.head.TblNo), group);
  brenlo::registry::yqtrx_def entry;
  if (reg.GetEntry(group, 0, entry) && entry.TillActive == ThisTill())
    return SetError(r, 1002, "Table %d is open on master", group);
  hh::Opened lead = hh::OpenExisting(r, group, 0, {1031, "Table %d open error %d", 1032, "Table %d load error %d"});
  if (!lead) return;
  if (!GroupLock(group, r)) {
    reg.TableUnlock(*lead);
    return;
  }
  int error = 0;
  const int merged = CTableGrouping::Finalize(*lead, true, false, &error);
  // The group lock covers only Finalize and is released before the result is looked at, so both
  // outcomes give it back.
  reg.GroupLock(group, false);
  if (!merged) {
    reg.TableUnlock(*lead);
    if (error == 90) {
      // The member that another till holds, and that till.
      int held = group, till = 0;
      // Walks the members until one is found that a till holds. If it is free again by now, the
      // text names the lead table and till 0.
      for (int position = 0; !till && TableGroupMonitorGet().NextMember(position, group);) {
        brenlo::registry::yqtrx_def e;
        if (reg.GetEntry(position, 0, e) && e.TillActive) {
          held = position;
          till = e.TillActive;
        }
      }
      return SetError(r, 1363, "Table %d is open at till %d", held, till);
    }
    if (error == 1002) return SetError(r, 1002, "A member table is open on master");
    return SetError(r, 1364, "Table %d could not be merged (err=%d)", group, error);
  }
  hh::SetProxies(r, *lead);
  brenlo::printing::PrintCustomerBill(*lead);
  lead->head.TillActive = 0;
  // The merged bill leaves the group, so a later request treats it as an ordinary table.
  lead->head.RegWord = 0;
  lead->RecalcTotals();
  lead->Save();
  reg.TranDispatch(*lead);
  BillReply(r, *lead);
}

// Request bytes: 1-2 table, 3-4 split, 5-6 number of payments, then 10 bytes each: method and two
// 4-byte values handed on to AddPayment. Ordinary payments are added first and an EFT payment
// last.
void CYQExtProcess::Pay(Request& r) {
  if (Short(r, 7)) return;
  const int table = r.U16(1), split = r.U16(3);
  const int n = r.U16(5);
  // The count must fit the bytes received: two payments need 7 + 20 = 27.
  if (n < 1 || !r.Has(7 + 10 * n)) return SetError(r, 1110, "Invalid (%d) structure item no. %d", 4, n);
  const std::string name = TableName(table, split);
  hh::Opened t = hh::OpenExisting(r, table, split, {1061, "%s open error %d", 1062, "%s load error %d"}, true);
  if (!t) return;
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  auto refuse = [&](int code, const std::string& text) {
    reg.TableUnlock(*t);
    SetError(r, code, "%s", text.c_str());
  };
  if (!CheckDevice(*t, r)) return (void)reg.TableUnlock(*t);
  if (t->head.StateFlags & trnflags::kPaymentPending) return refuse(1064, name + " has a payment pending");
  if (!hh::DeviceAndServer(r, *t, 1063, "%s in use by server %d", true, false)) return;
  Partner& p = *r.partner;
  const int console = p.consoleProxy ? p.consoleProxy : ThisTill();
  hh::SetProxies(r, *t);
  // The receipt setting is that of the till that prints for the device, while the drawer below
  // follows the console till.
  if (CfgTillColumn(p.printProxy ? p.printProxy : ThisTill(), "AutoRect", 0))
    t->head.StateFlags2 |= trnflags::kReceiptAtFinal;
  int drawer = 0;
  CCfgTill consoleRow;
  // With one drawer it is drawer 1, with two it depends on the server of the bill. In other cases,
  // or when drawer 0 is forced, it stays 0.
  if (!forceDrawer0_ && consoleRow.Equ(console)) {
    const int drawers = consoleRow.m_Rec.Drawers;
    if (drawers == 1) drawer = 1;
    else if (drawers == 2) drawer = DrawerOf(t->head.SrvNo, nullptr);
  }
  t->head.Drawer = static_cast<uint16_t>(drawer);
  t->head.PayDrawer = static_cast<uint16_t>(drawer);
  // This pass only looks for an EFT payment, so a second one or a missing driver is refused before
  // any payment is added.
  int eftAt = -1;
  for (int i = 0; i < n; ++i) {
    const int method = r.U16(7 + 10 * i);
    if (!YQEft::IsEftPayMeth(method)) continue;
    if (eftAt >= 0) return refuse(1051, "Only one eft payment permitted!");
    if (!Eft().driver) return refuse(1050, "Eft configuration error!");
    eftAt = i;
  }
  if (t->member.Flags & 1) hh::LoyaltyNotChecked();
  t->head.ExtDevice = static_cast<uint16_t>(p.id);
  for (int i = 0; i < n; ++i) {
    // Left for the end, after the other payments are on the bill. With cash, card, cash, payments
    // 0 and 2 are added first, then 1.
    if (i == eftAt) continue;
    const uint8_t* pay = r.p + 7 + 10 * i;
    if (!t->AddPayment(brenlo::le::Get<uint16_t>(pay), brenlo::le::Get<int32_t>(pay + 2),
                       brenlo::le::Get<int32_t>(pay + 6), 0))
      return refuse(1052, "Insufficient payments");
  }
  // Without an EFT payment the payments must cover the whole bill. With one, the bill may still be
  // open at this point.
  if (eftAt < 0 && !t->IsComplete()) return refuse(1052, "Insufficient payments");
  if (eftAt >= 0) {
    const uint8_t* pay = r.p + 7 + 10 * eftAt;
    // The device's ownership, set while the payments were added, is taken off before the driver
    // gets the bill.
    t->head.ExtDevice = 0;
    if (!Eft().driver->HandheldPayment(*t, brenlo::le::Get<uint16_t>(pay), brenlo::le::Get<int32_t>(pay + 2),
                                       brenlo::le::Get<int32_t>(pay + 6)))
      return refuse(1054, "Eft payments not configured");
  }
  if (t->IsComplete()) {
    t->head.ExtDevice = 0;
    t->Save();
    reg.TranDispatch(*t);
  } else {
    // Reached only with an EFT payment that has not completed the bill: it is released unfinished.
    ReleaseAndDispatch(*t, 0, console);
  }
  CTillVars vars;
  // ReceiptReprint looks these numbers up, by device and by table. A bar bill is kept by device
  // only.
  vars.SetValue("HHIDRctTrnno", p.id, static_cast<int32_t>(t->head.TrnNo));
  if (table) vars.SetValue("TblnoRctTrnno", table, static_cast<int32_t>(t->head.TrnNo));
  Put<uint16_t>(r.reply + 1, 0);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(table));
  Put<uint16_t>(r.reply + 5, static_cast<uint16_t>(split));
  r.SetLength(7);
}

void CYQExtProcess::SplitList(Request& r) {
  if (Short(r, 4)) return;
  const int table = r.code == 90 ? r.U16(1) : r.U16(2);
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  int n = 0;
  // As many 18-byte entries as fit after the 7-byte header: room for 100 bytes gives 93 / 18 = 5.
  // Further splits are left out.
  const int cap = (r.Room() - 7) / 18;
  brenlo::registry::yqtrx_def e;
  // Starts at -1 so that split 0 is found, then goes on from the last split found. The table is
  // compared again so the list ends with this table's splits.
  for (int s = -1; n < cap && reg.FindNextSplit(table, s, e) && e.TblNo == table; s = e.Split) {
    uint8_t* out = r.reply + 7 + 18 * n;
    std::memset(out, 0, 18);
    Put<uint16_t>(out, e.TblNo);
    Put<uint16_t>(out + 2, e.Split);
    CTransaction t(e.TrnNo);
    // A split that cannot be loaded is still listed, with its total, covers and ways at 0.
    if (t.Load()) {
      Put<int32_t>(out + 4, t.head.TotValue);
      Put<uint16_t>(out + 8, t.head.ncovers);
      out[10] = static_cast<uint8_t>(t.head.SplitWays & 0xFF);
      out[11] = static_cast<uint8_t>(t.head.SplitWays >> 8);
    }
    ++n;
  }
  Put<uint16_t>(r.reply + 1, 0);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(n));
  Put<uint16_t>(r.reply + 5, 0);
  r.SetLength(7 + 18 * n);
}

// Table 0 asks for the last receipt of this device, another number for the last one of that table.
// Both are the numbers Pay stored.
void CYQExtProcess::ReceiptReprint(Request& r) {
  if (Short(r, 3)) return;
  const int table = r.U16(1);
  CTillVars vars;
  const uint32_t number = static_cast<uint32_t>(table ? vars.Value("TblnoRctTrnno", table)
                                                      : vars.Value("HHIDRctTrnno", r.partner->id));
  if (!number) return SetError(r, 7201, "Transaction not found");
  CTransaction t(TranHistPath(number));
  // The history copy is tried first, then the transaction's own file, for a bill that is not in
  // the history.
  if (!t.LoadFrom(TranHistPath(number)) && !t.LoadFrom(CTransaction::TrnFileName(number)))
    return SetError(r, 7202, "Transaction could not load");
  // Set before printing, so the receipt goes by the printer till of the device that asks.
  t.printerChoice.presetTill = r.partner->printProxy;
  t.PrintReceiptByMode(0);
  SetError(r, 0, "%s", "");
}

void CYQExtProcess::SeatChecklist(Request& r) {
  if (Short(r, 5)) return;
  const int table = r.U16(1), split = r.U16(3);
  if (table == 0) return SetError(r, 1080, "Cannot print bar checklist");
  CTransaction t;
  // Only loads a copy: the table is not locked, so there is nothing to unlock on the way out.
  if (!Registry().LoadTableTran(t, table, split, 0))
    return SetError(r, 1082, "ProcessSeatChecklist Table %d open error %d", table, Registry().GetLastError());
  // A load can succeed and still bring nothing. Without lines and without a transaction number
  // there is no bill to print.
  if (!t.ItemCount() && !t.head.TrnNo)
    return SetError(r, 1083, "ProcessSeatChecklist Table %d load error %d", table, 0);
  CTransaction::COrder order(t);
  order.PrintKitchenByLayout();
  r.SetLength(0);
}
