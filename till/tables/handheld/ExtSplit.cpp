// The split requests of a device: a table bill divided evenly into new splits (code 120), the parts
// merged back (121), and chosen lines or parts of their quantities moved to another split (125, 126).
// The parts of an even split are those of the till's split screen: the divided bill is closed without
// its sales, and the parts merged back are closed the same way, their shares added to the target.
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/printing/bodies/Bodies.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/TableStates.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/tables/handheld/ExtTran.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/NWaySplit.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::le::Put;
using brenlo::registry::Registry;

constexpr int kSplits = 16;          // splits 0 to 15 of a table
// Caps both the ways a bill can be divided and the open splits plus the new parts, so it stays one
// below kSplits.
constexpr int kMostParts = 15;
constexpr int kNewSplit = 0x8000;    // the registry's next free split
// The target number with which a device asks for a new split in MoveItems. It is turned into
// kNewSplit before the registry sees it.
constexpr int kNewTarget = 65535;

using Parts = std::vector<std::unique_ptr<CTransaction>>;

// A till without a row, or a row where the column cannot be read, counts as not releasing.
bool AutoReleaseOf(int till) {
  CCfgTill row;
  int v = 0;
  return row.Equ(till) && row.GetField("AutoRelease", v) && v;
}

// A refusal once the table's entry is held: the entry unlocked, the result written.
void RefuseHeld(CYQExtProcess::Request& r, CTransaction& t, int code, const std::string& text) {
  // The caller must hold t. The text arrives ready formatted and goes through "%s", so a percent
  // sign in it is not read as a format.
  Registry().TableUnlock(t);
  CYQExtProcess::SetError(r, code, "%s", text.c_str());
}

// A table's split opened for a device by number (table, split, error in the texts).
std::unique_ptr<CTransaction> OpenSplit(CYQExtProcess::Request& r, int table, int split, int server, bool create,
                                        int openCode, const char* openText, int loadCode, const char* loadText) {
  auto t = std::make_unique<CTransaction>();
  if (!Registry().TranOpen(*t, table, split, server, false, create, false)) {
    // openText and loadText take three integers each, in the order table, split, error. A failed
    // request for a new split shows 0, since kNewSplit is not a split number a user knows.
    CYQExtProcess::SetError(r, openCode, openText, table, split == kNewSplit ? 0 : split, Registry().GetLastError());
    return nullptr;
  }
  // Without create, an entry whose transaction never started is taken out of the registry again.
  // With create it is handed back unstarted, and the caller has to call Begin on it.
  if (!t->Started() && !create) {
    Registry().RemoveTran(*t);
    CYQExtProcess::SetError(r, loadCode, loadText, table, split, t->LastError);
    return nullptr;
  }
  return t;
}

}  // namespace

