// The records of the transaction export files: what a sale, a wastage and the mix-and-match results
// become, field by field and version by version.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/CashRsp.h"
#include "till/transaction/MasterRules.h"
#include "till/exchange/CashRspFields.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/ItemValue.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/PromoCalc.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;
using namespace cashrsp;

namespace {

// One snapshot of the export settings. An `accountPymNo` of 0 means no payment method of type 10
// was found, and WritePayments then adds no customer line.
struct Settings {
  int descriptions = 0;
  int accountPymNo = 0;
  std::string accountName;
  int gsMode = 0;
  std::string charFilter;
};

std::mutex& SettingsLock() {
  static std::mutex m;
  return m;
}
// Shared by every writer, so it is read and replaced only while SettingsLock is held.
Settings& Cached() {
  static Settings s;
  return s;
}
// Tested without the lock, so it is set only after the cached copy is complete. Two threads that
// both find it false each load the settings, and the later copy replaces the earlier one.
std::atomic<bool>& Loaded() {
  static std::atomic<bool> loaded{false};
  return loaded;
}
// Loads on first use, then hands out a copy, so a reload while a body is being written cannot
// change the strings under its reader. The load must come before the lock is taken:
// CashRspLoadSettings takes the same mutex, which is not recursive.
Settings Current() {
  if (!Loaded()) CashRspLoadSettings();
  std::lock_guard<std::mutex> hold(SettingsLock());
  return Cached();
}

// `v` starts as the fallback, so a key for which the reader stores nothing gives the fallback.
int Ini(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

// Value 2 changes the reference fields of items and payments. Any value but 0 makes the "$APPL"
// line say 2 instead of 1.
int CanteenMode() { return Ini("ApplicationCanteen", 0); }

// Returns a reference to the stored function pointer, so PromoRulesReaderSet can assign through
// the call. Null selects MasterRulesInt in PromoRulesLevel.
int (*&RulesReader())(const char*) {
  static int (*reader)(const char*) = nullptr;
  return reader;
}

// The promotion record as the export reads it: the Promos row, else the cached copy.
struct PromoFacts {
  bool present = false;
  int type = 0;
  int32_t value = 0;
  int vat = 0;
  int dept = 0;
};
// A promotion that is not in the cache gives zeros with `present` false. Its type 0 then makes the
// record letter 'D', so callers that need a real department test `present` first.
PromoFacts CachedPromo(int p) {
  PromoFacts f;
  const PromoEntry* e = PromoTableEntry(p);
  if (!e) return f;
  f.present = true;
  f.type = e->rec.Type & 3;
  f.value = e->rec.Value;
  f.vat = (e->rec.Flags & PROM_VAT) ? 1 : 0;
  f.dept = e->rec.DptNo;
  return f;
}
// The range test comes first, so numbers outside 1..99 never query the table. A row that cannot be
// read also falls back to the cached copy.
PromoFacts TablePromo(int p) {
  CPromo2 promo;
  if (p < 1 || p > 99 || !promo.Equ(p)) return CachedPromo(p);
  PromoFacts f;
  f.present = true;
  f.type = promo.Type();
  f.value = promo.GetPercent();
  f.vat = promo.SplitsByVat() ? 1 : 0;
  f.dept = promo.m_Rec.DptNo;
  return f;
}
// 'M' for an amount, 'D' for a discount, 'P' for a surcharge.
char PromoLetter(int type) { return type == 2 ? 'M' : (type == 0 ? 'D' : 'P'); }

// The product facts an item record needs, read once per product and body.
struct ProductFacts {
  bool present = false;
  int dept = 0;
  int vat = 0;
  int prodCat = 0;
  std::string description = "???";
  std::array<int32_t, 10> prices{};
  // Also true for a product that was not found, as its prices stay 0. WriteItems therefore tests
  // `present` before it asks.
  bool allPricesZero() const {
    return std::all_of(prices.begin(), prices.end(), [](int32_t p) { return p == 0; });
  }
};
// Lives for one body, so a price or group changed in the database is seen by the next file. The
// maps keep their elements in place on insertion, which WriteItems relies on: it holds references
// to a product and its barcode while further entries may be added.
class ProductCache {
 public:
  // A product that is missing is cached as well, with `present` false, so a number repeated on
  // many lines queries the database once.
  const ProductFacts& Get(uint64_t plu) {
    auto it = facts_.find(plu);
    if (it != facts_.end()) return it->second;
    ProductFacts f;
    CProduct prod;
    if (prod.Equ(plu)) {
      f.present = true;
      f.dept = prod.m_Rec.Dept;
      f.vat = prod.m_Rec.VAT;
      f.prodCat = prod.m_Rec.ProdCat;
      prod.GetField("Description", f.description);
      for (int b = 0; b < 10; ++b) f.prices[static_cast<size_t>(b)] = prod.getPrice(b);
    }
    return facts_.emplace(plu, f).first->second;
  }
  // The product's barcode field and a department's group, each read once per body.
  const std::string& Barcode(uint64_t plu) {
    auto it = barcodes_.find(plu);
    if (it == barcodes_.end()) it = barcodes_.emplace(plu, CashRspBarcode(plu)).first;
    return it->second;
  }
  int Group(int dept);

 private:
  std::map<uint64_t, ProductFacts> facts_;
  std::map<uint64_t, std::string> barcodes_;
  std::map<int, int> groups_;
};

// A department that does not exist exports group 0.
int DeptGroup(int dept) {
  CDept d;
  return d.Equ(dept) ? d.m_Rec.GrpNo : 0;
}

// The description field of an item line (CashRspProductText from the product already read).
std::string ProductTextField(const Settings& s, const ProductFacts& prod) {
  // With descriptions off the field is wholly empty, without even the quotes.
  return s.descriptions ? CashRspFilterText(prod.description) : std::string();
}

int ProductCache::Group(int dept) {
  auto it = groups_.find(dept);
  if (it == groups_.end()) it = groups_.emplace(dept, DeptGroup(dept)).first;
  return it->second;
}

// The reason of a kind as "number,filtered text".
std::string ReasonFields(const CTransaction& t, int kind, int index) {
  // When no reason is stored these starting values give "0,''", so the two fields are present
  // either way and the columns after them do not shift. The callers ask for kind 4 with index -1
  // for the whole transaction, and for the other kinds with the item's index.
  int number = 0;
  std::string text;
  t.GetReason(kind, index, &number, &text);
  return Format("%d,", number) + CashRspFilterText(text);
}

// The "A"/"B" void-timing field of version 19.
const char* VoidTiming(const item5_def& it) {
  // "A" needs both the void and one of the two "after" marks. Every other line gives "B",
  // including one that was never voided.
  return (IsVoid(it) && (it.VoidFlags & (itemflags::kVoidAfterKP | itemflags::kVoidAfterBill))) ? "A" : "B";
}

// Reference kind and value of an item (version 14).
std::string Reference(const CTransaction& t, const item5_def& it, int version, bool withKind21) {
  // Each path returns exactly two fields, kind and value, and the first match wins. A line with
  // DepositID 812 gives ",3,812" even when its product is the room account number. Canteen mode 2
  // decides before all the other tests, so deposits, rooms and customer accounts are not
  // referenced there.
  const int canteen = CanteenMode();
  if (canteen == 2) return it.ProdType == 30 ? Format(",5,%d", 0) : std::string(",0,0");
  if (withKind21 && version >= 21 && (it.ProdType == 32 || it.ProdType == 33) &&
      (it.ProdType == 32 || IsLoyalty(t)))
    return ",5,0";
  if (it.DepositID) return Format(",3,%u", it.DepositID);
  if (it.PluID == kRoomAccountPlu) return Format(",2,%u", static_cast<unsigned>(t.head.RoomID));
  if (it.PluID == kCustomerAccountPlu) return Format(",1,%u", static_cast<uint32_t>(t.head.CustomerID));
  return ",0,0";
}

// MMAction of an offer (0 when it is missing).
int OfferAction(int mmNo) {
  CMixMatchPlus offer;
  int action = 0;
  if (offer.Equ(mmNo)) offer.GetField("MMAction", action);
  return action;
}

// The text of free text n, commas and line breaks as blanks; empty when there is none.
std::string FreeTextField(const CTransaction& t, int n) {
  // Free texts are numbered from 1, and 0 on an item means it has none. A number past the count
  // gives an empty field instead of a read beyond the list.
  if (n <= 0 || n > t.GetFreeTextCount()) return "";
  const char* text = t.GetFreeText(n);
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == ',' || c == '\r' || c == '\n') c = ' ';
  return s;
}

// Writes the head record of the sale. Each version test appends to the end of the line, so the
// tests must stay in ascending order and new fields go last.
void WriteTran(SpoolJob* job, const CTransaction& t, std::time_t reference, int v) {
  int32_t amount = 0;
  float quantity = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    // The totals leave out voided lines and lines of amount 0, yet the item count field below
    // counts every line. Lines of 250, 0, 100 and a voided 400 give amount 350 with an item count
    // of 4.
    if (it.Amount == 0 || IsVoid(it)) continue;
    amount += it.Amount;
    quantity += it.Quantity;
  }
  const bool isVoid = (t.head.StateFlags & trnflags::kVoid) != 0;
  std::string line = Format("%s,%s,%d,%.7g,%d,%d,%d,%s,%s,%d", isVoid ? "$VTRN" : "$TRAN",
                            CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), static_cast<int>(t.head.TblNo), static_cast<double>(quantity),
                            t.head.ncovers, t.ItemCount(), amount, DateText(reference).c_str(),
                            TimeText(reference).c_str(), static_cast<int>(t.head.SrvNo));
  if (v >= 23) line += "," + DateText(t.head.TradingDate);
  if (v >= 24) line += "," + EmailField(t.Email());
  if (v >= 26) {
    line += isVoid ? "," + ReasonFields(t, 4, -1) : std::string(",0,");
    if (!isVoid && v <= 29) line += ",";
  }
  if (v >= 27) line += std::string(",") + PaidInOutCode(t);
  if (v >= 29) line += IsReversed(t) ? ",R" : ",N";
  if (v >= 30) line += ",";
  if (v >= 37) line += Format(",%d,%u", t.head.Drawer, t.ext.DrawerSeqNo);
  PutLine(job, line);
}

