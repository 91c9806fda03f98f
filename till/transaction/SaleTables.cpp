/*
 * Loads the sale tables in turn; an error in the PLU modifiers returns at once, before anything
 * else is loaded or written.
 */
#include "till/transaction/SaleTables.h"

#include "till/base/ConfigCache.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/PromoPackage.h"

int SaleTablesLoad() {
  if (const int rc = PluModLoadAll(); rc != 0) return rc;
  ExchLoadAll();
  PromoLoadAll();
  LoadPromoOptions();
  EnsureMMProducts();   // the rows that name the deal lines
  EnsurePackageProducts();
  return 0;
}
