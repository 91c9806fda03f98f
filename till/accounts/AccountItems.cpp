/*
 * Scans a sale for its first item not void and flagged kReceivedOnAccountMark; offset stays
 * untouched when there is none.
 */
#include "till/accounts/AccountItems.h"

#include "till/transaction/Transaction.h"

bool TranHasAccountItem(const CTransaction& sale, int* offset) {
  for (int i = 0; i < sale.ItemCount(); ++i) {
    const item5_def* it = sale.GetItem(i);
    if (!it || IsVoid(*it) || !(it->PluFlags & kReceivedOnAccountMark)) continue;
    if (offset) *offset = i;
    return true;
  }
  return false;
}
