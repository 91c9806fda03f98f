/*
 * Works out a sale line's value and unit price from its product's band price, falling back to the
 * line's own figures where that price does not apply.
 */
#include "till/transaction/ItemValue.h"

#include <cmath>

#include "db/records/CatalogueRecords.h"

int32_t ItemValueAtPriceBand(const item5_def& item) {
  if (item.ItemFlags & (itemflags::kPriceByHand | itemflags::kNoPrice)) return item.Amount;
  CProduct prod;
  const bool found = prod.Equ(item.PluID) != 0;
  return ItemValueAtPriceBand(item, found, found ? prod.getPrice(item.PriceBandIx) : 0);
}

int32_t ItemValueAtPriceBand(const item5_def& item, bool productFound, int32_t bandPrice) {
  if ((item.ItemFlags & (itemflags::kPriceByHand | itemflags::kNoPrice)) || !productFound) return item.Amount;
  // The quantity can be a fraction, so the result is rounded with halves away from zero: 1.5 at
  // 333 gives 499.5, stored as 500.
  const double value = std::round(static_cast<double>(item.Quantity) * bandPrice);
  const int32_t v = static_cast<int32_t>(value);
  return (item.LineFlags & itemflags::kRefund) ? -v : v;
}

int32_t ItemPriceAtPriceBand(const item5_def& item, bool productFound, int32_t bandPrice) {
  if ((item.ItemFlags & (itemflags::kPriceByHand | itemflags::kNoPrice)) || !productFound) return item.Price;
  return (item.LineFlags & itemflags::kRefund) ? -bandPrice : bandPrice;
}