// The payments; their net sum is given back for the room settlement.
int32_t WritePayments(SpoolJob* job, CTransaction& t, int v, const Settings& s) {
  // Sums the net of every payment. PostTransactionBody passes it to WriteRoomSettlement, where it
  // becomes the price of the single item.
  int32_t netSum = 0;
  bool accountWritten = false;
  const int canteen = CanteenMode();
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    // The transaction stores the method counted from 0, while the PayMeths table and the export
    // count from 1.
    const int pymNo = p.PayMeth + 1;
    CPayMeth method;
    std::string name = method.Equ(pymNo) ? std::string(method.GetName(0)) : std::string("??");
    // Except for type 0, the net is what is left after surplus, change and gratuity. An amount of
    // 5000 with change 300 and gratuity 200 gives 4500.
    const int32_t net = p.pymtype == 0 ? p.Amount : p.Amount - p.Surplus - p.Change - p.Gratuity;
    netSum += net;
    // A payment of type 10 already carries the account in its reference field, so the extra
    // customer line after the loop is then left out.
    if (p.pymtype == 10) accountWritten = true;
    std::string line = Format("$PAYM,%d,%s,%d,%d,%d", pymNo, LineSafe(name).c_str(), p.Tender, net, p.Gratuity);
    if (v >= 5) line += Format(",%d", p.Cashback);
    if (v >= 8) line += Format(",%u", p.DepositID);
    if (v >= 14) {
      // The reference depends on the payment type: an account for 4, 5 and 10, and for 6 only in
      // canteen mode 2; a deposit for 8; otherwise 0.
      uint32_t ref = 0;
      if (p.pymtype == 4 || p.pymtype == 5 || p.pymtype == 10) ref = p.AccountID;
      else if (p.pymtype == 6 && canteen == 2) ref = p.AccountID;
      else if (p.pymtype == 8) ref = p.DepositID;
      line += Format(",%d,%u", p.pymtype, ref);
    }
    if (v >= 28) line += Format(",%d", p.TillNo);
    if (v >= 31) line += Format(",%d", p.Surplus);
    if (v >= 33) line += VatFields(p.VatCreditBand, p.VatCreditAmount);
    PutLine(job, line);
  }
  // Names the customer of a sale that was not paid on account, through a payment of type 10 whose
  // amounts are all 0, so the payment total is unchanged. This line ends with the version 14
  // fields in later versions too.
  if (v >= 14 && t.head.CustomerID != 0 && !accountWritten && s.accountPymNo != 0)
    PutLine(job, Format("$PAYM,%d,%s,0,0,0,0,0,10,%u", s.accountPymNo, LineSafe(s.accountName).c_str(), static_cast<uint32_t>(t.head.CustomerID)));
  return netSum;
}

