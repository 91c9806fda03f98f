// Money received on account as the till rings it up: the amount typed on the numeric pad and the
// sale's "Received on Account" line.
#pragma once
#include <cstdint>

class CTransaction;

// "Enter amount received" on the numeric pad, two decimals and at most 8 digits: true with the amount in
// pence ((entry + 0.001) x 100, cut to whole pence), false when cancelled.
bool AmountReceivedEntry(int32_t* amount);
// The first line of the sale, not voided, that carries the account mark; its position in `offset`.
bool TranHasAccountItem(const CTransaction& sale, int* offset);
