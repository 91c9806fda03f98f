// What the operator sees of the per-product stock limits: a sale beyond a product's stock is refused,
// or sold anyway under the oversell authorisation, as the limits' mode says.
#pragma once
#include <cstdint>

// Tells that the stock of a PLU is short (authorise 0: always 0), or asks to sell it anyway and has
// the oversell authorised (function 100): 1 when granted. Filled into the transaction's hooks.
int StockShortAsk(uint64_t plu, float stock, int authorise);

// The stock counters' messages, through the payments' tag helpers: "STK1" (quantity, current level) in
// a message box, "STK2" (result) as a yes/no question, "STK3" (stock id) on the prompt line.
void StockCounterShort(int quantity, int current);
bool StockCounterAsk(int result);
void StockCounterPrompt(int id);