void WriteRoomSettlement(SpoolJob* job, const CTransaction& t, int v, int32_t netSum) {
  int64_t plu = 0;
  // Without the setting there is no product to book the settlement on, and no item is written.
  if (IniGetInt64(nullptr, "CASHRSPROOMSETTLEPLU", &plu) != 0) return;
  // One unit at the net sum of the payments, so price, band price and value all repeat the same
  // amount. Department and group are the fixed 999 and the VAT letter is always B.
  std::string line = Format("$ITEM,%08llu,999,%.7g,1,%d,B,,", static_cast<unsigned long long>(plu), 1.0, netSum);
  if (v >= 4) line += Format(",999,0,%d", netSum);
  if (v >= 5) line += Format(",%d", netSum);
  if (v >= 8) line += ",,0";
  if (v >= 9) line += ",0";
  if (v >= 14) line += Format(",4,%d", static_cast<int>(t.head.RoomID));
  if (v >= 16) line += Format(",%d", t.head.ServerIDLast);
  PutLine(job, line);
}

// "$SDISC" (or its LDISC form) of promotion p with total T.
std::string PromoSummary(const char* tag, int p, int32_t total, int v) {
  const PromoFacts f = TablePromo(p);
  const char letter = PromoLetter(f.type);
  // An amount promotion reports its own total with the sign turned, the other types their
  // configured value. A total of -500 on amount promotion 7 gives "$SDISC,-500,M,500,7" at version
  // 4.
  const int32_t value = f.type == 2 ? -total : f.value;
  std::string line = Format("%s,%d,%c,%d", tag, total, letter, value);
  if (v >= 4) line += Format(",%d", p);
  if (v >= 15) line += Format(",%d", f.vat);
  // CashRspCategoryList brings its own leading comma, unlike the promotion text appended below it.
  if (v >= 17) line += CashRspCategoryList(p);
  if (v >= 20) line += "," + CashRspPromoText(p);
  return line;
}

// Writes one summary per promotion, then the amounts per VAT code. In summary mode it first totals
// the mix-and-match items per offer, because WriteItems leaves those lines out.
void WriteDiscountSummaries(SpoolJob* job, const CTransaction& t, int v, const Settings& s) {
  int32_t total = 0;
  int32_t vat[6] = {};
  int32_t promos[99] = {};
  std::map<int, int32_t> mmTotals;
  if (s.gsMode) {
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def& it = *t.GetItem(i);
      if (IsVoid(it) || !IsMMItem(it)) continue;
      // Lines with the deal-action-7 mark count their saved amount in place of the line amount.
      const int32_t a = AltKind(it) == 7 ? AltAmount(it) : it.Amount;
      // The band doubles as the array index. Bands from 6 up, such as 255 for no VAT, have no
      // slot, so the item counts in the offer total only.
      if (it.VATBand < 6) vat[it.VATBand] += a;
      if (it.MMNo >= 1 && it.MMNo <= 999) mmTotals[it.MMNo] += a;
    }
  }
  const int added = t.SumItems(s.gsMode ? 37 : 13, &total, vat, promos, nullptr);
  for (int p = 1; p <= 99; ++p) {
    const int32_t T = promos[p - 1];
    // Slot 0 holds promotion 1. A promotion in mode 1 is exported as an item record, and a summary
    // here would report the same money twice.
    if (T != 0 && PromoExportAsPlu(p) != 1) PutLine(job, PromoSummary("$SDISC", p, T, v));
  }
  bool anyMM = false;
  for (const auto& [m, T] : mmTotals) {
    if (T == 0) continue;
    anyMM = true;
    CMixMatchPlus offer;
    std::string desc = "???";
    if (offer.Equ(m)) offer.GetField("Description", desc);
    // Offers share the record with promotions and are told apart by number: offer 12 is written as
    // 512, above the promotion range of 1..99.
    PutLine(job, Format("$SDISC,%d,D,0,%d,1,0,'%s'", T, 500 + m, LineSafe(desc).c_str()));
  }
  if ((added > 0 || anyMM) && v >= 4)
    for (int c = 0; c < 6; ++c)
      if (vat[c] != 0) PutLine(job, Format("$SVDISC,%c,%d", 'A' + c, vat[c]));

  int32_t vat2[6] = {};
  int32_t promos2[99] = {};
  if (t.SumItems(2, &total, vat2, promos2, nullptr) > 0) {
    // Decides only the tags of this second set of totals. With the setting at 0 they are written
    // as "$SDISC" and "$SVDISC", like the first set.
    const bool own = Ini("CASHRSP_LDISC", 1) != 0;
    const char* tag = own ? "$LDISC" : "$SDISC";
    const char* vatTag = own ? "$LVDISC" : "$SVDISC";
    for (int p = 1; p <= 99; ++p) {
      const int32_t T = promos2[p - 1];
      if (T != 0 && PromoExportAsPlu(p) != 1) PutLine(job, PromoSummary(tag, p, T, v));
    }
    if (v >= 4)
      for (int c = 0; c < 6; ++c)
        if (vat2[c] != 0) PutLine(job, Format("%s,%c,%d", vatTag, 'A' + c, vat2[c]));
  }
}

