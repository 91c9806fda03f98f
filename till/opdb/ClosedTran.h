// Rows of the closed transactions the master keeps (table ClosedTrans): the transaction number, 1
// closed or 4 void, and the time of closing in UTC. Written and purged by the transaction registry.
#pragma once
#include <cstdint>
#include <ctime>

#include "till/opdb/TotTable.h"

class CClosedTran : public CKWTotTable {
 public:
  CClosedTran();

  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }

  // The row of a number; 1 when it exists (members filled).
  int FindTrnno(uint32_t number);
  // Adds a row; 1 done.
  int AddRow(uint32_t number, int32_t status, std::time_t utc);

  uint32_t m_TrnNo = 0;
  int32_t m_Status = 0;
  std::time_t m_DateTimeUtc = 0;   // before 1900 or unreadable: 0 (infinitely old)
};
