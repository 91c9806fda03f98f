/*
 * Handles the check-in entries of a sale: which products are entries, which lines carry the entry
 * mark, their points, and the entry times on the receipt. The groups come from the settings
 * through LoadEntryGroups, and TranMarkEntryItems uses them to put the mark in a line's ExtAdded.
 * The other functions go by that mark rather than by the settings, so marking has to come before
 * counting points. All of it rests on IsLoyaltyStamps: with another loyalty type no sale has a
 * check-in.
 */
#include "till/interfaces/LoyaltyCheckInSale.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::text::Format;

const char* const kCheckInTitle = "${N} Pexon POS Loyalty";

namespace {

int CheckInSetting(const char* key, int fallback) {
  int v = fallback;
  return IniGetInt("KWNET", key, &v) == 0 ? v : fallback;
}

bool IsEntryLine(const item5_def& it) { return (it.ExtAdded & itemflags::kExtCheckIn) != 0; }

}  // namespace

bool LoadEntryGroups(std::vector<SL_EntryGroup>& groups, std::string& error) {
  groups.clear();
  if (!IsLoyaltyStamps()) {
    error = "Loyalty type configured incorrectly";
    return false;
  }
  // Collected apart, so that groups stays empty when any definition fails.
  std::vector<SL_EntryGroup> read;
  for (int n = 1; n <= 500; ++n) {
    std::string value;
    // The first missing number ends the list: with SL_GROUP1, SL_GROUP2 and SL_GROUP4 set, two
    // groups are read.
    if (IniGetString("KWNET", Format("SL_GROUP%d", n).c_str(), value) != 0) break;
    SL_EntryGroup g;
    unsigned long long paid = 0, free = 0;
    // All four values are needed: "12,1001,1002,5" is age bound 12, paid product 1001, free
    // product 1002 and 5 points.
    if (std::sscanf(value.c_str(), "%d,%llu,%llu,%d", &g.ageBound, &paid, &free, &g.points) != 4) {
      error = "Invalid definition\n" + value;
      return false;
    }
    g.paidPlu = paid;
    g.freePlu = free;
    CProduct product;
    if (!product.Equ(g.paidPlu)) {
      error = Format("PLU %llu not configured!", paid);
      return false;
    }
    // Taken before the same product object is loaded again with the free product.
    g.paidPrice = product.getPrice(0);
    if (!product.Equ(g.freePlu)) {
      error = Format("PLU %llu not configured!", free);
      return false;
    }
    read.push_back(g);
  }
  if (read.empty()) {
    error = "No entry groups could be found!";
    return false;
  }
  // Every member falls into a group: the highest bound (the first of equal ones) has none.
  // A bound of 0 has none already: it is the highest.
  const auto bound = [](const SL_EntryGroup& g) { return g.ageBound == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(g.ageBound); };
  auto highest = std::max_element(read.begin(), read.end(),
                                  [&bound](const SL_EntryGroup& a, const SL_EntryGroup& b) { return bound(a) < bound(b); });
  // Bounds 5, 12 and 18 become 5, 12 and 0; with 5, 0 and 12 nothing changes.
  highest->ageBound = 0;
  groups = read;
  return true;
}

bool IsEntryPlu(const std::vector<SL_EntryGroup>& groups, uint64_t plu) {
  return std::any_of(groups.begin(), groups.end(), [plu](const SL_EntryGroup& g) { return g.paidPlu == plu || g.freePlu == plu; });
}

bool IsLoyaltyStamps() { return CfgSysInt("LoyType") == 4; }

// With entriesOnly off, an accepted member is enough even if the sale has no entry line. Void
// lines do not count.
int TranHasCheckIn(const CTransaction& tran, bool entriesOnly) {
  if (tran.head.TrnNo == 0 || !IsLoyaltyStamps()) return 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (!IsVoid(it) && IsEntryLine(it)) return 1;
  }
  if (entriesOnly) return 0;
  return (tran.member.Flags & loycardflags::kAccepted) != 0 ? 1 : 0;
}