// Request bytes: 1-2 table, 3-4 split, 5 number of ways, 6 print flag. The parts are all opened,
// filled and saved before the divided bill is cancelled, so a failure halfway can still be undone
// with the original intact.
void CYQExtProcess::NSplit(Request& r) {
  if (Short(r, 7)) return;
  const int table = r.U16(1), split = r.U16(3), ways = r.p[5];
  const bool print = r.p[6] != 0;
  if (table == 0) return SetError(r, 1160, "%s", "Cannot split bar transaction");
  if (ways < 2 || ways > kMostParts) return SetError(r, 1161, "Split by must be between 2 and %d", kMostParts);
  hh::Opened t = hh::OpenExisting(r, table, split, {1031, "Table %d open error %d", 1032, "Table %d load error %d"});
  if (!t) return;
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  if (!CheckDevice(*t, r)) return (void)reg.TableUnlock(*t);
  // RegWord holds the group number while the table is grouped. A grouped bill is billed through
  // its lead table, so it is not divided here.
  if (Grouping() && t->head.RegWord) {
    reg.TableUnlock(*t);
    return SetError(r, 1370, "Table %d is in group %d. Cannot be split", table, t->head.RegWord);
  }
  if (!hh::DeviceAndServer(r, *t, 1033, "Table %d in use by server %d", false, false)) return;
  uint32_t mask = 0;
  const int open = reg.GetTableSplits(0, table, mask);
  // The count returned does not show a failure, so the registry's last error is read, and read
  // before the unlock makes another registry call.
  if (const int error = reg.GetLastError()) {
    reg.TableUnlock(*t);
    return SetError(r, 1062, "NSplit TranInfo error %d", error);
  }
  // The divided bill still counts as open while its parts are made. With 3 splits open, 12 ways
  // give 15 and pass, while 13 ways give 16 and are refused.
  if (open + ways > kMostParts) {
    reg.TableUnlock(*t);
    return SetError(r, 1063, "%s", "Not enough free splits");
  }
  t->RecalcTotals();
  Parts parts;
  for (int i = 0; i < ways; ++i) {
    auto part = std::make_unique<CTransaction>();
    // The registry picks the split number and stores it in the part. The part keeps the server of
    // the divided bill.
    bool made = reg.TranOpen(*part, table, kNewSplit, t->head.SrvNo, false, true, false);
    if (made) {
      nway::FillPart(*part, *t, ways, i);
      // A part whose share of the covers comes out as 0 is counted as 1, so the covers of the
      // parts can add up to more than those of the bill.
      part->head.ncovers = static_cast<uint16_t>(std::max<int32_t>(1, part->head.ncovers));
      part->head.ExtDevice = t->head.ExtDevice;
      part->head.ModeFlags |= trnflags::kFromSplit;
      part->head.TillActive = 0;
      made = part->Begin(0);
    }
    // Stored before the result is tested, so the part that failed is also in the list given to
    // RegistryUndoSplitParts.
    parts.push_back(std::move(part));
    if (!made) {
      LogPrintf("Ext Split failed tbl=%d n=%d i=%d", table, ways, i);
      reg.TableUnlock(*t);
      brenlo::registry::RegistryUndoSplitParts(parts);
      return r.SetLength(0);
    }
    // The pointer was moved into the vector above, so the part is reached through the vector from
    // here on.
    CTransaction& fresh = *parts.back();
    fresh.RecalcTotals();
    fresh.Save();
    reg.TranDispatch(fresh);
    TableStatesSetCovers(table, fresh.head.Split, fresh.head.ncovers);
    std::this_thread::yield();
  }
  const int console = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  std::memset(r.reply + 1, 0, 3);
  // From byte 4 on each part takes 5 bytes: its split number, then its total as 4 bytes. Three
  // ways give a reply of 4 + 15 = 19 bytes, with the third part starting at byte 14.
  r.reply[3] = static_cast<uint8_t>(ways);
  for (int i = 0; i < ways; ++i) {
    CTransaction& part = *parts[static_cast<size_t>(i)];
    // The bill is printed while the part is still held. ReleaseAndDispatch below gives it up.
    if (print) {
      hh::SetProxies(r, part);
      brenlo::printing::PrintCustomerBill(part);
    }
    r.reply[4 + 5 * i] = static_cast<uint8_t>(part.head.Split);
    Put<int32_t>(r.reply + 5 + 5 * i, part.head.TotValue);
    ReleaseAndDispatch(part, 1, console);
  }
  r.SetLength(4 + 5 * ways);
  // The divided bill is closed without its sales: they are the parts' now.
  t->head.ModeFlags |= trnflags::kFromSplit;
  t->Cancel();
  reg.Clear(*t);
  // The parts already carry their own covers in the table states, so the old split must drop to 0
  // or the guests would be counted twice.
  TableStatesSetCovers(table, split, 0);
}

