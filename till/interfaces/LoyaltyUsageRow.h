// The record object of the LoyUsage table on this till's operational database (the master's), shared
// by the usage periods and the day's credit rows.
#pragma once
#include <cstdint>
#include <string>

#include "till/interfaces/LoyaltyUsage.h"
#include "till/opdb/TotTable.h"

class CLoyUsage : public CKWTotTable {
 public:
  CLoyUsage() {
    m_TableName = "LoyUsage";
    SetDefaultTill();
  }
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override { return 1; }
  void SetDefaultTill() override { m_Till = 0; }
  // The current row as the handed-out record.
  loyusage_def Record() const;

  std::string ID;
  int32_t UsageType = 0;
  std::time_t StartDate = 0;
  double StartDateOle = 0;
  int32_t Usage = 0, CreditInitial = 0;
};