// Reports voided promotion lines, which WriteTran leaves out of its totals. A line that is no
// promotion is passed over.
void WriteVoidPromotions(SpoolJob* job, const CTransaction& t, int v) {
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (!IsVoid(it)) continue;
    int kind = 0, p = 0;
    // Tested first because these lines count their promotion from another base number than the
    // discount lines in the next branch. Both are reported as numbers 1..99, and a subtotal void
    // shares kind 2 with the IsLO lines.
    if (IsSubtotalVoid(it)) {
      kind = 2, p = static_cast<int>(PromoOfPlu(it.PluID, kSubtotalVoidBase));
    } else if (IsST(it) || IsLO(it) || IsDF(it)) {
      kind = IsST(it) ? 1 : (IsLO(it) ? 2 : 3), p = static_cast<int>(PromoOfPlu(it.PluID, kPromoLineBase));
    } else {
      continue;
    }
    if (p < 1 || p > 99 || PromoExportAsPlu(p) == 1) continue;
    const PromoFacts f = CachedPromo(p);
    const int32_t voidDiscount = it.Amount;
    const int32_t value = f.type == 2 ? -voidDiscount : f.value;
    std::string line = Format("$VDDISC,%d,%c,%d,%d,%d", voidDiscount, PromoLetter(f.type), value, p, kind);
    if (v >= 19)
      line += Format(",%s,%s,%s,", VoidTiming(it), DateText(it.DateTime).c_str(), TimeText(it.DateTime).c_str()) +
              ReasonFields(t, 1, i);
    if (v >= 20) line += "," + CashRspPromoText(p);
    // The authorising server, or the line's own server when nobody authorised it.
    if (v >= 40) line += Format(",%d", AuthServer(it) ? AuthServer(it) : it.ServerID);
    PutLine(job, line);
  }
}

