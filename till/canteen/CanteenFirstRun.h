// The state that the first-generation canteen's loops, payment and screen share for one run of the
// program: the remembered keys, the Grab-and-Go flag, the sale number, the saved copy of the sale, the
// panels' rectangles and the fingerprint picture file.
#pragma once
#include <cstdint>
#include <string>

#include "till/canteen/CanteenTrading.h"
#include "touch/KWTouchPlus.h"

class CTransaction;

struct CanteenFirstRun {
  CanteenFunctionCells keys;
  bool grab = false;           // Grab and Go: sale 1's receipt printed twice after its payment
  int saleNo = 0;              // the current table, copied every pass
  bool screenPrepared = false;
  bool rectsKept = false;
  KWTRect itemList{}, panel{};
  std::string pictureFile;     // "%s\Work\FPTMP.BMP"
  bool simulator = false;      // "CanteenSimulator"
  uint32_t lastClosedTrn = 0;  // the last sale settled
};
CanteenFirstRun& CanteenFirst();
// The saved copy of the sale the spend check takes back to.
CTransaction& CanteenFirstSaved();

inline constexpr const char kCanteenFuncBar[] = "FUNCBOT.K";
