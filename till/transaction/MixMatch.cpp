/*
 * Finds the mix-and-match deals in a transaction's lines and rewrites the transaction with the
 * deal lines they earn. Enabled offers are loaded into a process-wide list and an index by PLU,
 * department or group; changed schedules, manual switches and activation lines mark the index for
 * rebuilding. A run copies the lines, then repeatedly counts the units left into tallies, values
 * the complete ones and applies deals until none completes, and writes lines, deals and share
 * records back at the end. One lock guards the offers for the whole run, a second the manual
 * table, which tills share through the master.
 */
#include "till/transaction/MixMatch.h"
#include "till/transaction/MasterRules.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>
#include <unordered_map>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/PromoPackage.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using namespace itemflags;
namespace net = brenlo::network;

namespace {

using Ctl = CMixMatchControl;

// The type takes part in the hash because the same number can stand for a PLU, a department and a
// group under different types.
struct MMKeyHash {
  size_t operator()(const Ctl::itemID& k) const {
    return std::hash<int64_t>()(k.ID) * 31u + static_cast<size_t>(k.OfferGroupType);
  }
};

// Process-wide offers, index and manual table. The offer lock may be held when the manual lock is
// taken, never the other way round.
std::recursive_mutex g_offerLock;
std::recursive_mutex g_manualLock;
// OfferOf hands out addresses inside this vector, which a reload makes invalid; they may be used
// only while g_offerLock is held, and a tally keeps its own copy of the offer.
std::vector<Ctl::mmEntry> g_offers;
// Types 1, 2, 3 and 5 are looked up for a sale line; type 4 lists PLUs taken out of a bucket and
// is read by IsExcluded alone.
std::unordered_map<Ctl::itemID, std::vector<Ctl::itemDetail>, MMKeyHash> g_index;
// Offer number to state for offers switched on by hand. Key 0 stands for all offers that heed
// manual activation. Off is shown by absence, so ApplyManual stores no state 0.
std::map<int, int> g_manual;
int g_manualVersion = 0;   // the master's counter of changes
int g_manualFetched = -1;  // another till: the master's counter at the last fetch (-1 never)

// Command 101: manual activation on all tills, served by the master.
constexpr uint32_t kManualFetch = 0, kManualSet = 1;
// Both requests carry the command in bytes 0-1 and the sub-operation in 2-5. A set adds the offer
// at 14 and the state at 18, hence 22 bytes. A fetch is answered with a count at 6 and records of
// 8 bytes from 14 on, at most 14 + 8 * 177 = 1430 bytes.
constexpr uint32_t kManualFetchLength = 14, kManualSetLength = 22, kManualMaxRecords = 177;
constexpr uint32_t kManualReplyMax = kManualFetchLength + 8 * kManualMaxRecords;
bool g_mmOffersLoaded = false;
// Atomic because SetChanged sets it without the offer lock. It asks for a new index from the
// loaded offers, not for a new read of the offers.
std::atomic<bool> g_mmIndexChanged{false};
std::string g_loadDate;
// With 1, offers of UseTP 1 stay in the index whatever the schedule says, and Collect checks them
// against the transaction's own time plans; with 0 the schedule is weighed when the index is
// built.
int g_timePlanMode = -1;
// Indexed by action number. The deals of an action switched on here are also split into share
// records over the products that earned them.
bool g_breakdown[20] = {};
bool g_mmInitDone = false;
int g_includePrinted = -1, g_promoPlus = -1;

constexpr uint16_t kPrintedTicket = 1u << 11;   // VoidFlags
constexpr uint16_t kDealNoVoid = 1u << 13;      // VoidFlags of deal lines of actions 1, 2, 4 and 5
constexpr uint16_t kPluFlag15 = kSplitKeptDeal;
constexpr uint16_t kAttachedLine = 1u << 10;    // ItemFlags: an attached line

int MMIniInt(const char* key, int preset) {
  int v = preset;
  IniGetInt(nullptr, key, &v);
  return v;
}

// Reads the switches once, until MMSettingsReload or ResetAll clears the flag. Callers hold
// g_offerLock, the guard of the plain variables set here.
void MMInitOnce() {
  if (g_mmInitDone) return;
  g_mmInitDone = true;
  g_index.reserve(1021);
  int mode = 0;
  CfgSysGetInt("MMTimePlanMode", &mode);
  g_timePlanMode = mode;
  g_includePrinted = MMIniInt("MMIncludePrintedTickets", 0);
  g_promoPlus = MMIniInt("MMPromoPlus", 0);
  std::string text;
  // The master's breakdown switches, so that every till splits a deal's lines alike.
  if (!MasterRulesText("MMACTIONS_BREAKDOWN", text)) text = MasterRulesInt("PROMORULES2018", 0) ? "*" : "0";
  size_t at = 0;
  // Tokens take effect from left to right: "*" turns all actions on, 0 turns all off, n turns one
  // on and -n turns it off. So "*,-3" leaves out action 3, and "0,2" leaves action 2 alone on.
  // Text that is not a whole number, or a number beyond 19, is passed over.
  while (true) {
    const size_t next = text.find(',', at);
    std::string token = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    token.erase(0, token.find_first_not_of(" \t"));
    token.erase(token.find_last_not_of(" \t") + 1);
    if (token == "*") {
      std::fill(std::begin(g_breakdown), std::end(g_breakdown), true);
    } else if (!token.empty()) {
      char* end = nullptr;
      const long n = std::strtol(token.c_str(), &end, 10);
      if (*end == 0) {
        if (n == 0) std::fill(std::begin(g_breakdown), std::end(g_breakdown), false);
        else if (std::labs(n) <= 19) g_breakdown[std::labs(n)] = n > 0;
      }
    }
    if (next == std::string::npos) break;
    at = next + 1;
  }
}

bool IsDealLine(const item5_def& it) { return (it.LineFlags & kMixMatch) != 0; }
bool IsPrinted(const item5_def& it) { return (it.VoidFlags & kPrintedTicket) != 0; }

const Ctl::mmEntry* OfferOf(int mmNo) {
  for (const Ctl::mmEntry& e : g_offers)
    if (e.MMNo == mmNo) return &e;
  return nullptr;
}

// The index key of a line at a matching level: 1 its PLU, 2 its department, 3 its group, 4 its department
// for the offers whose bucket takes one PLU.
Ctl::itemID KeyOfLevel(const item5_def& item, int level) {
  switch (level) {
    case 1: return {static_cast<int64_t>(item.PluID), 1};
    case 2: return {item.dptno, 2};
    case 3: return {item.grpno, 3};
    default: return {item.dptno, 5};
  }
}

int MMDefaultCategory() {
  auto& hooks = brenlo::transaction::TranHooks();
  return hooks.defaultAnalysis ? hooks.defaultAnalysis() : 0;
}

}  // namespace

// One attempt at one offer within a single pass. An offer can have several at once when seats or
// the one-PLU rule keep lines apart. The bucket arrays are used from 1 to 5, and index 0 stays
// empty.
struct CMixMatchControl::mmTally {
  mmEntry offer;
  int taken[6] = {};
  int32_t value = 0, cheapest = 0;
  int64_t bucketTotal = 0;
  // Index in work_ of the line the deal goes after; a negative one puts it before the first line.
  int position = -1;
  uint64_t resultPlu = 0;
  int16_t dept = 0, analysis = 0;
  // -1 when there is no VAT band to name; Apply writes it to the deal line as 255.
  int vat = -1;
  int32_t pluPrice = 0;
  int seat = 0;
  // The base of an action 3 promotion by VAT band: slots 1 to 6 for bands 0 to 5 and slot 0 for
  // any higher band value, so a line of band 2 adds to slot 3.
  int64_t slots[7] = {};
  std::vector<itemContrib> contrib[6];
  // For action 4: the units on offer, cheapest first, from which CheapestOneFree fills contrib.
  std::vector<itemContrib> candidates[6];
  bool complete = false;
};