// Decides for each line whether it becomes "$ITEM", a discount record or nothing. The tests run
// from cheap flags to the product lookup, and several depend on `mode`, so the export mode must be
// known before the exclusions.
void WriteItems(SpoolJob* job, const CTransaction& t, int v, int includeVoided, const Settings& s, int rulesLevel,
                ProductCache& products) {
  bool skipTied = false;
  // Carried from line to line: an item without a server of its own takes that of the last written
  // line that had one, starting from the server of the transaction.
  int server = t.head.SrvNo;
  const int zeroPrice = Ini("CASHRSPONZEROPRICE", 0);
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    // 1. Tied products of a left-out parent.
    if (skipTied && IsTied(it)) continue;
    skipTied = false;
    // 2. The summary mode reports offers and item promotions as summaries.
    if (s.gsMode && (IsMMItem(it) || (it.Promotion != 0 && rulesLevel == 0))) continue;
    // 3, 4. Department and export mode.
    int dept = it.dptno;
    // Stays 0 for ordinary items and for offer lines whose number is no promotion from 1 to 99.
    // The exclusions below drop promotion and offer lines at 0.
    int mode = 0;
    bool promoLine = false;
    if (IsST(it) || IsLO(it) || IsDF(it) || IsMMLine(it)) {
      const int64_t p = PromoOfPlu(it.PluID, kPromoLineBase);
      if (p >= 1 && p <= 99) {
        promoLine = true;
        mode = PromoExportAsPlu(static_cast<int>(p));
        if (mode != 0) {
          const PromoFacts f = TablePromo(static_cast<int>(p));
          // A promotion exported as an item is booked to the promotion's department. When the
          // promotion cannot be found the line keeps its own.
          if (f.present) dept = f.dept;
        }
      }
    }
    // 5. Lines that are never item records.
    if (IsVoid(it) && !includeVoided) continue;
    if ((IsST(it) || IsLO(it)) && mode == 0) continue;
    if (IsSubtotalVoid(it)) continue;
    if (IsMMLine(it) && mode == 0) continue;
    if (!DiscKindNone(it) && mode == 0) continue;
    if (IsExcluded(it)) continue;
    // These lines go out as "$PAIDIO" records from WritePaidInOut.
    if (it.VoidFlags & (itemflags::kPaidIn | itemflags::kPaidOut)) continue;
    if (it.PluID == kNeverExportedPlu) continue;
    // 6. The product.
    const ProductFacts& prod = products.Get(it.PluID);
    // A missing product is logged but still exported, so the sale's money stays in the file. Its
    // band price falls back to the line's price, or to 0 where the value helpers are called.
    if (!prod.present) {
      LogPrintf("Cashrsp %s missing PLU %llu value=%d", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(),
                static_cast<unsigned long long>(it.PluID), it.Amount);
    } else if (!zeroPrice && prod.allPricesZero() && it.Price == 0) {
      if (IsLinkParent(it)) {
        LogPrintf("CashRsp::PostTransactionBody skipping parent plu %llu with 0 cost",
                  static_cast<unsigned long long>(it.PluID));
        // Without this the children of the dropped parent would appear as items on their own.
        skipTied = true;
      }
      continue;
    }
    // 7. Group and barcode.
    const int group = products.Group(dept);
    const std::string& barcode = products.Barcode(it.PluID);
    const bool discountLine = it.Promotion != 0;
    std::string line;
    if (discountLine) {
      // 8. A voided discount line is not reported.
      if (IsVoid(it)) continue;
      const PromoFacts f = CachedPromo(it.Promotion);
      // An amount promotion gives the line's price with the sign turned, any other type its rate.
      line = Format("%s,%08llu,%d,%c,%d", s.gsMode ? "$PDISC" : "$IDISC", static_cast<unsigned long long>(it.PluID),
                    it.Amount, PromoLetter(f.type), f.type == 2 ? -it.Price : static_cast<int32_t>(it.DiscRate));
    } else {
      // 9. An item line.
      const int band = it.PriceBandIx <= 9 ? it.PriceBandIx : 1;
      const int32_t bandPrice = prod.present ? prod.prices[static_cast<size_t>(band)] : 0;
      line = Format("$ITEM,%08llu,%d,%.7g,%d,%d,%c,%s,%s", static_cast<unsigned long long>(it.PluID), dept,
                    static_cast<double>(it.Quantity), band, ItemPriceAtPriceBand(it, prod.present, bandPrice),
                    ItemVatLetter(it), (it.LineFlags & itemflags::kRefund) ? "R" : "", IsVoid(it) ? "V" : "");
      if (v >= 4)
        line += Format(",%d,%d,%d", group, (it.ItemFlags & itemflags::kPriceByHand) ? 1 : 0,
                       prod.present ? bandPrice : it.Price);
      if (v >= 5) line += Format(",%d", ItemValueAtPriceBand(it, prod.present, bandPrice));
    }
    // In versions 6 and 7 a product without a barcode gets no field at all. From version 8 the
    // next line writes the empty field, so such a discount line continues with ",,0".
    if (v >= 6 && !barcode.empty()) line += "," + barcode;
    if (v >= 8) line += (barcode.empty() ? std::string(",") : std::string()) + Format(",%u", discountLine ? 0u : it.DepositID);
    if (v >= 9) line += Format(",%d", it.DiscShare);
    if (v >= 14 && !discountLine) line += Reference(t, it, v, true);
    if (v >= 16) {
      // Only lines that get this far update the carried server; the ones skipped above do not.
      if (it.ServerID) server = it.ServerID;
      line += Format(",%d", server);
    }
    if (v >= 17) {
      // Discount records hold one field more here, the promotion number, so their later columns do
      // not line up with those of "$ITEM".
      if (discountLine) line += Format(",%d", it.Promotion);
      line += Format(",%d", it.ProdCat + 1);
    }
    if (v >= 18 && !discountLine)
      line += IsMMItem(it) ? Format(",%d,%d", it.MMNo, OfferAction(it.MMNo)) : std::string(",0,0");
    if (v >= 19 && !discountLine) {
      // Each reason that applies replaces the one before: a voided refund reports its void reason.
      int number = 0;
      std::string text;
      if (v >= 26 && (it.LineFlags & itemflags::kVip)) t.GetReason(2, i, &number, &text);
      if (it.LineFlags & itemflags::kRefund) t.GetReason(3, i, &number, &text);
      if (IsVoid(it)) t.GetReason(1, i, &number, &text);
      if (v >= 26 && promoLine && (IsST(it) || IsLO(it) || IsDF(it)) && mode != 0) t.GetReason(5, i, &number, &text);
      line += Format(",%s,%s,%s,%d,", VoidTiming(it), DateText(it.DateTime).c_str(), TimeText(it.DateTime).c_str(),
                     number) +
              CashRspFilterText(text);
    }
    if (v >= 20) line += "," + (discountLine ? CashRspPromoText(it.Promotion) : ProductTextField(s, prod));
    if (!discountLine) {
      if (v >= 21) line += Format(",%d", it.ProdType);
      if (v >= 22) line += (it.PromoFlags & itemflags::kVoidWastage) ? ",W" : ",";
      if (v >= 26) {
        line += (it.LineFlags & itemflags::kVip) ? ",V," : ",,";
        line += ReasonFields(t, 6, i);
        line += promoLine ? Format(",%d", mode) : std::string(",");
      }
      if (v >= 28) line += Format(",%d", it.TillID);
      if (v >= 35) line += Format(",%d", AuthServer(it) ? AuthServer(it) : it.ServerID);
      if (v >= 38) line += "," + FreeTextField(t, it.FreeText);
    } else {
      if (v >= 26) line += "," + ReasonFields(t, 5, i);
      if (v >= 28) {
        // The discount record shows the amount and quantity of the line just before it as what it
        // was taken from, so it relies on the discount directly following its item. As first line
        // it reports 0 and 0.
        const item5_def* before = i > 0 ? t.GetItem(i - 1) : nullptr;
        line += Format(",%d,%s,%s,%d,IT,%d,%.7g,%d", AuthServer(it), DateText(it.DateTime).c_str(),
                       TimeText(it.DateTime).c_str(), it.TillID, before ? before->Amount : 0,
                       before ? static_cast<double>(before->Quantity) : 0.0, TablePromo(it.Promotion).vat);
      }
    }
    PutLine(job, line);
  }
}

void WritePaidInOut(SpoolJob* job, const CTransaction& t, int v, int includeVoided) {
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    const bool in = (it.VoidFlags & itemflags::kPaidIn) != 0, out = (it.VoidFlags & itemflags::kPaidOut) != 0;
    if (!in && !out) continue;
    if (IsVoid(it) && !includeVoided) continue;
    // Paid-ins and paid-outs count from different base numbers, so the flag must pick the base
    // before the number means anything.
    const int number = static_cast<int>(PromoOfPlu(it.PluID, in ? kPaidInBase : kPaidOutBase));
    std::string line = Format("$PAIDIO,%d,%d,%d,%.7g,%s,%d", it.TillID, in ? 1 : 0, number,
                              static_cast<double>(it.Quantity), IsVoid(it) ? "V" : "", it.Amount);
    if (v >= 20) {
      // Text typed at the till wins over the configured name. A free text number past the count
      // gives '' and does not fall back to the name.
      if (it.FreeText) {
        const char* text = it.FreeText <= t.GetFreeTextCount() ? t.GetFreeText(it.FreeText) : nullptr;
        line += "," + CashRspFilterText(text ? text : "");
      } else {
        line += "," + CashRspPaidIoText(in ? 1 : 0, number);
      }
    }
    PutLine(job, line);
  }
}

