#include "till/printing/ItemValue.h"

#include <cmath>

#include "db/records/CatalogueRecords.h"

int32_t ItemValueAtPriceBand(const item5_def& item) {
  if (item.ItemFlags & (itemflags::kPriceByHand | itemflags::kNoPrice)) return item.Amount;
  CProduct prod;
  if (!prod.Equ(item.PluID)) return item.Amount;
  const double value = std::round(static_cast<double>(item.Quantity) * prod.getPrice(item.PriceBandIx));
  const int32_t v = static_cast<int32_t>(value);
  return (item.LineFlags & itemflags::kRefund) ? -v : v;
}
