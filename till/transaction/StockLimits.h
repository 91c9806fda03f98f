// The per-product stock limits as the transaction load uses them.
#pragma once
#include <cstdint>

class C86Feature {
 public:
  // Forgets the products whose sale the stock limits refused (a fresh live transaction was loaded).
  static void ClearRefused();
  static void AddRefused(uint64_t plu);
  static int RefusedCount();
};