// Request bytes: 1-2 table, 3-4 the split that receives the others, 5-6 how many splits to examine
// at most, 0 for no limit. The siblings are collected and held first, then compared line by line,
// and only then added to the target.
void CYQExtProcess::MergeSplits(Request& r) {
  if (Short(r, 7)) return;
  const int table = r.U16(1), split = r.U16(3), most = r.U16(5);
  if (table == 0) return SetError(r, 1170, "%s", "Cannot merge bar transaction");
  hh::Opened t = hh::OpenExisting(r, table, split, {1031, "Table %d open error %d", 1032, "Table %d load error %d"});
  if (!t) return;
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  auto refuse = [&](int code, const std::string& text) { RefuseHeld(r, *t, code, text); };
  using brenlo::text::Format;
  if (t->head.ExtDevice && t->head.ExtDevice != r.partner->id)
    return refuse(1006, Format("Table %d.%d is owned by terminal %d", table, split, t->head.ExtDevice));
  if (!hh::DeviceAndServer(r, *t, 1033, "Table %d in use by server %d", false, false)) return;
  // A part that took all its siblings back is whole again, but still merged.
  if (!nway::IsPart(*t) && !nway::ReMerged(*t)) return refuse(1073, Format("Table %d.%d has not been split", table, split));
  // The flag is set on the target at the end of a merge, so one bill can take its siblings back
  // only once.
  if (nway::ReMerged(*t))
    return refuse(1074, Format("Table %d.%d already merged - cannot be merged again", table, split));
  uint32_t mask = 0;
  reg.GetTableSplits(0, table, mask);
  if (const int error = reg.GetLastError()) return refuse(1075, Format("NSplit TranInfo error %d", error));
  Parts taken;
  int examined = 0;
  // The limit counts the splits looked at, also those skipped further down. With splits 0, 1 and 3
  // open, target 0 and a limit of 1, only split 1 is examined.
  for (int s = 0; s < kSplits && (most == 0 || examined < most); ++s) {
    if (!(mask & (1u << s)) || s == split) continue;
    ++examined;
    brenlo::registry::yqtrx_def entry;
    // The entry tells under which server the split is opened. A split that is gone or cannot be
    // opened is passed over and does not fail the merge.
    if (!reg.FindTable(table, s, entry)) continue;
    auto part = std::make_unique<CTransaction>();
    if (!reg.TranOpen(*part, table, s, entry.SrvNo, false, false, false)) continue;
    if (!part->Started()) {
      reg.RemoveTran(*part);
      continue;
    }
    // Only parts of the same division belong together: trnsplit must match the target's. Other
    // splits of the table are unlocked and left as they were.
    if (!nway::IsPart(*part) || nway::ReMerged(*part) || part->head.trnsplit != t->head.trnsplit) {
      reg.TableUnlock(*part);
      continue;
    }
    // Shares are matched line by line, so a part with another number of lines cannot be merged. It
    // is logged and skipped while the others go on.
    if (part->ItemCount() != t->ItemCount()) {
      LogPrintf("NSMErr1 %d.%d %d %d", table, s, part->ItemCount(), t->ItemCount());
      reg.TableUnlock(*part);
      continue;
    }
    part->head.ExtraFlags |= trnflags::kNWayReMerged;
    part->Save();
    reg.TranDispatch(*part);
    // Parts without a server or with the target's server stay held in taken until they are merged.
    // The others are unlocked and left out.
    if (part->head.SrvNo == 0 || part->head.SrvNo == t->head.SrvNo) taken.push_back(std::move(part));
    else reg.TableUnlock(*part);
    std::this_thread::yield();
  }
  for (size_t k = 0; k < taken.size(); ++k) {
    const int line = nway::FirstDifferentLine(*t, *taken[k]);
    if (line < 0) continue;
    LogPrintf("NSMErr3 %d.%d line %d", table, taken[k]->head.Split, line);
    for (auto& p : taken) reg.TableUnlock(*p);
    return refuse(1076, Format("Merged failed @%d.%d", static_cast<int>(k), line));
  }
  int covers = t->head.ncovers;
  for (auto& part : taken) {
    // The shares and covers are read before Cancel and Clear close the part.
    nway::AddShares(*t, *part);
    covers += part->head.ncovers;
    part->Cancel();
    reg.Clear(*part);
  }
  // Runs once after the last share is added, since the lines are complete only then.
  nway::ResetWholeLines(*t);
  const int present = static_cast<int>(taken.size()) + 1;
  t->head.ExtraFlags |= trnflags::kNWayReMerged;
  // The target counts as one part itself. Of a bill split 4 ways, two siblings taken make 3
  // present and leave SplitWays at 3; all three make 4 and set it to 0.
  t->head.SplitWays = present >= t->head.SplitWays ? 0 : static_cast<uint16_t>(present);
  t->head.ncovers = static_cast<uint16_t>(covers);
  const int console = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  // With automatic release the merged bill is left without a server, otherwise it goes to the
  // server at the device.
  t->SetServer(AutoReleaseOf(console) ? 0 : r.partner->server);
  t->RecalcTotals();
  ReleaseAndDispatch(*t, 0, console);
  TableStatesSetCovers(table, split, covers);
  // Code 0 with an empty text is the answer for success.
  SetError(r, 0, "%s", "");
}

