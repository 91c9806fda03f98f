// The loyalty log record of a transaction made with a loyalty card: a "$TRAN" header and, by the log's
// detail ("LoyLogType"), its payments, subtotal and loyalty discounts and items.
#include <ctime>
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/transaction/ProductFacts.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using namespace itemflags;
using brenlo::text::Format;

namespace {

// Builds the loyalty log text of one transaction in the caller's string and leaves the transaction
// as it is. WriteLoyaltyLog sums the lines and works out the points for the header, which is all
// that a detail below 2 gets. From detail 2 it adds the payments, the discounts grouped by
// promotion, and the lines whose product is found. Detail 3 adds descriptions, and detail 4 adds
// further fields to the payment and item lines.
constexpr uint16_t kHostPoints = 1u << 2;   // member flags: the host counts the points

// A promotion's letter and value: "M" and the negated amount, or "D" / "P" with a percentage.
std::string PromoDescription(const PromoEntry* e) {
  if (!e) return "";
  const char* d = e->rec.Description;
  // The scan also stops at the field's size, so a description with no terminating zero is not read
  // past its end.
  size_t n = 0;
  while (n < sizeof e->rec.Description && d[n] != 0) ++n;
  return std::string(d, n);
}

// Types 0 and 3 both give 'D'. A promotion missing from the table is taken as type 0 and so gets
// 'D' too.
char PromoLetter(int type) { return type == 2 ? 'M' : type == 1 ? 'P' : 'D'; }

void Discounts(const CTransaction& t, int selection, const char* tag, const std::string& card, int logType,
               std::string& out) {
  int32_t sums[99];
  // One sum comes back per promotion number, with promotion 1 in sums[0] and 99 in sums[98]. A sum
  // of 0 writes no line.
  t.SumItems(selection, nullptr, nullptr, sums, nullptr);
  for (int p = 1; p <= 99; ++p) {
    const int32_t s = sums[p - 1];
    if (s == 0) continue;
    const PromoEntry* e = PromoTableEntry(p);
    const int type = e ? (e->rec.Type & 3) : 0;
    // For type 2 the value is the sum negated, so a sum of -250 is logged as -250,M,250. Other
    // types log the entry's own value, or 0 without an entry.
    const long value = type == 2 ? -static_cast<long>(s) : (e ? static_cast<long>(e->rec.Value) : 0L);
    out += Format("%s,%s,%ld,%c,%ld", tag, card.c_str(), static_cast<long>(s), PromoLetter(type), value);
    if (logType > 2) out += "," + CTransaction::SqlQuote(PromoDescription(e));
    out += "\n";
  }
}

}  // namespace

bool CTransaction::WriteLoyaltyLog(std::string& record) const {
  record.clear();
  int logType = 0, loyType = 0;
  CfgSysGetInt("LoyLogType", &logType);
  CfgSysGetInt("LoyType", &loyType);
  int zeroPrice = loyType == 4 ? 1 : 0;
  IniGetInt(nullptr, "LOYLOGONZEROPRICE", &zeroPrice);
  const std::string card = FixedGet(member.Card);

  int count = 0;
  long total = 0, quantity = 0;
  for (const item5_def& it : items_) {
    if (IsVoid(it) || (it.PluFlags & kNotDiscountable)) continue;
    ++count;
    total += it.Amount;
    quantity += static_cast<long>(it.QuantityOriginal);
  }
  const std::time_t now = static_cast<std::time_t>(tranenv::Now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%d/%m/%y", &tm);
  std::strftime(time, sizeof time, "%H:%M:%S", &tm);

  long points = 0;
  if (loyType == 4) {
    const auto entries = brenlo::transaction::TranHooks().checkInPoints;
    points = -static_cast<long>(entries ? entries(*this) : member.Spent);
  } else {
    CLoyalty5 scheme;
    if (scheme.Equ(member.SchemeNo)) {
      if (member.Flags & kHostPoints) {
        points = static_cast<long>(member.Points) - member.PointsBefore;
      } else {
        int per = 0;
        scheme.GetField("Points", per);
        // Integer division gives whole points: a total of 1999 at 100 per point gives 19. A rate
        // of 0 or less gives no points and is never divided by.
        points = per > 0 ? total / per : 0;
      }
    }
  }
  // The transaction number is written as its top byte in three digits and its low 24 bits in at
  // least six: 0x050003E8 becomes 005001000.
  record += Format("$TRAN,%s,%d,%d,%03d%06ld,%ld,%d,%d,%s,%s,%ld\n", card.c_str(), g_TillNo, static_cast<int>(head.SrvNo),
                   static_cast<int>(head.TrnNo >> 24), static_cast<long>(head.TrnNo & 0xFFFFFFu), total,
                   static_cast<int>(quantity), count, date, time, points);
  if (logType < 2) return true;

  for (const payment3_def& p : payms_) {
    const int method = p.PayMeth + 1;
    CPayMeth pm;
    int type = 0;
    std::string name = Format("Pay %d", method);
    if (pm.Equ(method)) {
      name = pm.m_Rec.Name;
      pm.GetField("PaymentType", type);
    }
    record += Format("$PAYM,%d,%s,%ld,%d", method, name.c_str(), static_cast<long>(p.Amount), type);
    if (logType > 3) record += Format(",%d", p.LoyLogValue);
    record += "\n";
  }
  Discounts(*this, 1 | 4 | 8, "$SDISC", card, logType, record);
  Discounts(*this, 2, "$LDISC", card, logType, record);

  ProductFactsCache products;
  for (const item5_def& it : items_) {
    // This filter is stricter than the one for the header, so the header's count and total can
    // include lines that get no record here.
    if (IsVoid(it) || SubtotalKind(it) != 0 || DifferKind(it) != 0 || (it.ItemFlags & kOfferLine) ||
        (it.PromoFlags & kDeferredPromo) || (it.PluFlags & kNotDiscountable) || it.PluID == syspl::kLoyaltyExcluded)
      continue;
    const ProductFacts& prod = products.Get(it.PluID);
    if (!prod.found) continue;
    // Unless zero prices are let through, a line at price 0 is logged only if its product has some
    // price other than 0.
    if (!zeroPrice && it.Price == 0) {
      bool priced = false;
      for (int32_t price : prod.prices) priced = priced || price != 0;
      if (!priced) continue;
    }
    const unsigned long long plu = it.PluID;
    if (it.Promotion != 0) {
      const PromoEntry* e = PromoTableEntry(it.Promotion);
      const int type = e ? (e->rec.Type & 3) : 0;
      // Unlike in Discounts, the percentage comes from the line's own DiscRate, so it is logged
      // even when the promotion has no table entry.
      const long value = type == 2 ? -static_cast<long>(it.Price) : static_cast<long>(it.DiscRate);
      record += Format("$IDISC,%s,%08llu,%ld,%c,%ld", card.c_str(), plu, static_cast<long>(it.Price),
                       PromoLetter(type), value);
      if (logType > 2) record += "," + SqlQuote(PromoDescription(e));
    } else {
      record += Format("$ITEM,%s,%08llu,%.7g,%ld", card.c_str(), plu, static_cast<double>(it.Quantity),
                       static_cast<long>(it.Price));
      if (logType > 2) record += "," + SqlQuote(prod.description);
    }
    // VAT bands 0 to 5 become the letters A to F, so band 2 is C; a higher band is logged as 0.
    if (logType > 3) record += Format(",%d,%c", it.dptno, it.VATBand <= 5 ? static_cast<char>('A' + it.VATBand) : '0');
    record += "\n";
  }
  return true;
}
