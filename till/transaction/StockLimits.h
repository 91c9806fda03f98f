// The per-product stock limits as the transaction load uses them.
#pragma once
#include <cstdint>

class CTransaction;

class C86Feature {
 public:
  // Books the stock change of line i of a transaction (its sale, or its reversal when voided); force
  // books it even when it was booked before. 1 to go on, 0 to refuse. Without per-product stock limits
  // nothing is booked and every line goes on.
  static int CheckItemAt(CTransaction& tran, int i, int force);

  // Forgets the products whose sale the stock limits refused (a fresh live transaction was loaded).
  static void ClearRefused();
  static void AddRefused(uint64_t plu);
  static int RefusedCount();
};
