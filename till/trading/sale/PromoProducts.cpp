/*
 * Keeps the system products of the promotions in step with the promotions, and words the subtotal
 * adjustment lines. Both builds, one from the Promos rows and one from the table in memory, end in
 * the same writer, which adds or updates a product and its description. The wording goes the other
 * way: it turns a line's product number back into a promotion number and looks up the name.
 */
#include "till/trading/sale/PromoProducts.h"

#include <algorithm>
#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/trading/DefaultAnalysis.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint64_t kDifferSubtotalProduct = syspl::kBase + 800;
constexpr size_t kShortName = 18;

std::string PromoName(const promdet_def& rec) {
  return std::string(rec.Description, strnlen(rec.Description, sizeof rec.Description));
}

// Finds or adds the system product and gives it the name, the default category and the discount mark.
void SystemProductWrite(uint64_t plu, const std::string& name, int discount) {
  CProduct product;
  prod_def rec{};
  // A product already on file starts from its stored record, so the fields not set below keep
  // their values.
  if (product.Equ(plu)) rec = product.m_Rec;
  rec.PLU = plu;
  const std::string shortName = name.substr(0, kShortName);
  // Zeroed first and filled to at most one byte short of the field, so a shorter name leaves no
  // old letters behind and the text stays terminated.
  std::memset(rec.Description, 0, sizeof rec.Description);
  std::memcpy(rec.Description, shortName.data(), std::min(shortName.size(), sizeof rec.Description - 1));
  rec.ProdType = itemflags::kProdTypeSystem;
  rec.ProdCat = static_cast<int8_t>(GetDefaultAnalysis());
  rec.Discount = static_cast<uint16_t>(discount);
  product.SetDescription(shortName.c_str());
  product.AddUpdate(rec, 0);
  ProductSetDescription(plu, shortName.c_str());
}

void PromoProductsWrite(int n, const std::string& name) {
  SystemProductWrite(syspl::kSubtotalPromo + static_cast<uint64_t>(n), name, 1);
  SystemProductWrite(syspl::kDeferredPromo + static_cast<uint64_t>(n), name, 0);
}

// The promotion number of a promotion line (system product 100000000000900 + 1 to 99), else 0.
int PromoLineNumber(const item5_def& it) {
  // Tested before the unsigned subtraction: base + 7 gives 7, while the base itself and base + 100
  // give 0.
  if (it.PluID <= syspl::kSubtotalPromo || it.PluID > syspl::kSubtotalPromo + 99) return 0;
  return static_cast<int>(it.PluID - syspl::kSubtotalPromo);
}

bool OfKind(const item5_def& it, int kind) {
  if (kind == 2) return SubtotalKind(it) == 2;
  return SubtotalKind(it) == 1 || DifferKind(it) == itemflags::kDifferItemPromo;
}

}  // namespace

void PromoProductsBuild() {
  CPromo rows;
  for (int ok = rows.MoveFirst(); ok && !rows.EndOfFile(); ok = rows.MoveNext())
    if (rows.m_Rec.PromNo >= 1 && rows.m_Rec.PromNo <= 99) PromoProductsWrite(rows.m_Rec.PromNo, PromoName(rows.m_Rec));
}

void PromoProductsBuildFromMemory() {
  for (int n = 1; n <= 99; ++n) {
    // Numbers without an entry or a name are skipped; their products stay as they are.
    const PromoEntry* e = PromoTableEntry(n);
    if (e && !PromoName(e->rec).empty()) PromoProductsWrite(n, PromoName(e->rec));
  }
  SystemProductWrite(kDifferSubtotalProduct, "Differ subtotal", 1);
}

std::string DiscountLineText(int kind) { return TranIsOpen() ? DiscountLineText(CurrentTran(), kind) : ""; }

std::string DiscountLineText(const CTransaction& t, int kind) {
  std::string name;
  bool named = false;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (IsVoid(it) || !OfKind(it, kind)) continue;
    if (named) {
      if (kind == 2) return "LOYALTY";
      // A second live line after a named one: the sign of the sum over all lines of the kind
      // decides, so -500 and +200 give "DISCOUNT", and a sum of 0 gives "SURCHARGE".
      int64_t adjustment = 0;
      for (int j = 0; j < t.ItemCount(); ++j)
        if (!IsVoid(*t.GetItem(j)) && OfKind(*t.GetItem(j), kind)) adjustment += t.GetItem(j)->Amount;
      return adjustment < 0 ? "DISCOUNT" : "SURCHARGE";
    }
    const int n = PromoLineNumber(it);
    CPromo2 promo;
    if (n == 0 || !promo.Equ(n)) continue;
    // Ends the search at once, whatever lines follow. DiscRate is in hundredths of a percent: 1250
    // gives "12.5% Name".
    if (promo.Type() != 2 && promo.GetPercent() != 0)
      return brenlo::text::Format("%g%% %s", it.DiscRate / 100.0, PromoName(promo.m_Rec).c_str());
    name = PromoName(promo.m_Rec);
    named = true;
  }
  return name;
}
