/*
 * Reads products through a cache that also keeps misses, so an unknown PLU costs one database
 * lookup until Clear.
 */
#include "till/transaction/ProductFacts.h"

#include "db/records/CatalogueRecords.h"

const ProductFacts& ProductFactsCache::Get(uint64_t plu) {
  const auto known = facts_.find(plu);
  if (known != facts_.end()) return known->second;
  ProductFacts facts;
  CProduct product;
  if (product.Equ(plu)) {
    facts.found = true;
    facts.description = product.GetDescription();
    facts.prodType = product.m_Rec.ProdType;
    facts.prodCat = product.m_Rec.ProdCat;
    facts.dept = product.m_Rec.Dept;
    facts.discount = product.m_Rec.Discount;
    for (int band = 0; band < 10; ++band) facts.prices[band] = product.getPrice(band);
  }
  // Later insertions leave the returned reference valid; Clear ends it.
  return facts_.emplace(plu, std::move(facts)).first->second;
}