// The promotion breakdown: each subtotal, loyalty or mix-and-match line spread over the products it was
// taken from. A mix-and-match line under the 2018 rules reads the offer's results; any other line its
// promotion detail, merged per product.
void WriteBreakdown(SpoolJob* job, const CTransaction& t, int rulesLevel) {
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (!IsST(it) && !IsLO(it) && !IsMMLine(it)) continue;
    // Without promotion details nothing can be spread, so the whole breakdown ends here, not just
    // this line.
    if (!t.GetDetail(0)) {
      LogPrintf("CCashRsp::PostTransactionBody PBhead=NULL");
      return;
    }
    const char* code = IsMMLine(it) ? "MM" : IsDF(it) ? "DF" : IsST(it) ? "ST" : IsLO(it) ? "LO" : "XX";
    const std::string when =
        Format(",%d,%s,%s,%d,%s", AuthServer(it), DateText(it.DateTime).c_str(), TimeText(it.DateTime).c_str(), it.TillID, code);
    if (IsMMLine(it) && rulesLevel > 2) {
      for (int r = 0; r < t.MMCount(); ++r) {
        const GXResult& g = *t.GetMMResult(r);
        // Takes the results numbered from MMGroup up to, but not including, MMGroup +
        // MMGroupCount: group 4 with count 2 takes 4 and 5.
        if (g.Breakdown < it.MMGroup || g.Breakdown >= it.MMGroup + it.MMGroupCount) continue;
        // A line with a VAT band takes only the results of that band, so an offer split over
        // several VAT lines lists each result under its own band. Band 255 takes them all.
        if (it.VATBand != 255 && g.VatBand != it.VATBand) continue;
        // The share is written with its sign turned, while MMExtra writes the same figure as
        // stored.
        PutLine(job, Format("$PDISC,%08llu,%d,%c,%d,,0,0,0,%d", static_cast<unsigned long long>(g.Plu), -g.Share, 'X', 0,
                            g.MMNo) +
                         ",0," + CashRspMixMatchText(g.MMNo) + ",0,''" + when +
                         Format(",%d,%.7g,%d", g.Value, static_cast<double>(g.Units), it.VATBand != 255 ? 1 : 0));
      }
      continue;
    }
    const PromoCalc* detail = t.GetDetail(i);
    if (!detail || detail->entries.empty()) continue;
    PromoCalc merged;
    // Merging gives one record per product, however many entries it had in the detail.
    detail->CopyMerged(merged);
    // A detail without a promotion number takes that of its first entry, which exists because
    // empty details were skipped above.
    const int p = detail->promo ? detail->promo : detail->entries.front().promo;
    CPromo2 promo;
    if (p < 1 || p > 99 || !promo.Equ(p)) {
      LogPrintf("CCashRsp::PostTransactionBody bad promno %d (ix=%d)", p, i);
      continue;
    }
    const int type = promo.Type();
    const char letter = type == 0 ? 'D' : type == 1 ? 'P' : type == 2 ? 'M' : 'X';
    const int32_t value = type == 0 || type == 1 ? static_cast<int32_t>(it.DiscRate) : type == 2 ? -it.Price : 0;
    const int vat = promo.SplitsByVat() ? 1 : 0;
    const std::string reason = "," + ReasonFields(t, 5, i);
    for (const PromoCalcEntry& e : merged.entries)
      PutLine(job, Format("$PDISC,%08llu,%d,%c,%d,,0,0,0,%d", static_cast<unsigned long long>(e.plu), e.discount, letter,
                          value, e.promo) +
                       CashRspCategoryList(e.promo) + "," + CashRspPromoText(e.promo) + reason + when +
                       Format(",%d,%.7g,%d", e.base, e.quantity, vat));
  }
}

}  // namespace

char cashrsp::ItemVatLetter(const item5_def& it) {
  if (it.VATBand <= 5) return static_cast<char>('A' + it.VATBand);
  if (it.VATBand != 255)
    LogPrintf("CCashRsp::PostTransactionBody PLU %08llu invalid vat code %02x", static_cast<unsigned long long>(it.PluID),
              it.VATBand);
  return '0';
}

// --- Settings and texts -----------------------------------------------------------------------------

int CashRspVersion() {
  int v = 0;
  CfgSysGetInt("CashRspVers", &v);
  return v == 0 ? 3 : v;
}

// Builds the new settings in a local copy and takes the lock only to replace the shared one, so
// readers never wait for the database.
void CashRspLoadSettings() {
  Settings s;
  int d = 0;
  CfgSysGetInt("CashRspDescriptions", &d);
  s.descriptions = d != 0;
  CPayMeth pm;
  // Used as an "if": the break keeps only the first row, the type 10 method with the lowest
  // number.
  for (int ok = pm.MoveFirst("SELECT * FROM PayMeths WHERE PaymentType=10 ORDER BY PymNo"); ok && !pm.EndOfFile();) {
    s.accountPymNo = pm.m_Rec.PymNo;
    s.accountName = std::string(pm.GetName(0)).substr(0, 27);
    break;
  }
  s.gsMode = Ini("CASHRSP_GSMODE", 0);
  IniGetString(nullptr, "CASHRSP_CHARFILTER", s.charFilter);
  std::lock_guard<std::mutex> hold(SettingsLock());
  Cached() = s;
  // Set last, after the copy, so a thread that finds it true reads loaded settings.
  Loaded() = true;
}

// O'Brien becomes 'O''Brien', and an empty text becomes '' and not an empty field.
std::string CashRspFilterText(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  const std::string filter = Current().charFilter;
  // Runs over the finished field, so a filter that holds the quote blanks the quotes too.
  // Characters are replaced one for one; with ';' in the filter, a;b becomes 'a b'.
  for (char& c : out)
    if (c == '\r' || c == '\n' || (c != ' ' && filter.find(c) != std::string::npos)) c = ' ';
  return out;
}

std::string CashRspProductText(uint64_t plu) {
  if (!Current().descriptions) return "";
  std::string text;
  return CashRspFilterText(ProductDescription(text, plu));
}

