// Money received on account as the till rings it up: the special products, the amount typed on the
// numeric pad and the new sale with its "Received on Account" line (found in a sale by TranHasAccountItem).
#pragma once
#include <cstdint>
#include <string>

#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountItems.h"

class CTransaction;

// The special products of money received on account and of a room charge whose sale is lost
// (kReceivedOnAccountPlu, kReceivedOnRoomPlu, kChargedToAccountPlu); made sure of once a process, and
// again in a database that has not got them.
void ReceivedOnAccountProductsEnsure();
// Money received on the customer's account rung up as a new sale (its account reserved meanwhile): true
// when the line was added. The posting follows when the sale is consolidated.
bool CustomerReceiveOnAccount(int32_t customer);

// "Enter amount received" on the numeric pad, two decimals and at most 8 digits: true with the amount in
// pence ((entry + 0.001) x 100, cut to whole pence), false when cancelled.
bool AmountReceivedEntry(int32_t* amount);
