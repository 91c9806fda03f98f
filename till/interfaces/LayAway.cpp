/*
 * Refuses six key codes with a message while the lowest flag bit of the sale's member is set, and
 * passes everything else.
 */
#include "till/interfaces/LayAway.h"

#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

int LayAwayCheck(const CTransaction* sale, uint16_t code) {
  if (!sale || !(sale->member.Flags & 1)) return 1;
  switch (code) {
    case 257: case 273: case 369: case 381: case 1546: case 15361:
      GlobalMsgBox().MessageOk("${N} Pexon POS Loyalty", "%s", "Operation not permitted (no lay-away)");
      return 0;
    default:
      return 1;
  }
}