CMixMatchControl::CMixMatchControl(CTransaction& tran) : tran_(tran) {
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  MMInitOnce();
}

// The control owns its tallies through raw pointers; they are also deleted at the start of each
// Collect and at the end of Run.
CMixMatchControl::~CMixMatchControl() {
  for (mmTally* t : tallies_) delete t;
}

// Drops the switches but keeps offers and index. The breakdown array has to be cleared here
// because parsing changes just the actions named in the text, and earlier ones would stay on.
void MMSettingsReload() {
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  g_mmInitDone = false;
  std::fill(std::begin(g_breakdown), std::end(g_breakdown), false);
}

void CMixMatchControl::ResetAll() {
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  std::lock_guard<std::recursive_mutex> manual(g_manualLock);
  g_offers.clear();
  g_index.clear();
  g_manual.clear();
  g_manualVersion = 0;
  g_manualFetched = -1;
  g_mmOffersLoaded = false;
  g_mmIndexChanged = false;
  g_loadDate.clear();
  g_mmInitDone = false;
  std::fill(std::begin(g_breakdown), std::end(g_breakdown), false);
}

bool CMixMatchControl::ActionBreakdown(int action) {
  // Actions beyond the array have no switch of their own and are split into shares.
  if (action > 19) return true;
  if (action < 0) return false;
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  MMInitOnce();
  return g_breakdown[action];
}

void CMixMatchControl::SetChanged(bool flag) { g_mmIndexChanged = flag; }

int CMixMatchControl::ManualVersion() {
  std::lock_guard<std::recursive_mutex> hold(g_manualLock);
  return g_manualVersion;
}

// ---------------------------------------------------------------------------------------------------
// Offers and index.

bool CMixMatchControl::LoadEntries(bool force) {
  // The offers in force depend on the date, so the list is kept together with the date it was read
  // for. An unforced call for the same date returns false at once; otherwise offers and index are
  // replaced and the result is true.
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  MMInitOnce();
  int dateMode = 0;
  CfgSysGetInt("MMDateMode", &dateMode);
  // With MMDateMode 1 the trading date picks the offers, so sales past midnight keep those of the
  // trading day they belong to; otherwise the scheduler's clock decides.
  std::time_t when = dateMode == 1 ? static_cast<std::time_t>(tranenv::TradingDate()) : CScheduler::ClockNow();
  std::tm tm{};
  localtime_r(&when, &tm);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &tm);
  if (!force && g_mmOffersLoaded && g_loadDate == date) return false;
  g_offers.clear();
  g_loadDate = date;
  CMixMatchPlus rows;
  // Both limits are inclusive: an offer whose DateStart and DateEnd name the same day is in force
  // on that day.
  const std::string sql =
      brenlo::text::Format("SELECT * FROM MixMatchPlus WHERE DateStart <= '%s' AND DateEnd >= '%s'", date, date);
  for (int ok = rows.MoveFirst(sql.c_str()); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
    int enable = 0;
    rows.GetField("Enable", enable);
    if (!enable) continue;
    mmEntry e;
    uint64_t p1 = 0, p2 = 0;
    if (!rows.GetField("MMNo", e.MMNo) || !rows.GetField("MMAction", e.MMAction) || !rows.GetField("MMParam1", p1) ||
        !rows.GetField("UseTP", e.UseTP) || !rows.GetField("ApplyMode", e.ApplyMode) ||
        !rows.GetField("UseGate", e.UseGate)) {
      LogPrintf("CMixMatchControl::LoadEntries a row of MixMatchPlus could not be read");
      continue;
    }
    rows.GetField("MMParam2", p2);
    rows.GetField("OrderMode", e.OrderMode);
    e.MMParam1 = static_cast<int64_t>(p1);
    e.MMParam2 = static_cast<int64_t>(p2);
    // The number is added to syspl::kOffer to make a PLU, and CheckActivationLines recognises
    // kOffer up to kOffer + 999, so a number outside 1 to 999 would not be told apart.
    if (e.MMNo < 1 || e.MMNo > 999) continue;
    int units = 0;
    for (int b = 1; b <= 5; ++b) {
      rows.GetField(brenlo::text::Format("Count%d", b).c_str(), e.Count[b]);
      rows.GetField(brenlo::text::Format("OfferGroupID%d", b).c_str(), e.OfferGroupID[b]);
      units += e.Count[b];
    }
    // Action 3 names a promotion in MMParam1. Its record is copied now, so that Collect can filter
    // lines without a read for each; without the promotion the offer is dropped.
    if (e.MMAction == 3) {
      CPromo promo;
      if (!promo.Equ(static_cast<int>(e.MMParam1))) continue;
      e.promo = promo.m_Rec;
    }
    // An offer that asks for no units could not become complete, so it is left out.
    if (units != 0) g_offers.push_back(e);
  }
  BuildIndex();
  g_mmOffersLoaded = true;
  g_mmIndexChanged = false;
  return true;
}

// A forced load already rebuilds the index and clears the flag, so a second build follows just
// when a change is still reported. The exchange reads and clears the flag in one step; a change
// flagged during the build is kept for the next call.
void CMixMatchControl::ReloadIfChanged() {
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  if (CScheduler::TakeMMReload()) LoadEntries(true);
  if (CScheduler::TakeMMChanged()) g_mmIndexChanged = true;
  if (g_mmIndexChanged.exchange(false)) BuildIndex();
}

// Offers of UseTP 0 are indexed unconditionally, those of 1 and 2 when something makes them
// active, and any other value leaves the offer out. The index is built with the eyes of this
// control's transaction, whose activation lines count too.
void CMixMatchControl::BuildIndex() {
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  g_index.clear();
  for (const mmEntry& e : g_offers) {
    uint32_t restrict = 0;
    bool indexed = false;
    int how = 0;
    if (e.UseTP == 0) {
      indexed = true;
    } else if (e.UseTP == 1 || e.UseTP == 2) {
      indexed = (e.UseTP == 1 && g_timePlanMode == 1) || IsOfferActive(e.MMNo, e.UseTP, &how) != 0;
      // Active through a line of this transaction alone. As the index is shared by the process,
      // the entries carry the transaction number and Collect passes them over for another
      // transaction.
      if (how == 4) restrict = tran_.head.TrnNo;
    }
    if (!indexed) continue;
    for (int b = 1; b <= 5; ++b) {
      if (e.OfferGroupID[b] == 0) continue;
      COfferGroupEntry rows;
      const std::string sql =
          brenlo::text::Format("SELECT * FROM OfferGroupEntries WHERE OfferGroupID=%d", e.OfferGroupID[b]);
      for (int ok = rows.MoveFirst(sql.c_str()); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
        uint64_t id = 0;
        int type = 0;
        if (!rows.GetField("ID", id) || !rows.GetField("OfferGroupType", type)) {
          LogPrintf("CMixMatchControl::BuildIndex group %d: a row of OfferGroupEntries could not be read",
                    e.OfferGroupID[b]);
          continue;
        }
        itemDetail d;
        d.ID = static_cast<int64_t>(id);
        d.OfferGroupType = type;
        d.MMNo = e.MMNo;
        d.bucket = b;
        d.ApplyMode = e.ApplyMode;
        d.OrderMode = e.OrderMode;
        d.UseTP = e.UseTP;
        d.tranRestrict = restrict;
        d.UseGate = e.UseGate;
        auto& list = g_index[itemID{d.ID, type}];
        // A key's later entries go right after its first one.
        list.insert(list.empty() ? list.end() : list.begin() + 1, d);
      }
    }
  }
}

