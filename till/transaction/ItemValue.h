// Values of sale lines as the receipts and the totals show them.
#pragma once
#include <cstdint>

#include "till/transaction/TrnRecords.h"

// A line's value at its price band: for a line priced from its product (not by hand, not without a
// price) the quantity times the product's price of the line's band, negated for a refund line; else, or
// when the product cannot be read, the line's own Amount.
int32_t ItemValueAtPriceBand(const item5_def& item);
// The same for a caller that has read the product itself: whether it was found and its price of the
// line's band.
int32_t ItemValueAtPriceBand(const item5_def& item, bool productFound, int32_t bandPrice);
// The line's unit price at its price band, by the same rule: the product's price of the band (negated
// for a refund line) for a line priced from its product, else the line's own Price.
int32_t ItemPriceAtPriceBand(const item5_def& item, bool productFound, int32_t bandPrice);

// A line the bill lock protects: billed, or (with the kitchen lock, "BILLLOCKONKP" under BillLock)
// sent to any kitchen printer.
bool ItemIsLocked(const item5_def& item, bool kitchenLock);
// Whether a value differs from the second reference (useSecond) or else the first.
bool DiffersInt(bool useSecond, int32_t value, int32_t first, int32_t second);
bool DiffersShort(bool useSecond, int16_t value, int16_t first, int16_t second);
