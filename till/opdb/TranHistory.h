// The transaction history table as far as the registry needs it so far: whether a transaction number
// has a row. The history store itself (rows written at consolidation, browsing, reprints) comes with
// the consolidation.
#pragma once
#include <cstdint>

#include "till/opdb/TotTable.h"

class CTranHistory : public CKWTotTable {
 public:
  CTranHistory();

  int GetFields() override { return 1; }
  int PutFields() override { return 1; }
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }

  // 1 when a row of the number exists.
  int FindTrnno(uint32_t number);

  uint32_t m_TrnNo = 0;
};