// Tells whether the index knows a line. Gates, seats, exclusions and time plans are not looked at,
// so true means that a deal is possible, not that it is earned. Level 0 tries levels 1 to 4 and
// key receives the first hit. The call can load the offers or rebuild the index on its way.
bool CMixMatchControl::ItemQualifies(const item5_def& item, int level, itemID* key) {
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  if (!g_mmOffersLoaded) LoadEntries(false);
  ReloadIfChanged();
  if (IsDealLine(item) || (item.PluFlags & kPluFlag15)) return false;
  if (IsPrinted(item) && !g_includePrinted) return false;
  const int from = level == 0 ? 1 : level, to = level == 0 ? 4 : level;
  for (int l = from; l <= to; ++l) {
    const itemID k = KeyOfLevel(item, l);
    auto it = g_index.find(k);
    if (it != g_index.end() && !it->second.empty()) {
      if (key) *key = k;
      return true;
    }
  }
  return false;
}

// An activation is a line whose PLU is syspl::kOffer plus the offer number, or kOffer itself for
// all offers. Deal lines of actions 2, 6 and 8 bear the same PLU as the activation of their offer,
// so the mix-and-match flag has to tell them apart.
bool CMixMatchControl::TranHasActivation(int mmNo) {
  if (!tran_.Started() && tran_.ItemCount() == 0) return false;
  const uint64_t plu = syspl::kOffer + static_cast<uint64_t>(mmNo);
  for (int i = 0; i < tran_.ItemCount(); ++i) {
    const item5_def& it = *tran_.GetItem(i);
    if (!IsVoid(it) && (it.PluID == plu || it.PluID == syspl::kOffer) && !IsDealLine(it)) return true;
  }
  return false;
}

bool CMixMatchControl::IsManuallyActive(int mmNo) {
  {
    std::lock_guard<std::recursive_mutex> hold(g_manualLock);
    if (g_manual.count(mmNo) || g_manual.count(0)) return true;
  }
  return TranHasActivation(mmNo);
}

// The result names what makes the offer active: 1 no condition, 2 the schedule, 3 the manual
// table, 4 a line of this transaction, 0 nothing. The order matters: 4 comes up just when no wider
// reason applies, and BuildIndex ties the entries to the transaction in that case.
int CMixMatchControl::IsOfferActive(int mmNo, int useTP, int* how) {
  int h = 0;
  if (useTP == 0) {
    h = 1;
  } else if (useTP == 1 || useTP == 2) {
    if (useTP == 1 && CScheduler::ForTill(0).IsOfferEnabled(mmNo)) {
      h = 2;
    } else {
      std::lock_guard<std::recursive_mutex> hold(g_manualLock);
      if (g_manual.count(mmNo) || g_manual.count(0)) h = 3;
    }
    if (h == 0 && TranHasActivation(mmNo)) h = 4;
  }
  if (how) *how = h;
  return h;
}

// An offer that cannot be read is asked about with UseTP 0 and so counts as active; Run then drops
// its earlier deal lines instead of keeping them.
int CMixMatchControl::IsOfferActiveByNo(int mmNo) {
  CMixMatchPlus row;
  int useTP = 0;
  if (!row.Equ(mmNo)) return IsOfferActive(mmNo, 0);
  row.GetField("UseTP", useTP);
  return IsOfferActive(mmNo, useTP);
}

// In mode 0 BuildIndex has already weighed the schedule, so nothing is left to check and the
// answer is true.
bool CMixMatchControl::TranHasTimePlan(int mmNo) {
  if (g_timePlanMode == 0) return true;
  for (int i = 0; i < tran_.GetMMTimePlanCount(); ++i)
    if (tran_.GetMMTimePlan(i) == mmNo) return true;
  return false;
}

// Type 4 takes a PLU out of a bucket that is reached through a department or group; a direct PLU
// entry (type 1) is not affected. With department 7 in bucket 1 and PLU 100 under type 4 for the
// same offer and bucket, the rest of department 7 counts and PLU 100 does not.
bool CMixMatchControl::IsExcluded(const item5_def& item, const itemDetail& entry) {
  if (entry.OfferGroupType != 2 && entry.OfferGroupType != 3 && entry.OfferGroupType != 5) return false;
  auto it = g_index.find(itemID{static_cast<int64_t>(item.PluID), 4});
  if (it == g_index.end()) return false;
  for (const itemDetail& d : it->second) {
    if (d.UseTP == 1 && g_timePlanMode == 1 && !IsManuallyActive(d.MMNo) && !TranHasTimePlan(d.MMNo)) continue;
    if (d.MMNo == entry.MMNo && d.bucket == entry.bucket) return true;
  }
  return false;
}

// Returns whether the change counts, which is what moves the master's counter. An offer already in
// the table keeps its first state, and switching it on again is no change. Offer 0 counts even
// when repeated, and switching it off empties the table: {0:1, 5:1} becomes {}.
bool CMixMatchControl::ApplyManual(std::map<int, int>& table, int offer, int state) {
  bool changed = false;
  auto it = table.find(offer);
  if (it != table.end()) {
    if (state == 0) {
      table.erase(it);
      changed = true;
    }
  } else if (state != 0) {
    table[offer] = state;
    changed = true;
  }
  if (offer == 0) {
    changed = true;
    if (state == 0) table.clear();
  }
  return changed;
}

void CMixMatchControl::SetManual(int offer, int state) { SetManualAs(offer, state, g_IsMaster != 0); }

// This till's own table changes first, so its sales follow at once even off-line. A call that
// changes nothing ends there and sends no message. When the master cannot be told, the failure is
// logged and the local change stays.
void CMixMatchControl::SetManualAs(int offer, int state, bool master) {
  {
    std::lock_guard<std::recursive_mutex> hold(g_manualLock);
    if (!ApplyManual(g_manual, offer, state)) return;
    // The counter goes from 32767 back to 0 and so never becomes -1, which CheckManualVersion
    // takes for no version at all.
    if (master) g_manualVersion = g_manualVersion == INT16_MAX ? 0 : g_manualVersion + 1;
  }
  // Another till tells the master, which counts the change for every till; the lock is not held.
  if (!master && !net::g_OfflineFromMaster.load()) {
    uint8_t* request = net::TheYQNet().GetSendBuffer();
    std::memset(request, 0, kManualSetLength);
    net::PutU16(request, net::YQCMD_MANUALMM);
    net::PutU32(request + 2, kManualSet);
    net::PutU32(request + 14, static_cast<uint32_t>(offer));
    net::PutU32(request + 18, static_cast<uint32_t>(state));
    int length = 0, status = 0, error = 0;
    net::TheYQNet().Exchange(net::MasterTill(), kManualSetLength, &length, &status, &error);
    if (error != 0 || status != 0)
      LogPrintf("CMixMatchControl::SetManual offer %d state %d: master error %d", offer, state, error ? error : status);
  }
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  g_mmIndexChanged = true;
}

// Works on the table and counter it is handed; the caller holds their lock. Request and reply must
// be separate buffers, because the reply is zeroed before the offer and state are read, and the
// reply needs room for 1430 bytes.
uint16_t CMixMatchControl::ServeManual(std::map<int, int>& table, int& version, const uint8_t* request,
                                       uint8_t* reply, uint16_t* replyLength) {
  const uint32_t sub = net::GetU32(request + 2);
  std::memset(reply, 0, kManualReplyMax);
  net::PutU16(reply, net::YQCMD_MANUALMM);
  net::PutU32(reply + 2, sub);
  *replyLength = kManualFetchLength;
  if (sub == kManualSet) {
    if (ApplyManual(table, static_cast<int32_t>(net::GetU32(request + 14)), static_cast<int32_t>(net::GetU32(request + 18))))
      version = version == INT16_MAX ? 0 : version + 1;
  } else if (sub == kManualFetch) {
    uint32_t n = 0;
    for (const auto& [offer, state] : table) {
      // The map runs in ascending order, so offer 0 goes ahead of the numbered offers, and the
      // highest numbers are the ones left out beyond 177 records.
      if (n == kManualMaxRecords) break;
      net::PutU32(reply + kManualFetchLength + n * 8, static_cast<uint32_t>(offer));
      net::PutU32(reply + kManualFetchLength + n * 8 + 4, static_cast<uint32_t>(state));
      ++n;
    }
    net::PutU32(reply + 6, n);
    *replyLength = static_cast<uint16_t>(kManualFetchLength + n * 8);
  }
  return 0;
}

