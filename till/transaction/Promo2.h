// Promotions as the transaction's totals ask about them: whether a promotion exists and whether its
// product filter takes a line. The promotion records themselves are read from the Promos table by
// the promotions code, which defines them here.
#pragma once
#include <vector>

#include "till/transaction/TrnRecords.h"

class CPromo2 {
 public:
  // Selects promotion `number`; nonzero when it exists.
  int Equ(int number);
  // True when the promotion's product filter takes the item (its analysis category).
  bool ItemInFilterItem(const item5_def& item) const;

  // Promotion `number` exists; `categories` lists the 0-based analysis categories it takes (empty:
  // every category).
  static void Define(int number, const std::vector<int>& categories);
  static void ForgetAll();

 private:
  int number_ = 0;
  std::vector<int> categories_;
};