std::string CashRspPromoText(int promo) {
  if (!Current().descriptions) return "";
  CPromo p;
  std::string text;
  // Promotion 0 or one that is not found leaves the text empty, which exports as ''.
  if (promo >= 1 && p.Equ(promo)) p.GetField("Description", text);
  return CashRspFilterText(text);
}

std::string CashRspMixMatchText(int offer) {
  if (!Current().descriptions) return "";
  CMixMatchPlus mm;
  std::string text;
  if (mm.Equ(offer)) mm.GetField("Description", text);
  // Commas in offer names become semicolons before quoting, as MMExtra does for the same names.
  std::replace(text.begin(), text.end(), ',', ';');
  return CashRspFilterText(text);
}

std::string CashRspPaidIoText(int paidIn, int number) {
  if (!Current().descriptions) return "";
  std::string text;
  SysValueGetString(paidIn ? "PAIDIO.IN" : "PAIDIO.OUT", number, text);
  return CashRspFilterText(text);
}

std::string CashRspBarcode(uint64_t plu) {
  CBarc barcode;
  std::string text;
  if (barcode.OpenGet(Format("SELECT * FROM Barcodes WHERE PLU=%llu", static_cast<unsigned long long>(plu)).c_str()))
    barcode.GetField("Barcode", text);
  text = brenlo::text::TrimRight(text);
  // Only short codes are padded: the eight digits 50123456 become 0000050123456, and codes of 13
  // or more characters stay as they are.
  if (!text.empty() && text.size() < 13) text.insert(0, 13 - text.size(), '0');
  return LineSafe(text);
}

std::string CashRspCategoryList(int promo) {
  const PromoEntry* e = PromoTableEntry(promo);
  if (!e) return ",";
  bool all = true;
  std::string list;
  for (int c = 1; c <= 100; ++c) {
    const bool on = e->rec.AnalysisCats[c - 1] != 0;
    // Category 1 does not count towards "all": with 2..100 on, the result is ",0" whether 1 is on
    // or off. Categories 1, 4 and 9 alone give ",1;4;9".
    if (c >= 2 && !on) all = false;
    if (on) list += (list.empty() ? "" : ";") + std::to_string(c);
  }
  return all ? ",0" : "," + list;
}

int PromoExportAsPlu(int promo) {
  // Any value but 0 here applies to every promotion and hides the settings of the single ones.
  const int all = Ini("EXPORT_PROMO_AS_PLU", 0);
  if (all) return all;
  return Ini(Format("EXPORT_PROMO%d_AS_PLU", promo).c_str(), 0);
}

void PromoRulesReaderSet(int (*reader)(const char* key)) { RulesReader() = reader; }

// "PROMORULES2018" wins whatever "PROMORULES2017" holds. Level 0 turns off the promotion
// breakdown, and WriteBreakdown reads the offers' results only above level 2.
int PromoRulesLevel() {
  auto read = [](const char* key) { return RulesReader() ? RulesReader()(key) : MasterRulesInt(key, 0); };
  if (read("PROMORULES2018")) return 3;
  return read("PROMORULES2017");
}

void CashRspWriteVersionLines(SpoolJob* job) {
  const int v = CashRspVersion();
  if (v >= 14) PutLine(job, Format("$CASHRSP_VERSION %d", v));
  if (v >= 21) PutLine(job, Format("$APPL %d", CanteenMode() ? 2 : 1));
}

// Replaces the whole sale body for a wastage: one head and its plain items, without payments,
// discounts or voided lines. PostTransactionBody comes here only from version 10 on, so the fields
// of older versions are written without a test.
void CashRspWriteWastage(SpoolJob* job, const CTransaction& t, std::time_t reference) {
  // A voided wastage writes no records at all.
  if (t.head.StateFlags & trnflags::kVoid) return;
  const int v = CashRspVersion();
  int32_t amount = 0;
  float quantity = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    // Leaves out lines by their price, where WriteTran goes by their amount.
    if (it.Price == 0 || IsVoid(it)) continue;
    amount += it.Amount;
    quantity += it.Quantity;
  }
  std::string head = Format("$WAST,%s,%d,%.7g,%d,%d,%d,%s,%s,%d", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(),
                            static_cast<int>(t.head.TblNo), static_cast<double>(quantity), t.head.ncovers, t.ItemCount(), amount,
                            DateText(reference).c_str(), TimeText(reference).c_str(), static_cast<int>(t.head.SrvNo));
  if (v >= 23) head += "," + DateText(t.head.TradingDate);
  if (v >= 24) head += "," + EmailField(t.Email());
  if (v >= 26) head += "," + ReasonFields(t, 4, -1);
  if (v >= 27) head += ",";
  if (v >= 29) head += IsReversed(t) ? ",R" : ",N";
  PutLine(job, head);
  ProductCache products;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (IsVoid(it) || IsST(it) || IsLO(it) || IsMMLine(it) || IsSubtotalVoid(it) || !DiscKindNone(it) ||
        IsExcluded(it) || it.Promotion != 0)
      continue;
    const ProductFacts& prod = products.Get(it.PluID);
    // Unlike in a sale, a product that no longer exists is dropped here, without a log line.
    if (!prod.present) continue;
    const int band = it.PriceBandIx < 10 ? it.PriceBandIx : 1;
    const std::string& barcode = products.Barcode(it.PluID);
    // Department and price come from different places: the department from the product record, the
    // price from the line as it was entered.
    std::string line = Format("$ITEM,%08llu,%d,%.7g,%d,%d,%c,%s,", static_cast<unsigned long long>(it.PluID),
                              prod.dept, static_cast<double>(it.Quantity), band, it.Price,
                              it.VATBand == 255 ? '0' : static_cast<char>('A' + it.VATBand),
                              (it.LineFlags & itemflags::kRefund) ? "R" : "");
    line += Format(",%d,%d,%d", products.Group(prod.dept), (it.ItemFlags & itemflags::kPriceByHand) ? 1 : 0,
                   prod.prices[static_cast<size_t>(band)]);
    line += Format(",%d", it.Amount);
    // The barcode field is written even when it is empty, so the columns after it stay in place.
    line += "," + barcode;
    line += Format(",%u,%d", it.DepositID, it.DiscShare);
    if (v >= 14) line += Reference(t, it, v, false);
    // The line's own server, 0 included; nothing is carried over from earlier lines as in
    // WriteItems.
    if (v >= 16) line += Format(",%d", it.ServerID);
    if (v >= 17) line += Format(",%d", it.ProdCat + 1);
    if (v >= 18) line += IsMMItem(it) ? Format(",%d,%d", it.MMNo, OfferAction(it.MMNo)) : std::string(",0,0");
    if (v >= 19) {
      int number = 0;
      std::string text;
      if (it.LineFlags & itemflags::kRefund) t.GetReason(3, i, &number, &text);
      line += Format(",%s,%s,%s,%d,", VoidTiming(it), DateText(it.DateTime).c_str(), TimeText(it.DateTime).c_str(),
                     number) +
              CashRspFilterText(text);
    }
    if (v >= 20) line += "," + ProductTextField(Current(), prod);
    if (v >= 21) line += Format(",%d", it.ProdType);
    if (v >= 22) line += (it.PromoFlags & itemflags::kVoidWastage) ? ",W" : ",";
    if (v >= 26) line += std::string((it.LineFlags & itemflags::kVip) ? ",V," : ",,") + ReasonFields(t, 6, i);
    PutLine(job, line);
  }
}

