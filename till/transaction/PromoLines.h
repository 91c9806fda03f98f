// The promotion lines of a sale as the promotion calculations see them, and what those calculations
// share: the selection of lines and the one product cache of a recalculation.
#pragma once
#include <cstdint>
#include <memory>

#include "till/transaction/ProductFacts.h"
#include "till/transaction/TrnRecords.h"

class CPromo2;

namespace promolines {
// A subtotal promotion line or an item-promotion line.
bool IsPromoLine(const item5_def& it);
// The promotion number a line's PLU encodes (100000000000900 + n); 0 for another PLU.
int PromoOfLine(const item5_def& it);
// The work slot of a line: 0 no band, band + 1; -1 for a band above 5.
int VatSlot(const item5_def& it);
bool IsOfferLine(const item5_def& it);
// The Promos column AllowPromoOnMyPromo of promotion p (0 when it does not exist).
bool AllowPromoOnMyPromo(int p);
bool AllowMyPromoOnPromo(const CPromo2& promo);
// "PROMOAPPLYALL%d": promotion p also goes on products whose Discount is 0.
bool ApplyAll(int p);
constexpr int kProdTypeNoPromo = 30;   // products of this type never take part in a promotion
// The selection the calculations share: a line whose product is missing (logged by `who`), that may
// not be discounted, or that an offer discounted already (unless `mmAllowed`), never joins a base.
bool Selectable(const item5_def& it, ProductFactsCache& products, uint32_t trnNo, const char* who, bool mmAllowed,
                bool applyAll);

// The calculation's product cache: the one a recalculation keeps, or one of its own.
struct CalcProducts {
  explicit CalcProducts(ProductFactsCache*& slot) : slot_(slot) {
    if (!slot_) {
      own_ = std::make_unique<ProductFactsCache>();
      slot_ = own_.get();
    }
  }
  ~CalcProducts() {
    if (own_) slot_ = nullptr;
  }
  CalcProducts(const CalcProducts&) = delete;
  CalcProducts& operator=(const CalcProducts&) = delete;
  ProductFactsCache& Get() { return *slot_; }
  ProductFactsCache*& slot_;
  std::unique_ptr<ProductFactsCache> own_;
};
}  // namespace promolines
