// The posting file of the standard hotel interface: the sale appended as "$TRAN", the subtotal and
// loyalty discounts, then one "$IDISC" or "$ITEM" line per posted item, in the line layout of the
// version in use.
#include <ctime>
#include <map>

#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/base/TillUtil.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/transaction/ItemValue.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

// Selections of CTransaction::SumItems.
constexpr int kSumSubtotalDiscounts = 13;
constexpr int kSumLoyaltyDiscounts = 2;

int PromoType(int p) {
  const PromoEntry* e = PromoTableEntry(p);
  return e ? (e->rec.Type & 3) : 0;
}
char PromoLetter(int type) { return type == 2 ? 'M' : (type == 1 || type == 3) ? 'P' : 'D'; }

// The promotion of a promotion PLU; 0 for any other PLU.
int PromoOfPlu(uint64_t plu) {
  if (plu <= syspl::kSubtotalPromo || plu > syspl::kSubtotalPromo + 99) return 0;
  return static_cast<int>(plu - syspl::kSubtotalPromo);
}

// A promotion line: a subtotal or mix-and-match line kind, a deal adjustment, or the promotion mark.
bool IsPromoLine(const item5_def& it) {
  return SubtotalKind(it) != 0 || DifferKind(it) == itemflags::kDifferItemPromo ||
         (it.PromoFlags & itemflags::kDeferredPromo) != 0;
}
bool IsOfferDiscountLine(const item5_def& it) { return (it.ItemFlags & itemflags::kOfferLine) != 0; }
// The customer display's group subtotal line is never part of the totals.
bool IsExcluded(const item5_def& it) { return DifferKind(it) == itemflags::kDifferGroupSubtotal; }

struct PostedProduct {
  bool found = false;
  bool anyPrice = false;
  int32_t prices[10] = {};
  std::string description;
};

class Catalogue {
 public:
  const PostedProduct& Product(uint64_t plu) {
    auto it = products_.find(plu);
    if (it != products_.end()) return it->second;
    PostedProduct& f = products_[plu];
    CProduct prod;
    if (prod.Equ(plu)) {
      f.found = true;
      for (int b = 0; b < 10; ++b) {
        f.prices[b] = prod.getPrice(b);
        if (f.prices[b] != 0) f.anyPrice = true;
      }
      f.description = brenlo::text::TrimRight(prod.GetDescription());
      for (char& c : f.description)
        if (c == ',') c = ' ';
    }
    return f;
  }
  int Group(int dept) {
    auto it = groups_.find(dept);
    if (it != groups_.end()) return it->second;
    CDept d;
    const int g = d.Equ(dept) ? d.m_Rec.GrpNo : 0;
    groups_[dept] = g;
    return g;
  }

 private:
  std::map<uint64_t, PostedProduct> products_;
  std::map<int, int> groups_;
};

std::string Now(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32] = {};
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

}  // namespace

int CHotelStd::PostingVersion() {
  Enable();
  return hotelMode_ && version_ <= 7 ? 8 : version_;
}

std::string CHotelStd::PostingPath(const HotelRoomAccount& account) {
  Enable();
  std::string folder = rspFolder_;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  const std::string name = account.FileIndex == 0 ? Format("%s.POS", account.BookingRef)
                                                  : Format("%s.%d", account.BookingRef, account.FileIndex);
  return folder + name;
}

