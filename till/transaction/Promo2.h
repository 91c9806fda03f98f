// The till's promotion record: the Promos row (type, rate or amount, minimum total, usage, VAT split,
// product filter) with the columns the till reads by name (time-plan mode, gate).
#pragma once
#include <cstdint>

#include "db/records/SalesRuleRecords.h"
#include "till/transaction/TrnRecords.h"

class CPromo2 : public CPromo {
 public:
  // Selects promotion `number`; nonzero when its row exists.
  int Equ(int number);

  int Type() const { return m_Rec.Type & 3; }          // 0 discount %, 1 surcharge %, 2 amount off
  int32_t GetPercent() const { return m_Rec.Value; }   // hundredths of a per cent, or minor units
  int32_t Trip() const { return m_Rec.Trip; }          // minimum total (minor units)
  bool SplitsByVat() const { return (m_Rec.Flags & PROM_VAT) != 0; }
  // Usage bit 1: the promotion may be entered by hand on a subtotal (deferred entry included).
  bool ManualEntry() const { return (m_Rec.Usage & 2) != 0; }
  int TimeplanMode() const { return timeplanMode_; }
  int UseGate() const { return useGate_; }

  // True when the promotion's product filter takes the line (analysis category = ProdCat + 1).
  bool ItemInFilterItem(const item5_def& item) const { return ItemInFilter(m_Rec, item); }
  static bool ItemInFilter(const promdet_def& promo, const item5_def& item);

 private:
  int timeplanMode_ = 0;
  int useGate_ = 0;
};