uint16_t CMixMatchControl::OnManualRequest(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!net::IsMasterTill()) return 151;
  const uint32_t sub = net::GetU32(request + 2);
  {
    std::lock_guard<std::recursive_mutex> hold(g_manualLock);
    ServeManual(g_manual, g_manualVersion, request, reply, replyLength);
  }
  // The manual lock was given back at the end of the block above, as the lock order demands before
  // the offer lock is taken.
  if (sub == kManualSet) {
    std::lock_guard<std::recursive_mutex> hold(g_offerLock);
    g_mmIndexChanged = true;
  }
  return 0;
}

void MMRegisterHandler() { net::YQNetRegisterHandler(net::YQCMD_MANUALMM, &CMixMatchControl::OnManualRequest); }

// Replaces this till's manual table with the master's. The master and an off-line till have
// nothing to fetch and report success; after a failed exchange the old table stays in force.
bool CMixMatchControl::MMManGlobFetch() {
  if (g_IsMaster || net::g_OfflineFromMaster.load()) return true;
  uint8_t* request = net::TheYQNet().GetSendBuffer();
  std::memset(request, 0, kManualFetchLength);
  net::PutU16(request, net::YQCMD_MANUALMM);
  net::PutU32(request + 2, kManualFetch);
  int length = 0, status = 0, error = 0;
  const uint8_t* reply = net::TheYQNet().Exchange(net::MasterTill(), kManualFetchLength, &length, &status, &error);
  if (error != 0 || status != 0 || !reply || length < static_cast<int>(kManualFetchLength)) {
    LogPrintf("CMixMatchControl::MMManGlobFetch error %d", error ? error : status ? status : -1);
    return false;
  }
  // Only the records that arrived whole are taken.
  uint32_t n = net::GetU32(reply + 6);
  n = std::min<uint32_t>({n, kManualMaxRecords, static_cast<uint32_t>(length - kManualFetchLength) / 8});
  // Filled aside and moved in under the lock, so that readers never meet a half-filled table and
  // the lock is not held during the network exchange.
  std::map<int, int> table;
  for (uint32_t i = 0; i < n; ++i)
    table[static_cast<int32_t>(net::GetU32(reply + kManualFetchLength + i * 8))] =
        static_cast<int32_t>(net::GetU32(reply + kManualFetchLength + i * 8 + 4));
  std::lock_guard<std::recursive_mutex> hold(g_manualLock);
  g_manual = std::move(table);
  return true;
}

// Any counter other than the last one fetched leads to a fetch, a smaller one too, since the
// counter wraps. The number is noted after the table has arrived.
void CMixMatchControl::CheckManualVersion(int version) {
  if (version == -1) return;
  {
    std::lock_guard<std::recursive_mutex> hold(g_manualLock);
    if (version == g_manualFetched) return;
  }
  // A failed fetch keeps the version unknown, so the next exchange fetches again.
  if (!MMManGlobFetch()) return;
  {
    std::lock_guard<std::recursive_mutex> hold(g_manualLock);
    g_manualFetched = version;
  }
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  g_mmIndexChanged = true;
}

std::map<int, int> CMixMatchControl::ManualTable() {
  std::lock_guard<std::recursive_mutex> hold(g_manualLock);
  return g_manual;
}

// Switches an offer for this transaction and runs the deals again at once. Position 0 puts a new
// activation ahead of the sale lines. On refusal the result is 0, message receives the reason and
// no run follows.
int MMControlSingle(CTransaction& tran, int offer, int state, std::string* message) {
  std::string text;
  CMixMatchControl control(tran);
  if (!control.SetTranActivation(offer, state != 0, &text, 0)) {
    if (message) *message = text;
    return 0;
  }
  CMixMatchControl::SetChanged(true);
  RunMixMatch(tran, 0);
  return 1;
}

// Switching on is refused when the same offer or the line for all offers is already there; the
// line for all offers may still join single ones. Switching off removes lines outright and does
// not void them.
int CMixMatchControl::SetTranActivation(int offer, bool on, std::string* message, int position) {
  const uint64_t plu = syspl::kOffer + static_cast<uint64_t>(offer);
  auto fail = [&](const std::string& text) {
    if (message) *message = text;
    return 0;
  };
  if (on) {
    for (int i = 0; i < tran_.ItemCount(); ++i) {
      const item5_def& it = *tran_.GetItem(i);
      if (IsVoid(it) || IsDealLine(it)) continue;
      if (it.PluID == plu) return fail(brenlo::text::Format("MM Offer %d is already ON\nfor this transaction", offer));
      if (it.PluID == syspl::kOffer) return fail("All MM Offers are already ON\nfor this transaction");
    }
    item5_def line;
    line.PluID = plu;
    line.ProdType = kProdTypeSystem;
    line.PluFlags = kNotDiscountable;
    line.ProdCat = static_cast<int16_t>(MMDefaultCategory());
    line.VATBand = 255;
    line.SplitByD = line.SplitByN = 1;
    // A position outside the present lines, such as a negative one, appends the activation at the
    // end.
    if (position < 0 || position >= tran_.ItemCount()) {
      if (!tran_.AddItem(line)) return fail("Too many items");
    } else if (!tran_.InsertItem(line, position)) {
      return fail("Too many items");
    }
    SetChanged(true);
    return 1;
  }
  // The offer's deal lines go with its activation: kept, they would stand beside the deals the next run
  // makes of the same units.
  bool removed = false;
  // Runs backwards, so that removing a line does not shift those still to be looked at.
  for (int i = tran_.ItemCount() - 1; i >= 0; --i) {
    const item5_def& it = *tran_.GetItem(i);
    if (it.PluID == plu && !IsDealLine(it)) {
      tran_.RemoveItem(i);
      removed = true;
    }
  }
  if (removed)
    for (int i = tran_.ItemCount() - 1; i >= 0; --i) {
      const item5_def& it = *tran_.GetItem(i);
      // Offer 0 takes away the deal lines of all offers, including one that is still active for
      // another reason; the next run makes those deals again.
      if (IsDealLine(it) && (offer == 0 || it.MMNo == offer)) tran_.RemoveItem(i);
    }
  if (removed) SetChanged(true);
  return removed ? 1 : fail("Transaction not active");
}