int TranMarkEntryItems(CTransaction& tran) {
  // A sale with a live marked line is taken as done, and the settings are not read.
  if (TranHasCheckIn(tran, true)) return 1;
  std::vector<SL_EntryGroup> groups;
  std::string error;
  if (!LoadEntryGroups(groups, error)) return 0;
  bool any = false;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    item5_def& it = *tran.GetItem(i);
    if (!IsEntryLine(it) && IsEntryPlu(groups, it.PluID)) it.ExtAdded |= itemflags::kExtCheckIn;
    any = any || IsEntryLine(it);
  }
  return any ? 1 : 0;
}

int32_t TranCheckInPoints(const CTransaction& tran) {
  if (!TranHasCheckIn(tran, true)) return 0;
  int32_t points = 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (!IsVoid(it) && IsEntryLine(it)) points += it.CheckInPoints;
  }
  return points;
}

int CheckInKeyAllowed(const CTransaction* sale, uint16_t code) {
  // The same six codes as in LayAwayCheck, in hexadecimal (0x0171 is 369); a code added here is
  // not refused there.
  static const uint16_t kRefused[] = {0x0101, 0x0111, 0x0171, 0x017D, 0x060A, 0x3C01};
  if (!sale || std::find(std::begin(kRefused), std::end(kRefused), code) == std::end(kRefused)) return 1;
  if (!TranHasCheckIn(*sale, false)) return 1;
  GlobalMsgBox().MessageOk(kCheckInTitle, "%s", "Operation not permitted (no lay-away)");
  return 0;
}

// Entry lines have to be removed first, otherwise they would stay in the sale without their
// member.
int RemoveLoyaltyData(CTransaction& sale) {
  if (TranHasCheckIn(sale, true)) {
    GlobalMsgBox().MessageOk(kCheckInTitle, "%s", "You must first remove loyalty items");
    return 0;
  }
  if (!GlobalMsgBox().AskYesNo(kCheckInTitle, "%s", "Remove loyalty data from current transaction?")) return 0;
  // Clears the accepted flag alone; the rest of the member record stays as it is.
  sale.member.Flags = static_cast<uint16_t>(sale.member.Flags & ~loycardflags::kAccepted);
  sale.Save();
  // Runs after Save, and is left out when the hook is empty.
  if (auto dispatch = brenlo::transaction::TranHooks().tranDispatch) dispatch(sale);
  return 1;
}

// Gives 1 when there are no entries to print for, and 0 when there are entries but no payment to
// take the time from.
int PrintEntryTimes(brenlo::spooler::SpoolJob* job, CTransaction& tran) {
  if (!TranMarkEntryItems(tran)) return 1;
  if (tran.PaymentCount() == 0) return 0;
  const std::time_t base = static_cast<std::time_t>(tran.GetPayment(tran.PaymentCount() - 1)->DateTime);
  // The settings are in minutes. With the defaults, a last payment at 17:30 gives entrance 17:31
  // and exit 19:31; SL_TIME_LATEST 1900 brings the exit forward to 19:00.
  const std::time_t entrance = base + 60 * CheckInSetting("SL_TIME_DELAY", 1);
  std::time_t exit = entrance + 60 * CheckInSetting("SL_TIME_PERIOD", 120);
  const int latest = CheckInSetting("SL_TIME_LATEST", -1);
  // A missing or negative value means no latest time; 0 is midnight at the start of the payment's
  // day.
  if (latest >= 0) {
    std::tm day{};
    localtime_r(&base, &day);
    day.tm_hour = latest / 100;
    day.tm_min = latest % 100;
    day.tm_sec = 0;
    // Lets mktime work out whether summer time applies at that hour.
    day.tm_isdst = -1;
    exit = std::min(exit, std::mktime(&day));
  }
  const auto hhmm = [](std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &tm);
    return std::string(text);
  };
  brenlo::spooler::SpoolAttr(job, "wide");
  brenlo::spooler::SpoolAttr(job, "big");
  brenlo::spooler::SpoolPrintf(job, "%5sENTRANCE %s\n", "", hhmm(entrance).c_str());
  brenlo::spooler::SpoolPrintf(job, "%5sEXIT     %s\n", "", hhmm(exit).c_str());
  brenlo::spooler::SpoolAttr(job, "notbold");
  brenlo::spooler::SpoolAttr(job, "nottall2");
  return 1;
}
