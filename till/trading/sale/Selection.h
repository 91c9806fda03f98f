// Product selection through key lists (the CYQList2 members are declared with the list) and the
// dispatcher's product commands: product keys, scanned products and the PLU key reach SellPlu
// through the current list or the proxy list, and ListSellProcess finishes a pending selection.
#pragma once
#include <cstdint>

class CProduct;
struct InputEvent;

// 0 when a quantity above 1 is not allowed for the product (one of its follow-on lists takes more
// than one item).
int CheckFollowOnQuantity(CProduct& product);
// Ends the chain of follow-on lists.
void SelectionChainEnd();
// Whether a chain of follow-on lists is running.
bool SelectionChainRunning();
// Once the trading list, or the list a running chain started from, is current again, the chain of
// follow-on lists and the modifier-follow state end and the item list selects lines again.
void ListSelectionReset();
// Lets the key-list stack finish a pending selection.
void ListSellProcess();
// The dispatcher's product commands (classes 10 and 21, the PLU key 259, list codes 1540 and 1541);
// true when the code was one of them.
bool SaleKeyCommand(const InputEvent& event);
// The EAN key (a scanned code leaves its digits in the numeric entry): the code is looked up and its
// product sold through the proxy list at the code's price (0: the product's own price).
void EanCommand();
// A product sold through the proxy list as its key would sell it, at a price in pence that overrides
// the product's own (0 none); the sale is saved and the item list refreshed.
void ProxySellProduct(uint64_t plu, int32_t price);