// Request bytes: 1-2 table, 3-4 source, 5-6 target, 7-8 covers to move, 9-10 number of entries,
// entries from byte 19. An entry is a 2-byte line index; for code 126 a 2-byte quantity follows
// it.
void CYQExtProcess::MoveItems(Request& r) {
  if (Short(r, 19)) return;
  const int table = r.U16(1), source = r.U16(3), target = r.U16(5), covers = r.U16(7), n = r.U16(9);
  const int entry = r.code == 125 ? 2 : 4;
  if (table == 0) return SetError(r, 1160, "%s", "Cannot split bar transaction");
  if (source >= kSplits) return SetError(r, 1186, "Invalid split %d", source);
  if (n == 0 || n >= 1000) return SetError(r, 1189, "Invalid count %d", n);
  // The length can be checked in full only once the count is known to be in range. Three entries
  // of code 126 need 19 + 12 = 31 bytes.
  if (Short(r, 19 + entry * n)) return;
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  std::unique_ptr<CTransaction> from = OpenSplit(r, table, source, 0, false, 1181, "Table %d.%d open error %d", 1182,
                                                 "Table %d.%d load error %d");
  if (!from) return;
  if (from->IsComplete()) {
    reg.TableUnlock(*from);
    return SetError(r, 1181, "Table %d.%d open error %d", table, source, 0);
  }
  if (!CheckDevice(*from, r)) return (void)reg.TableUnlock(*from);
  if (from->head.SrvNo && from->head.SrvNo != r.partner->server) {
    reg.TableUnlock(*from);
    return SetError(r, 1184, "Table %d.%d in use by server %d", table, source, static_cast<int>(from->head.SrvNo));
  }
  if (Grouping() && from->head.RegWord) {
    reg.TableUnlock(*from);
    return SetError(r, 1370, "Table %d is in group %d. Cannot be split", table, from->head.RegWord);
  }
  // All indexes are checked before the target is opened, so a bad request creates no split. The
  // move loop dereferences GetItem without a test and relies on this check.
  for (int i = 0; i < n; ++i) {
    const int index = r.U16(19 + entry * i);
    if (index >= from->ItemCount()) {
      reg.TableUnlock(*from);
      return SetError(r, 1190, "Invalid item index @ %d (%d)", i, index);
    }
  }
  const int server = r.partner->server;
  // Opened with create, so the target may come back unstarted. The source is already held and must
  // be unlocked if this fails.
  std::unique_ptr<CTransaction> to =
      OpenSplit(r, table, target == kNewTarget ? kNewSplit : target, server, true, 1185, "Table %d.%d open error %d",
                1187, "Table %d.%d load error %d");
  if (!to) return (void)reg.TableUnlock(*from);
  // Read back from the transaction, because for a new split the registry chose the number. The
  // reply and the texts use this one.
  const int toSplit = to->head.Split;
  // Both bills are held from here on. A started target is only unlocked, while one that never
  // started is removed from the registry so that no empty entry stays behind.
  auto refuseTarget = [&](int code, const std::string& text) {
    if (to->Started()) reg.TableUnlock(*to);
    else reg.RemoveTran(*to);
    reg.TableUnlock(*from);
    SetError(r, code, "%s", text.c_str());
  };
  using brenlo::text::Format;
  if (to->Started()) {
    if (to->head.ExtDevice && to->head.ExtDevice != r.partner->id)
      return refuseTarget(1188, Format("Table %d.%d is owned by terminal %d", table, toSplit, to->head.ExtDevice));
    // Lines go only to an empty split, so an existing bill is never mixed with the moved lines.
    if (to->ItemCount() > 0) return refuseTarget(1191, Format("Table %d.%d is is not empty", table, toSplit));
  } else {
    to->head.DateTimeStart = tranenv::Now();
    to->SetServer(server);
    if (!to->Begin(0)) return refuseTarget(1187, Format("Table %d.%d load error %d", table, toSplit, to->LastError));
  }
  for (int i = 0; i < n; ++i) {
    const int index = r.U16(19 + entry * i);
    item5_def& line = *from->GetItem(index);
    if (line.LineFlags & itemflags::kSplitMark) continue;   // listed twice
    // Copied before the line can be marked below, so the moved line does not carry the mark into
    // the target.
    item5_def copy = line;
    copy.ItemFlags |= itemflags::kChanged;
    // Code 125 has no quantity and gets 0, which moves the whole line below. So does a quantity
    // equal to or above that of the line.
    const float quantity = entry == 4 ? static_cast<float>(r.U16(19 + entry * i + 2)) : 0.0f;
    if (quantity > 0.0f && quantity < line.Quantity) {
      // Part of the line: the copy takes its share of the value, the line keeps the rest at its price.
      const int32_t moved = static_cast<int32_t>(static_cast<double>(line.Amount) * quantity / line.Quantity);
      // Moving 1 of a line of 4 at 250, amount 1000: the copy gets 250, and the line keeps
      // quantity 3 and amount 750. A line moved in part is not marked, so listing it again takes
      // from what is left.
      copy.Quantity = quantity;
      copy.QuantityOriginal = quantity;
      copy.Amount = moved;
      line.Quantity -= quantity;
      line.QuantityOriginal = line.Quantity;
      // Uses the quantity already reduced above, so these assignments cannot change places.
      line.Amount = static_cast<int32_t>(static_cast<double>(line.Price) * line.Quantity);
      line.ItemFlags |= itemflags::kChanged;
    } else {
      line.LineFlags |= itemflags::kSplitMark;
    }
    to->AppendItem(copy);
  }
  // Whole lines are removed only now, because the request's indexes refer to the positions before
  // the move. Going backwards keeps the indexes still to be visited valid.
  for (int i = from->ItemCount() - 1; i >= 0; --i)
    if (from->GetItem(i)->LineFlags & itemflags::kSplitMark) from->RemoveItem(i);
  to->CopyFreeTexts(*from);
  to->CopyMMTimePlans(*from);
  to->CopyPromoTimePlans(*from);
  to->head.CustName = from->head.CustName;
  to->head.CustomerID = from->head.CustomerID;
  // No more covers move than the source has, which keeps the unsigned count from wrapping below 0.
  // Asking for 5 of 2 moves 2.
  const int moved = std::min<int>(covers, from->head.ncovers);
  from->head.ncovers = static_cast<uint16_t>(from->head.ncovers - moved);
  to->head.ncovers = static_cast<uint16_t>(to->head.ncovers + moved);
  TableStatesSetCovers(table, source, from->head.ncovers);
  TableStatesSetCovers(table, toSplit, to->head.ncovers);
  const int console = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  for (CTransaction* t : {from.get(), to.get()}) {
    t->head.OwnerTill = static_cast<uint32_t>(console);
    t->RecalcTotals();
    ReleaseAndDispatch(*t, 1, console);
  }
  std::memset(r.reply + 1, 0, 2);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(table));
  Put<uint16_t>(r.reply + 5, static_cast<uint16_t>(source));
  // The device needs the split actually used, which it does not know when it asked for a new one.
  Put<uint16_t>(r.reply + 7, static_cast<uint16_t>(toSplit));
  r.SetLength(9);
}