bool CHotelStd::WritePosting(const HotelRoomAccount& account, CTransaction& tran, int& error) {
  const int v = PostingVersion();
  error = 0;
  brenlo::text::TextFileWriter out;
  const std::string path = HotelRefUsableAsName(account.BookingRef) ? brenlo::paths::Map(PostingPath(account)) : "";
  if (path.empty() || !out.Open(path, true)) {
    LogPrintf("CHotelStd::WritePosting: cannot open the posting file of reference \"%s\"", account.BookingRef);
    error = kHotelPostingFailed;
    return false;
  }
  Catalogue catalogue;

  int32_t valueSum = 0;
  double quantitySum = 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (IsVoid(it) || it.Price == 0 || IsExcluded(it)) continue;
    valueSum += it.Amount;
    quantitySum += it.Quantity;
  }
  out.WriteLine(Format("$TRAN,%s,%d,%.7g,%d,%d,%ld,%s,%s,%d", TrnnoText(tran.head.TrnNo), static_cast<int>(tran.head.TblNo),
                       quantitySum, tran.head.ncovers, tran.ItemCount(), static_cast<long>(valueSum),
                       Now("%d/%m/%y").c_str(), Now("%H:%M:%S").c_str(), static_cast<int>(tran.head.SrvNo)));

  if (!hotelMode_) {
    const struct {
      int selection;
      const char* tag;
    } kinds[] = {{kSumSubtotalDiscounts, "$SDISC"}, {kSumLoyaltyDiscounts, "$LDISC"}};
    for (const auto& k : kinds) {
      int32_t total = 0, bands[6] = {}, sums[99] = {};
      tran.SumItems(k.selection, &total, bands, sums, nullptr);
      for (int p = 1; p <= 99; ++p) {
        const int32_t amount = sums[p - 1];
        if (amount == 0 || GetPromoExportPlu(p) == 1) continue;
        const int type = PromoType(p);
        const long value = type == 2 ? -static_cast<long>(amount) : static_cast<long>(PromoPercentByNo(p, tran));
        out.WriteLine(Format("%s,%ld,%c,%ld", k.tag, static_cast<long>(amount), PromoLetter(type), value));
      }
    }
  }

  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (IsVoid(it)) continue;
    int dept = it.dptno;
    bool promoItem = false;
    const bool promoLine = IsPromoLine(it);
    if (promoLine) {
      const int p = PromoOfPlu(it.PluID);
      if (p != 0 && (hotelMode_ || GetPromoExportPlu(p) != 0)) {
        promoItem = true;
        if (const PromoEntry* e = PromoTableEntry(p)) dept = e->rec.DptNo;
      }
    }
    if (promoLine && !promoItem) continue;
    if (IsOfferDiscountLine(it) || IsExcluded(it)) continue;
    const PostedProduct& prod = catalogue.Product(it.PluID);
    if (!prod.found || (!prod.anyPrice && it.Price == 0)) continue;
    std::string line;
    if (it.Promotion != 0) {
      const int type = PromoType(it.Promotion);
      line = Format("$IDISC,%08llu,%ld,%c,%ld", static_cast<unsigned long long>(it.PluID), static_cast<long>(it.Price),
                    PromoLetter(type), type == 2 ? -static_cast<long>(it.Price) : static_cast<long>(it.DiscRate));
    } else {
      const bool refund = (it.LineFlags & itemflags::kRefund) != 0;
      const int band = it.PriceBandIx <= 9 ? it.PriceBandIx : 0;
      const char vat = it.VATBand < 6 ? static_cast<char>('A' + it.VATBand) : '0';
      line = Format("$ITEM,%08llu,%d,%.7g,%d,%ld,%c%s", static_cast<unsigned long long>(it.PluID), dept,
                    static_cast<double>(it.Quantity), it.PriceBandIx,
                    static_cast<long>(ItemPriceAtPriceBand(it, prod.found, prod.prices[band])), vat,
                    refund ? ",R" : "");
      if (v >= 5) {
        if (!refund && !v5Old_) line += ",";
        line += Format(",%ld", static_cast<long>(it.Amount));
      }
      if (v >= 6) line += Format(",%ld", static_cast<long>(it.DiscShare));
      if (v >= 7) line += Format(",%d", catalogue.Group(dept));
    }
    if (v >= 8) line += "," + prod.description;
    out.WriteLine(line);
  }
  if (!out.Close()) {
    LogPrintf("CHotelStd::WritePosting: writing %s failed", path.c_str());
    error = kHotelPostingFailed;
    return false;
  }
  return true;
}
