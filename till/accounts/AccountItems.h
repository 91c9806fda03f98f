// The sale lines of money received on account: their mark and finding one in a sale (the receipt of
// money on account rings them up; a charge to the account refuses a sale that holds one).
#pragma once
#include <cstdint>

#include "till/transaction/TrnRecords.h"

class CTransaction;

// The item's PluFlags bit of a line of money received on account.
constexpr uint16_t kReceivedOnAccountMark = itemflags::kReceivedOnAccount;

// The first line of the sale, not voided, that carries the account mark; its position in `offset`.
bool TranHasAccountItem(const CTransaction& sale, int* offset);
