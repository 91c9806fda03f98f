/*
 * Holds the single shared set of trading values; a reset overwrites it in place, so references to
 * it stay valid.
 */
#include "till/trading/sale/SaleValues.h"

SaleValues& SaleValuesGet() {
  static SaleValues values;
  return values;
}

void SaleValuesReset() { SaleValuesGet() = SaleValues{}; }
