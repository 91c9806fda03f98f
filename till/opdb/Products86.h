// The stock-limit table of the master till: one row per product under a stock limit, with its
// remaining stock and the number of the change that last set it.
#pragma once
#include <cstdint>

#include "till/opdb/TotTable.h"

class CProducts86 : public CKWTotTable {
 public:
  CProducts86();

  int GetFields() override;
  int PutFields() override;
  int BuildKey() override { return 1; }   // never used through the keyed totals operations
  void SetDefaultTill() override { m_Till = 0; }

  uint64_t PluNo = 0;
  int32_t Stock = 0;      // former whole-number stock, no longer kept
  float fStock = 0;
  int32_t UpdateID = 0;
};