bool CMixMatchControl::CheckActivationLines() {
  for (int i = 0; i < tran_.ItemCount(); ++i) {
    const item5_def& it = *tran_.GetItem(i);
    if (!IsVoid(it) && !IsDealLine(it) && it.PluID >= syspl::kOffer && it.PluID <= syspl::kOffer + 999) {
      SetChanged(true);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// The run.

int32_t CMixMatchControl::UnitPrice(int index) const { return work_[static_cast<size_t>(index)].item.Price; }

// Condiments, attached lines and tied lines follow their item directly. A deal line goes after the
// last of them, so that it does not part them from the item: an item at 2 with condiments at 3 and
// 4 gives 4.
int CMixMatchControl::RunEnd(int index) const {
  int end = index;
  while (end + 1 < static_cast<int>(work_.size())) {
    const item5_def& next = work_[static_cast<size_t>(end + 1)].item;
    if (!(next.LineFlags & kCondiment) && !(next.ItemFlags & kAttachedLine) && !(next.PluFlags & kTiedLine)) break;
    ++end;
  }
  return end;
}

// Ids go on from the highest MMGroup among the transaction's lines. The lines are scanned at the
// first deal, before TranUpdate clears them, so ids carried by the former deal lines are not given
// out again.
int CMixMatchControl::NextGXId() {
  if (nextGX_ < 0) {
    nextGX_ = 0;
    for (int i = 0; i < tran_.ItemCount(); ++i) nextGX_ = std::max(nextGX_, static_cast<int>(tran_.GetItem(i)->MMGroup));
  }
  return ++nextGX_;
}

// Makes one pass of Run: the units still free are counted into fresh tallies. Nothing is used up
// here; Apply lowers the remaining units, and the next call counts again from those.
void CMixMatchControl::Collect() {
  for (mmTally* t : tallies_) delete t;
  tallies_.clear();
  tran_.Gates().Merge(CScheduler::GetGateSet(0));
  for (int i = 0; i < static_cast<int>(work_.size()); ++i) {
    const item5_def& it = work_[static_cast<size_t>(i)].item;
    const int32_t remaining = work_[static_cast<size_t>(i)].remaining;
    // This and the next tests keep out what may not earn a deal: voids, refunds, split shares,
    // subtotals, promotions, tied and non-discountable lines. Deal lines that Run keeps are in
    // work_ as well and must not count as goods.
    if (IsVoid(it) || (it.LineFlags & kRefund) || it.SplitByD > 1 || it.SplitByN > 1) continue;
    if (SubtotalKind(it) != 0 || DifferKind(it) != 0 || it.Promotion != 0 || IsDealLine(it)) continue;
    if ((it.PluFlags & kNotDiscountable) || (it.PluFlags & kTiedLine) || (it.PluFlags & kPluFlag15)) continue;
    if (IsPrinted(it) && !g_includePrinted) continue;
    if (it.ProdType == 1 || it.ProdType == 30 || it.ProdType == 31 || it.ProdType == 41 || it.ProdType == 90) continue;
    if (remaining == 0) continue;
    for (int level = 1; level <= 4; ++level) {
      auto found = g_index.find(KeyOfLevel(it, level));
      if (found == g_index.end()) continue;
      for (const itemDetail& d : found->second) {
        if (d.UseGate != 0 && !tran_.Gates().IsOpen(d.UseGate)) continue;
        if (g_timePlanMode == 1 && d.UseTP == 1 && !IsManuallyActive(d.MMNo) && !TranHasTimePlan(d.MMNo)) continue;
        if (IsExcluded(it, d)) continue;
        if (d.tranRestrict != 0 && d.tranRestrict != tran_.head.TrnNo) continue;
        // An offer of OrderMode 1 is counted seat by seat: a line without a seat takes no part,
        // and lines of seats 1 and 2 fill separate tallies.
        if (d.OrderMode == 1 && it.Seat == 0) continue;
        if (d.ApplyMode == 1) continue;
        const mmEntry* offer = OfferOf(d.MMNo);
        if (!offer) continue;
        mmTally* tally = nullptr;
        for (mmTally* t : tallies_) {
          if (t->offer.MMNo != d.MMNo) continue;
          // Type 5 wants a bucket filled with a single PLU. A tally whose bucket holds another PLU
          // is passed over, and a new one is started when none fits, so two units of PLU 10 and
          // one of PLU 11 do not fill a bucket of three.
          if (d.OfferGroupType == 5) {
            const auto& list = offer->MMAction == 4 ? t->candidates[d.bucket] : t->contrib[d.bucket];
            if (!list.empty() && work_[static_cast<size_t>(list.front().index)].item.PluID != it.PluID) continue;
          }
          if (d.OrderMode != 0 && t->seat != it.Seat) continue;
          tally = t;
          break;
        }
        if (!tally) {
          tally = new mmTally;
          tally->offer = *offer;
          if (offer->OrderMode == 1) tally->seat = it.Seat;
          tallies_.push_back(tally);
        }
        const int b = d.bucket;
        if (b < 1 || b > 5) continue;
        const int action = offer->MMAction;
        // The cheapest unit is not known before the last line has been seen, so action 4 just
        // gathers candidates here, in ascending price and with equal prices in line order.
        if (action == 4) {
          if (b == offer->MMParam1 && UnitPrice(i) <= 0) continue;
          auto& cand = tally->candidates[b];
          auto at = std::find_if(cand.begin(), cand.end(), [&](const itemContrib& c) { return UnitPrice(c.index) > UnitPrice(i); });
          cand.insert(at, itemContrib{i, remaining});
          continue;
        }
        int needed = offer->Count[b] - tally->taken[b];
        const int q = remaining;
        if (q <= 0) continue;
        const bool eligible = action == 3 &&
                              PromoItemInFilter(offer->promo, it.ProdCat, it.PluID, it.PriceBandIx + 1) &&
                              (it.PluFlags & kMMEligible);
        bool tookBack = false;
        // For these actions a dearer line pushes cheaper units out of a full bucket, one at a
        // time. With a count of 2, line A holding two units at 100 and line B bringing one at 300,
        // one unit of A is given back: the bucket holds A and B, and its total goes from 200 to
        // 400.
        if ((action == 2 || action == 5 || action == 7 || (action == 3 && eligible && g_promoPlus)) && q > needed) {
          while (q > needed) {
            itemContrib* cheapest = nullptr;
            for (itemContrib& c : tally->contrib[b])
              if (c.units > 0 && UnitPrice(c.index) < UnitPrice(i) &&
                  (!cheapest || UnitPrice(c.index) < UnitPrice(cheapest->index)))
                cheapest = &c;
            if (!cheapest) break;
            cheapest->units -= 1;
            ++needed;
            tookBack = true;
            if (eligible) {
              const item5_def& was = work_[static_cast<size_t>(cheapest->index)].item;
              tally->slots[was.VATBand <= 5 ? was.VATBand + 1 : 0] -= UnitPrice(cheapest->index);
            } else {
              tally->bucketTotal -= UnitPrice(cheapest->index);
            }
          }
        }
        if (needed <= 0) continue;
        const int v = std::min(needed, q);
        // After a take-back the bucket is full again, since the units given back were added to
        // those needed; otherwise the new units are added to the count.
        tally->taken[b] = tookBack ? offer->Count[b] : tally->taken[b] + v;
        tally->contrib[b].push_back(itemContrib{i, v});
        tally->position = RunEnd(i);
        // Bucket MMParam1 of action 6 holds the goods given away. TallyValue adds them up by
        // themselves, so they stay out of the total.
        if (!(action == 6 && b == offer->MMParam1)) tally->bucketTotal += static_cast<int64_t>(v) * UnitPrice(i);
        tally->vat = it.VATBand <= 5 ? it.VATBand : -1;
        if ((action == 2 || (action == 6 && b == offer->MMParam1) || (action == 8 && b == offer->MMParam2)) &&
            tally->dept == 0)
          tally->dept = static_cast<int16_t>(it.dptno);
        if (eligible) tally->slots[it.VATBand <= 5 ? it.VATBand + 1 : 0] += static_cast<int64_t>(v) * UnitPrice(i);
      }
    }
  }
  // Has to come after all lines are gathered and before the test for completeness, which reads the
  // counts taken that are set in there.
  for (mmTally* t : tallies_)
    if (t->offer.MMAction == 4) CheapestOneFree(*t);
  for (mmTally* t : tallies_) {
    bool any = false, full = true;
    for (int b = 1; b <= 5; ++b) {
      // The bucket that action 6 gives away need not be full: once the others are complete, the
      // deal covers whatever it holds.
      if (t->offer.Count[b] <= 0 || (t->offer.MMAction == 6 && b == t->offer.MMParam1)) continue;
      any = true;
      if (t->taken[b] < t->offer.Count[b]) full = false;
    }
    t->complete = any && full;
  }
}

// Gives away the cheapest candidate and fills the buckets with the dearest ones, which leaves the
// middle prices for further deals. With a count of 3 and single units at 300, 400, 500 and 600,
// the 300 is free, 600 and 500 fill the bucket and 400 remains. MMParam1 names the bucket of the
// free unit, 0 any bucket.
void CMixMatchControl::CheapestOneFree(mmTally& t) {
  itemContrib* free = nullptr;
  int freeBucket = 0;
  for (int b = 1; b <= 5; ++b) {
    if (t.offer.Count[b] <= 0 || (t.offer.MMParam1 != 0 && b != t.offer.MMParam1)) continue;
    for (itemContrib& c : t.candidates[b]) {
      if (c.units <= 0) continue;
      if (!free || UnitPrice(c.index) < UnitPrice(free->index)) {
        free = &c;
        freeBucket = b;
      }
      // Candidates are sorted by price, so the first with units left is the cheapest of its bucket
      // and the rest need no look.
      break;
    }
  }
  if (!free) return;
  free->units -= 1;
  t.contrib[freeBucket].push_back(itemContrib{free->index, 1});
  t.taken[freeBucket] = 1;
  t.cheapest = UnitPrice(free->index);
  const item5_def& it = work_[static_cast<size_t>(free->index)].item;
  t.resultPlu = it.PluID;
  t.position = RunEnd(free->index);
  t.bucketTotal = t.cheapest;
  t.vat = it.VATBand <= 5 ? it.VATBand : -1;
  for (int b = 1; b <= 5; ++b) {
    if (t.offer.Count[b] <= 0) continue;
    auto& cand = t.candidates[b];
    // Walks from the dearest candidate down; the line of the free unit may give further units as
    // well, as its count was lowered above.
    for (auto c = cand.rbegin(); c != cand.rend() && t.taken[b] < t.offer.Count[b]; ++c) {
      if (c->units <= 0) continue;
      const int v = std::min(c->units, t.offer.Count[b] - t.taken[b]);
      c->units -= v;
      t.taken[b] += v;
      t.contrib[b].push_back(itemContrib{c->index, v});
      t.bucketTotal += static_cast<int64_t>(v) * UnitPrice(c->index);
    }
  }
}

// Works out what a complete tally saves and also sets the PLU, and for some actions the VAT band,
// department and category, that the deal line will carry. Apply reads these, so it must come after
// this call.
int32_t CMixMatchControl::TallyValue(mmTally& t) {
  const mmEntry& o = t.offer;
  auto bucketSum = [&](int64_t b) -> int64_t {
    if (b < 1 || b > 5) return 0;
    int64_t sum = 0;
    for (const itemContrib& c : t.contrib[b]) sum += static_cast<int64_t>(c.units) * UnitPrice(c.index);
    return sum;
  };
  int64_t value = 0;
  switch (o.MMAction) {
    case 1: {
      CProduct prod;
      t.resultPlu = static_cast<uint64_t>(o.MMParam1);
      if (prod.Equ(t.resultPlu)) {
        // The transaction's price band counts from 1 with 0 for none set, while getPrice takes an
        // index from 0; both 0 and 1 give index 0.
        const int band = tran_.head.PriceBand > 0 ? tran_.head.PriceBand - 1 : 0;
        value = prod.getPrice(band);
        t.vat = prod.m_Rec.VAT <= 5 ? prod.m_Rec.VAT : -1;
      }
      break;
    }
    // Action 2 sells the units for MMParam1: goods worth 1200 at a price of 1000 save 200, while
    // goods worth 900 save 0 and are not made dearer.
    case 2:
      t.resultPlu = syspl::kOffer + static_cast<uint64_t>(o.MMNo);
      value = static_cast<uint64_t>(t.bucketTotal) > static_cast<uint64_t>(o.MMParam1) ? t.bucketTotal - o.MMParam1 : 0;
      break;
    // Action 3 puts the eligible units through promotion MMParam1. A negative result is a
    // reduction and becomes the saving; a result above zero counts as 0.
    case 3: {
      int64_t sum = 0;
      for (int64_t s : t.slots) sum += s;
      t.resultPlu = syspl::kSubtotalPromo + static_cast<uint64_t>(o.MMParam1);
      const int32_t v = tran_.PromoValue(static_cast<int>(o.MMParam1), static_cast<int32_t>(sum), 0);
      value = v < 0 ? -v : 0;
      break;
    }
    case 4: value = t.cheapest; break;
    // Actions 5 and 7 sell the units as product MMParam1 and save what they cost above its price
    // in band 0: goods worth 1200 against a product at 1000 save 200. They differ in how Apply
    // writes the deal.
    case 5:
    case 7: {
      CProduct prod;
      t.resultPlu = static_cast<uint64_t>(o.MMParam1);
      if (prod.Equ(t.resultPlu)) {
        t.pluPrice = prod.getPrice(0);
        t.vat = prod.m_Rec.VAT <= 5 ? prod.m_Rec.VAT : -1;
        t.dept = static_cast<int16_t>(prod.m_Rec.Dept);
        t.analysis = static_cast<int16_t>(prod.m_Rec.ProdCat);
      }
      value = static_cast<uint64_t>(t.bucketTotal) > static_cast<uint64_t>(static_cast<uint32_t>(t.pluPrice))
                  ? t.bucketTotal - t.pluPrice
                  : 0;
      break;
    }
    // Action 6 saves the full price of what bucket MMParam1 holds.
    case 6:
      t.resultPlu = syspl::kOffer + static_cast<uint64_t>(o.MMNo);
      value = bucketSum(o.MMParam1);
      break;
    // Action 8 sells bucket MMParam2 for MMParam1: units worth 700 at a price of 500 give 200.
    // Units of other buckets are needed for the deal but do not enter the sum.
    case 8:
      t.resultPlu = syspl::kOffer + static_cast<uint64_t>(o.MMNo);
      value = (o.MMParam2 >= 1 && o.MMParam2 <= 5) ? bucketSum(o.MMParam2) - o.MMParam1 : 0;
      break;
    default: value = 0; break;
  }
  t.value = static_cast<int32_t>(value);
  return t.value;
}

// Splits a deal's value over its contributions by their worth. The last part takes the rounding
// difference, so the shares add up exactly: 100 over three parts of 100 gives 33 each, sum 99, and
// the last becomes 34. A deal of value 0 is left as it is.
void CMixMatchControl::Apportion(GX& gx) {
  if (gx.parts.empty() || gx.value == 0) return;
  int64_t shared = 0;
  for (GXContribution& c : gx.parts) {
    c.share = gx.total != 0
                  ? static_cast<int32_t>(std::trunc(static_cast<double>(gx.value) * c.value / gx.total + 0.4999))
                  : 0;
    shared += c.share;
  }
  gx.parts.back().share += static_cast<int32_t>(gx.value - shared);
  std::vector<GXContribution> merged;
  // Parts of the same PLU become one record with shares, values and units added; band, department
  // and the other details stay those of the first part.
  for (const GXContribution& c : gx.parts) {
    auto same = std::find_if(merged.begin(), merged.end(), [&](const GXContribution& m) { return m.plu == c.plu; });
    if (same == merged.end()) {
      merged.push_back(c);
    } else {
      same->share += c.share;
      same->value += c.value;
      same->units += c.units;
    }
  }
  gx.parts.swap(merged);
}

// Turns a tally into deal lines, takes its units from work_ and notes the shares. The lines go to
// deals_, so indexes into work_ stay good for the passes to come. A deal worth 0 adds no line but
// still uses up its units, which keeps Run from choosing it again without end.
void CMixMatchControl::Apply(mmTally& t) {
  const mmEntry& o = t.offer;
  const int action = o.MMAction;
  const int gxId = NextGXId();
  std::vector<item5_def> lines;
  item5_def line;
  line.QuantityOriginal = line.Quantity = action == 4 ? 0.0f : 1.0f;
  line.MMQty = 1.0f;
  line.SplitByD = line.SplitByN = 1;
  line.PriceBandIx = static_cast<uint16_t>(tran_.head.PriceBand > 0 ? tran_.head.PriceBand - 1 : 0);
  line.LineFlags = kMixMatch;
  line.ItemFlags = kChanged;
  line.PluID = t.resultPlu;
  line.MMAction = static_cast<uint16_t>(action);
  line.Seat = static_cast<uint16_t>(t.seat);
  line.MMNo = static_cast<uint16_t>(o.MMNo);
  line.MMGroup = gxId;
  line.MMGroupCount = 1;
  line.VATBand = static_cast<uint8_t>(t.vat < 0 ? 255 : t.vat);
  if (action == 1 || action == 2 || action == 4 || action == 5) line.VoidFlags |= kDealNoVoid;
  if (action == 2 || action >= 5) line.dptno = static_cast<uint16_t>(t.dept);
  line.ProdCat = static_cast<int16_t>(action == 5 || action == 7 ? t.analysis : MMDefaultCategory());
  if (action == 3) {
    line.ItemFlags |= kOfferLine;
    line.LineFlags |= static_cast<uint16_t>((o.promo.Type & 3) << kPromoTypeShift);
    line.ProdCat = static_cast<int16_t>(MMDefaultCategory());
    const int p = static_cast<int>(o.MMParam1);
    const bool byVat = (o.promo.Flags & PROM_VAT) != 0;
    int64_t sum = 0;
    int largest = 0;
    // The largest slot is found first because it takes the rounding difference below, where it
    // weighs least.
    for (int s = 0; s < 7; ++s) {
      sum += t.slots[s];
      if (t.slots[s] > t.slots[largest]) largest = s;
    }
    int32_t out[7] = {};
    // For a percentage the discount on the whole sum is binding: the smaller slots get their own
    // percentage, and the largest gets the whole less those, so rounding by band does not change
    // the total.
    if ((o.promo.Type & 3) != 2) {
      const int32_t P = tran_.PromoPercentValueByNo(p, static_cast<int32_t>(sum), 0);
      if (p >= 1 && p <= 99 && P != 0) {
        int32_t others = 0;
        for (int s = 0; s < 7; ++s) {
          if (s == largest) continue;
          out[s] = tran_.PromoPercentValueByNo(p, static_cast<int32_t>(t.slots[s]), 0);
          others += out[s];
        }
        out[largest] = P - others;
      }
      line.DiscRate = static_cast<int16_t>(PromoPercentByNo(p, tran_));
      if (byVat) {
        for (int s = 1; s <= 6; ++s) {
          if (out[s] == 0) continue;
          item5_def l = line;
          l.VATBand = static_cast<uint8_t>(s - 1);
          l.Amount = l.Price = out[s];
          lines.push_back(l);
        }
      } else {
        int32_t total = 0;
        for (int32_t v : out) total += v;
        line.VATBand = 255;
        line.Amount = line.Price = total;
        if (total != 0) lines.push_back(line);
      }
    } else if (byVat) {
      // A promotion that is not a percentage is shared by worth: with a value of 100 and slots of
      // 300 and 100, the smaller gets 100 * 100 / 400 = 25 and the larger the remaining 75. The
      // cast to 64 bits keeps the product from overflowing.
      if (p >= 1 && p <= 99 && sum != 0) {
        int32_t others = 0;
        for (int s = 0; s < 7; ++s) {
          if (s == largest) continue;
          out[s] = static_cast<int32_t>(static_cast<int64_t>(t.value) * t.slots[s] / sum);
          others += out[s];
        }
        out[largest] = t.value - others;
        for (int s = 1; s <= 6; ++s) {
          if (out[s] == 0) continue;
          item5_def l = line;
          l.VATBand = static_cast<uint8_t>(s - 1);
          l.Amount = l.Price = -out[s];
          lines.push_back(l);
        }
      }
    } else {
      line.VATBand = 255;
      line.Amount = line.Price = -t.value;
      if (t.value != 0) lines.push_back(line);
    }
  } else {
    // Action 7 sells the replacement product itself. For goods worth 1200 and a product at 1000
    // the deal line is +1000 and the saving of 200 is noted as -200, while the units used lose
    // their amount further down. The other actions here leave the goods' amounts alone and write
    // the saving as a negative line.
    if (action == 7) {
      line.Amount = line.Price = t.pluPrice;
      line.PluFlags |= kMMDealAction7;
      line.MMSavedAmount = -t.value;
    } else {
      line.Amount = line.Price = -t.value;
    }
    if (line.Amount != 0) lines.push_back(line);
  }
  if (!lines.empty()) generated_ = true;
  // The first deal with a later position, so that deals_ stays sorted by position; the single walk
  // in TranUpdate relies on that.
  auto at = std::find_if(deals_.begin(), deals_.end(), [&](const ITEM_MM2& d) { return d.position > t.position; });
  for (const item5_def& l : lines) deals_.insert(at, ITEM_MM2{l, t.position});

  GX gx;
  gx.value = t.value;
  gx.MMNo = o.MMNo;
  gx.MMAction = action;
  gx.id = gxId;
  CPromo2 promo;
  const bool promoKnown = action == 3 && promo.Equ(static_cast<int>(o.MMParam1));
  for (int b = 1; b <= 5; ++b) {
    int consumed = 0;
    for (const itemContrib& c : t.contrib[b]) {
      // A contribution is cut to what its bucket still needs, and one that was pushed out down to
      // 0 units falls away.
      const int take = std::min(c.units, o.Count[b] - consumed);
      if (take <= 0) continue;
      consumed += take;
      ITEM_MM1& w = work_[static_cast<size_t>(c.index)];
      w.remaining = std::max(0, w.remaining - take);
      w.item.VoidFlags |= kMMDiscounted;
      w.item.PromoFlags &= static_cast<uint16_t>(~(1u << 6));
      w.item.MMConsumedNo = static_cast<uint16_t>(o.MMNo);
      if (action == 7) {
        // The amount is saved at the first repricing only; a second deal on the same line would
        // otherwise save an already lowered amount, and Run could not put the original back.
        if (!(w.item.PluFlags & kMMRepriced)) {
          w.item.MMSavedAmount = w.item.Amount;
          w.item.PluFlags |= kMMRepriced;
        }
        // Only the units outside the deal keep their price here: three at 300 with two used go
        // from 900 to 300.
        w.item.Amount = w.item.Price * w.remaining;
      }
      if (!ActionBreakdown(action)) continue;
      // A line can fill a bucket without lying in the promotion's filter; it then helps to
      // complete the offer but gets no share of the discount.
      if (action == 3 && promoKnown && !promo.ItemInFilter(w.item.ProdCat, w.item.PluID, w.item.PriceBandIx + 1))
        continue;
      GXContribution part;
      part.units = take;
      part.value = take * UnitPrice(c.index);
      part.plu = w.item.PluID;
      part.band = w.item.PriceBandIx;
      part.analysis = w.item.ProdCat;
      part.dept = static_cast<int16_t>(w.item.dptno);
      part.group = static_cast<int16_t>(w.item.grpno);
      part.vat = w.item.VATBand;
      gx.total += part.value;
      gx.parts.push_back(part);
    }
  }
  Apportion(gx);
  if (!gx.parts.empty()) gx_.push_back(gx);
}

// Writes the result of a run back. Lines and deals are both in order of position, so one walk puts
// each deal right after its line. Equal neighbouring deals are then joined, totals worked out from
// the final lines and the share records replaced.
void CMixMatchControl::TranUpdate() {
  tran_.ClearItems();
  auto deal = deals_.begin();
  for (; deal != deals_.end() && deal->position < 0; ++deal) tran_.AddItem(deal->item);
  for (size_t p = 0; p < work_.size(); ++p) {
    item5_def it = work_[p].item;
    it.ItemFlags |= kChanged;
    if (!tran_.AddItem(it)) break;
    for (; deal != deals_.end() && deal->position == static_cast<int>(p); ++deal)
      if (!tran_.AddItem(deal->item)) break;
  }
  for (int i = 0; i < tran_.ItemCount(); ++i) {
    item5_def& line = *tran_.GetItem(i);
    if (!IsDealLine(line)) continue;
    // Neighbouring deals of the same PLU and price become one line with quantities and amounts
    // added while the price stays: two deals of -50 read as quantity 2, price -50, amount -100.
    // Action 7 lines join with their own kind only.
    while (i + 1 < tran_.ItemCount()) {
      const item5_def next = *tran_.GetItem(i + 1);
      if (!IsDealLine(next) || next.PluID != line.PluID || next.Price != line.Price ||
          (next.PluFlags & kMMDealAction7) != (line.PluFlags & kMMDealAction7))
        break;
      line.QuantityOriginal += next.QuantityOriginal;
      line.Quantity += next.Quantity;
      line.MMQty += next.MMQty;
      line.Amount += next.Amount;
      if (line.PluFlags & kMMDealAction7) line.MMSavedAmount += next.MMSavedAmount;
      if (next.MMGroup != line.MMGroup) {
        // A joined line stands for MMGroupCount ids from MMGroup on: ids 5, 6 and 7 end as group 5
        // with count 3. An id that does not follow on cannot be expressed this way, so it is
        // logged and not counted.
        if (next.MMGroup == line.MMGroup + line.MMGroupCount) {
          ++line.MMGroupCount;
        } else {
          LogPrintf("CMixMatchControl::TranUpdate irregular mmGXid %d %d %d %d %d", i,
                    static_cast<int>(line.PluID & 0xFFFFFFFFu), static_cast<int>(line.PluID >> 32), next.MMGroup,
                    line.MMGroupCount);
        }
      }
      tran_.RemoveItem(i + 1);
    }
  }
  tran_.RecalcTotals();
  tran_.UpdateServerTab();
  std::vector<GXResult> records;
  for (const GX& gx : gx_) {
    for (const GXContribution& c : gx.parts) {
      GXResult r;
      r.Share = c.share;
      r.Value = c.value;
      r.Units = c.units;
      r.Plu = c.plu;
      r.MMNo = gx.MMNo;
      r.MMAction = gx.MMAction;
      r.Breakdown = gx.id;
      r.PriceBand = c.band;
      r.AnalysisCat = c.analysis;
      r.Dept = c.dept;
      r.Group = c.group;
      r.VatBand = c.vat;
      records.push_back(r);
    }
  }
  const bool changed = tran_.ReplaceMMRecords(records);
  // A run that made no deal line and left the share records alike does not write the file, and a
  // transaction without a file name is not saved.
  if ((changed || generated_) && !tran_.FileName().empty()) tran_.Save();
}

int CMixMatchControl::Run(int regenerate) {
  if ((tran_.head.StateFlags & trnflags::kWastage) || tran_.ItemCount() == 0) return 1;
  std::lock_guard<std::recursive_mutex> hold(g_offerLock);
  if (!g_mmOffersLoaded) LoadEntries(false);
  // Must come before ReloadIfChanged: activation lines flag the index, which is then rebuilt with
  // the number of this transaction. Without it, entries tied to another transaction could be all
  // the index holds.
  CheckActivationLines();
  ReloadIfChanged();
  work_.clear();
  for (int i = 0; i < tran_.ItemCount(); ++i) {
    item5_def it = *tran_.GetItem(i);
    // Earlier deals are left out and worked out afresh. Kept are those held by a split, printed
    // ones unless the setting includes them, and, outside mode 1 and without regenerate, those
    // whose offer is no longer active. Kept ones stay in work_ as ordinary lines.
    if (IsDealLine(it) && !(it.PluFlags & kPluFlag15) && (!IsPrinted(it) || g_includePrinted) &&
        (g_timePlanMode == 1 || regenerate || IsOfferActiveByNo(it.MMNo)))
      continue;   // made anew by this run
    ITEM_MM1 w;
    // Deals count whole units: a quantity of 2.7 offers 2, and a weighed 0.5 offers none.
    w.remaining = static_cast<int32_t>(it.Quantity);
    // Undoes the repricing that an earlier run did for action 7, so that this run starts from the
    // full amount; lines held by a split keep theirs.
    if ((it.PluFlags & kMMRepriced) && !(it.PluFlags & kPluFlag15)) {
      it.Amount = it.MMSavedAmount;
      it.PluFlags &= static_cast<uint16_t>(~kMMRepriced);
    }
    w.item = it;
    work_.push_back(w);
  }
  deals_.clear();
  gx_.clear();
  int mode = 0;
  IniGetInt(nullptr, "MMMODE", &mode);
  // Each deal uses up units, so the passes end when no offer completes; the limit bounds the loop
  // in any case.
  for (int pass = 0; pass < 10000; ++pass) {
    Collect();
    if (mode == 0) {
      mmTally* best = nullptr;
      for (mmTally* t : tallies_) {
        if (!t->complete) continue;
        const uint32_t v = static_cast<uint32_t>(TallyValue(*t));
        // In mode 0 a single deal is made per pass, the one of highest value, because it changes
        // what is left for the others. On equal values the tally started first stays.
        if (!best || v > static_cast<uint32_t>(best->value)) best = t;
      }
      if (!best) break;
      TallyValue(*best);
      Apply(*best);
    } else {
      // In the other modes each complete tally of the pass is applied in the order in which the
      // lines started them, without comparing values.
      int applied = 0;
      for (mmTally* t : tallies_) {
        if (!t->complete) continue;
        TallyValue(*t);
        Apply(*t);
        ++applied;
      }
      if (!applied) break;
    }
  }
  for (mmTally* t : tallies_) delete t;
  tallies_.clear();
  TranUpdate();
  return 1;
}

// Moves a deal line behind the sub-lines that follow it, so that these stand next to their item
// again. With the deal at 2 and sub-lines at 3 and 4, removal shifts them to 2 and 3 and the deal
// goes in at 4; the search continues after it.
void CMixMatchControl::MoveLinesAfterSubLines() {
  for (int i = 0; i + 1 < tran_.ItemCount(); ++i) {
    if (!IsDealLine(*tran_.GetItem(i))) continue;
    int j = i;
    while (j + 1 < tran_.ItemCount()) {
      const item5_def& next = *tran_.GetItem(j + 1);
      const bool sub = (next.LineFlags & kCondiment) || (next.ItemFlags & kAttachedLine) || (next.PluFlags & kTiedLine) ||
                       next.ProdCat == 255;
      if (!sub) break;
      ++j;
    }
    if (j == i) continue;
    item5_def deal = *tran_.GetItem(i);
    deal.ItemFlags |= kChanged;
    tran_.RemoveItem(i);
    // The moved sub-lines have new positions, so they are marked as changed along with the deal.
    for (int k = i; k < j; ++k) tran_.GetItem(k)->ItemFlags |= kChanged;
    tran_.InsertItem(deal, j);
    i = j;
  }
}

int RunMixMatch(CTransaction& tran, int regenerate) {
  CMixMatchControl control(tran);
  return control.Run(regenerate);
}

int RunMixMatch(CTransaction& tran, int regenerate, int) { return RunMixMatch(tran, regenerate); }

// Provides the system products that activation and deal lines refer to by PLU, one for each offer
// number from 1 to 999 and one for all offers. An offer without a description gets a default name
// such as "MM 12 - default". A failed save ends the loop, yet the product for all offers is still
// seen to.
void EnsureMMProducts() {
  const int category = MMDefaultCategory();
  CMixMatchPlus rows;
  for (int ok = rows.MoveFirst(); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
    int mmNo = 0;
    if (!rows.GetField("MMNo", mmNo) || mmNo < 1 || mmNo > 999) continue;
    std::string description;
    rows.GetField("Description", description);
    if (description.empty()) description = brenlo::text::Format("MM %d - default", mmNo);
    if (!SaveSystemProduct(syspl::kOffer + static_cast<uint64_t>(mmNo), category, 1, description)) break;
  }
  CProduct all;
  // An existing product for all offers is kept, and just its category is brought into line when it
  // differs.
  if (all.Equ(syspl::kOffer)) {
    if (all.m_Rec.ProdCat != category) {
      prod_def rec = all.m_Rec;
      rec.ProdCat = static_cast<decltype(rec.ProdCat)>(category);
      all.AddUpdate(rec, 0);
    }
    return;
  }
  SaveSystemProduct(syspl::kOffer, category, 0, "All MM activated");
}