// Request bytes: 2-3 table, 4-5 split, 6-7 seat count, 8 flags, seat numbers from byte 18. A
// positive count moves the listed seats together into one new split; a count of -1 gives each used
// seat a split of its own.
void CYQExtProcess::SeatSplit(Request& r) {
  if (Short(r, 9)) return;
  const int table = r.U16(2), split = r.U16(4);
  // The count is signed on the wire: 0xFFFF becomes -1, the request for all seats.
  const int count = static_cast<int16_t>(r.U16(6));
  const bool print = (r.p[8] & 2) != 0;
  if (table == 0) return SetError(r, 1080, "%s", "Cannot split bar transaction");
  hh::Opened t = hh::OpenExisting(r, table, split, {1082, "Table %d open error %d", 1083, "Table %d load error %d"});
  if (!t) return;
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  auto refuse = [&](int code, const std::string& text) { RefuseHeld(r, *t, code, text); };
  using brenlo::text::Format;
  if (!CheckDevice(*t, r)) return (void)reg.TableUnlock(*t);
  if (Grouping() && t->head.RegWord)
    return refuse(1370, Format("Table %d is in group %d. Cannot be split", table, t->head.RegWord));
  if (!hh::DeviceAndServer(r, *t, 1033, "Table %d in use by server %d", false, false)) return;
  if (!t->BuildSeatList(false)) return refuse(1084, Format("Table %d.%d Cannot split - no seats used", table, split));
  if (count != -1 && (count < 1 || count > 10))
    return refuse(1085, Format("Table %d.%d invalid seat count %d in req", table, split, count));
  // Asked with Has first so that the bill is unlocked before Short deals with the missing bytes.
  if (count > 0 && !r.Has(18 + 2 * count)) {
    reg.TableUnlock(*t);
    return (void)Short(r, 18 + 2 * count);
  }
  std::vector<int> seats;
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      const int seat = r.U16(18 + 2 * i);
      // Seats that are out of range, unused or listed twice are dropped without an error. Only if
      // none remains is the request refused below.
      if (seat >= 1 && seat <= 98 && t->GetSeatUsed(seat) &&
          std::find(seats.begin(), seats.end(), seat) == seats.end())
        seats.push_back(seat);
    }
  } else {
    for (int seat = 1; seat <= 98; ++seat)
      if (t->GetSeatUsed(seat)) seats.push_back(seat);
  }
  uint32_t mask = 0;
  const int open = reg.GetTableSplits(0, table, mask);
  if (const int error = reg.GetLastError()) return refuse(1086, Format("SeatSplit TranInfo error %d", error));
  const int free = kSplits - open;
  if (free <= 0 || seats.empty()) return refuse(1087, "No free splits");
  int splits = count > 0 ? 1 : static_cast<int>(seats.size());
  // With more seats than free splits, the first ones get a split and the rest stay on the bill: 5
  // used seats and 2 free splits move two seats. This cannot happen with listed seats, which need
  // one split.
  if (splits > free) {
    splits = free;
    seats.resize(static_cast<size_t>(free));
  }
  // Every place and every bill first, before a line moves: a failure leaves the bill whole.
  Parts parts;
  for (int i = 0; i < splits; ++i) {
    auto part = std::make_unique<CTransaction>();
    bool made = reg.TranOpen(*part, table, kNewSplit, t->head.SrvNo, false, true, false);
    if (made) {
      part->head.TillActive = 0;
      made = part->Begin(0);
    }
    parts.push_back(std::move(part));
    if (!made) {
      LogPrintf("Ext SeatSplit failed tbl=%d n=%d", table, splits);
      // The new places are undone while the original bill is still held. refuse unlocks it
      // afterwards.
      brenlo::registry::RegistryUndoSplitParts(parts);
      return refuse(count > 0 ? 1088 : 1087, Format("SeatSplit failed tbl=%d n=%d", table, splits));
    }
  }
  std::memset(r.reply + 1, 0, 19);
  r.reply[3] = r.p[1];
  Put<uint16_t>(r.reply + 4, static_cast<uint16_t>(table));
  Put<uint16_t>(r.reply + 6, static_cast<uint16_t>(split));
  for (size_t i = 0; i < seats.size(); ++i) {
    // Listed seats share the first part, otherwise seat and part have the same position. The sizes
    // match because seats was cut together with splits.
    CTransaction& part = *parts[count > 0 ? 0 : i];
    t->SplitItems(part, seats[i], 0);
    uint8_t* out = r.reply + 20 + 12 * i;
    std::memset(out, 0, 12);
    Put<uint16_t>(out, static_cast<uint16_t>(seats[i]));
    Put<uint16_t>(out + 2, static_cast<uint16_t>(part.head.Split));
    std::this_thread::yield();
  }
  Put<uint16_t>(r.reply + 18, static_cast<uint16_t>(seats.size()));
  t->RecalcTotals();
  // The bill is saved without the moved lines before the parts are completed and saved.
  t->Save();
  const int console = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  for (auto& part : parts) {
    part->head.CustName = t->head.CustName;
    part->head.ExtDevice = 0;
    part->RecalcTotals();
    if (print) {
      hh::SetProxies(r, *part);
      brenlo::printing::PrintCustomerBill(*part);
    }
    part->Save();
    reg.TranDispatch(*part);
    TableStatesSetCovers(table, part->head.Split, part->head.ncovers);
    reg.TableUnlock(*part);
  }
  // Voided lines and rounding remainders do not keep the bill open. A line with quantity 0 and
  // amount 1 counts as nothing left, one with amount 2 does not.
  bool left = false;
  for (int i = 0; i < t->ItemCount() && !left; ++i) {
    const item5_def& it = *t->GetItem(i);
    left = !IsVoid(it) && (it.Quantity > 0.001f || it.Amount > 1 || it.Amount < -1);
  }
  if (!left) {
    // Nothing is left on the bill: closed without sales, its lines are the splits' now.
    t->head.DateTimeEnd = tranenv::Now();
    t->head.ModeFlags |= trnflags::kFromSplit;
    t->Cancel();
    reg.Clear(*t);
    TableStatesSetCovers(table, split, 0);
    // Tells the device that the original bill is closed. Otherwise these bytes keep the 0 from the
    // clearing above.
    Put<uint16_t>(r.reply + 8, 1);
  } else {
    ReleaseAndDispatch(*t, 0, console);
  }
  r.SetLength(20 + 12 * static_cast<int>(seats.size()));
}
