// Deposits sold at the till: the deposit dialog enters the deposit (or, in refund mode, chooses the
// stored one to refund) and the deposit product is sold at its value, one item per deposit.
#pragma once
#include <cstdint>

// Sells `count` deposits of the deposit product `plu` for the customer and booking (0 none): the first
// entered in the dialog, the others made with its details. 1 when all were sold, the last number in
// `deposit`. A count outside 1 to 50 is refused before the dialog opens.
int DepositSell(uint64_t plu, int32_t& deposit, int customer, int booking, int count);
// A product key of a deposit product: DepositSell without customer and booking.
int DepositSellFromKey(uint64_t plu, int count);
// A deposit sale for booking `booking` and customer `customer` (0 none) of the system's booking deposit
// product; once sold, the sale is saved and handed to the registry and the booking manager told to
// close, so the sale goes on at the trading screen. True when started.
bool NewBookingDeposit(int32_t booking, int customer);