// Writes the records in the order head, payments, discount summaries, voided promotions, items,
// paid-in/out, breakdown and offer results. Settings and rules level are read once here and passed
// down, so one body does not mix two configurations.
int CCashRsp::PostTransactionBody(SpoolJob* job, CTransaction& tran, std::time_t reference, int includeVoided) {
  const int v = CashRspVersion();
  if (v >= 10 && (tran.head.StateFlags & trnflags::kWastage)) {
    CashRspWriteWastage(job, tran, reference);
    return 1;
  }
  const Settings s = Current();
  const int rulesLevel = PromoRulesLevel();
  // Must run before the first record: the totals, items and breakdown all read the lines that it
  // may recompute.
  if ((v >= 28 && rulesLevel != 0) || CTransaction::DiscCalculMode() != 0) tran.RecalcPromos();
  WriteTran(job, tran, reference, v);
  const int32_t netSum = WritePayments(job, tran, v, s);
  // A room settlement ends after one item that stands for the net of the payments; its own lines
  // are not exported.
  if (tran.head.ExtraFlags & trnflags::kRoomAccountSettle) {
    WriteRoomSettlement(job, tran, v, netSum);
    return 1;
  }
  WriteDiscountSummaries(job, tran, v, s);
  if (v >= 12) WriteVoidPromotions(job, tran, v);
  ProductCache products;
  WriteItems(job, tran, v, includeVoided, s, rulesLevel, products);
  if (v >= 13 && (tran.head.StateFlags & trnflags::kPaidInOut)) WritePaidInOut(job, tran, v, includeVoided);
  if (v >= 28 && rulesLevel != 0) WriteBreakdown(job, tran, rulesLevel);
  if (v >= 32) MMExtra(job, tran);
  return 1;
}

// Merges the results first, so each offer, product and split gives one record. Two results of
// offer 5 for the same product and split, with 1 and 2 units, become one record of 3 units.
void CCashRsp::MMExtra(SpoolJob* job, const CTransaction& t) {
  std::vector<GXResult> merged;
  for (int i = 0; i < t.MMCount(); ++i) {
    const GXResult& r = *t.GetMMResult(i);
    auto same = std::find_if(merged.begin(), merged.end(), [&](const GXResult& m) {
      return m.MMNo == r.MMNo && m.Plu == r.Plu && m.SplitWays == r.SplitWays;
    });
    if (same == merged.end()) {
      // The first result of a group supplies the fields that are not added up, such as the action,
      // and fixes the group's place in the output.
      merged.push_back(r);
    } else {
      same->Share += r.Share;
      same->Value += r.Value;
      same->Units += r.Units;
    }
  }
  const int v = CashRspVersion();
  ProductCache products;
  for (const GXResult& r : merged) {
    CMixMatchPlus offer;
    std::string desc = "???";
    int64_t param = 0;
    if (offer.Equ(r.MMNo)) {
      desc.clear();
      offer.GetField("Description", desc);
      long long p = 0;
      uint64_t up = 0;
      if (offer.GetField("MMParam1", up)) p = static_cast<long long>(up);
      param = p;
    }
    std::replace(desc.begin(), desc.end(), ',', ';');
    int32_t actionValue = 0;
    // Only for action 3 is the offer's first parameter a promotion number. Its value is then
    // looked up in the cached table, and a promotion that is missing is logged and reported as 0.
    if (r.MMAction == 3) {
      const PromoEntry* e = PromoTableEntry(static_cast<int>(param));
      if (e) {
        actionValue = e->rec.Value;
      } else {
        LogPrintf("CCashRsp::MMExtra bad MM(%d) promno %lld", r.MMNo, static_cast<long long>(param));
      }
    }
    // A product that is not found still gets its record, with category 0 and '?' as the VAT
    // letter.
    const ProductFacts& prod = products.Get(r.Plu);
    std::string line = Format("$MMDISC,%llu,%d,%s,%d,%.7g,%d,%d,%d,%d,%c", static_cast<unsigned long long>(r.Plu),
                              r.MMNo, LineSafe(desc).c_str(), r.Share, static_cast<double>(r.Units), r.Value,
                              r.MMAction, actionValue, prod.present ? prod.prodCat : 0,
                              prod.present ? static_cast<char>('A' + prod.vat) : '?');
    if (v >= 33) line += Format(",%lld", r.MMAction == 3 ? static_cast<long long>(param) : 0LL);
    if (v >= 39) line += Format(",%d", r.SplitWays);
    PutLine(job, line);
  }
}
