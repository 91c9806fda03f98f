// The product sale: the one operation that puts a product into the current transaction. It runs
// every check that can refuse the sale in a fixed order (each refusal shown before it returns),
// opens the transaction when none is open, builds and prices the item, adds it or merges it into the
// last item, and writes its audit entry and sales log line.
#pragma once
#include <cstdint>
#include <string>

class CProduct;
class CTransaction;
struct item5_def;

// Result codes of SellPlu.
namespace sellplu {
constexpr int kSold = 0, kNotSold = 1, kRefused = 2, kFractionalQty = 10, kNoFoodTable = 19,
              kTableLimit = 20, kStaffRefused = 21, kSeatSplit = 759, kSoldOut = 760,
              kCustomerUnknown = 780, kAgeNotVerified = 787, kFollowOnAlone = 790, kExtQuantity = 791,
              kTopUpNotAlone = 792, kIntoTopUp = 793, kAllergen = 797, kValueTooLarge = 999;
}

// Sells `product` at the sale quantity (g_TradingQuantity). `enteredPrice` is a price typed before
// the key (0 none); `consolidated` receives 1 or 2 when the item was merged into the last item (1 when
// that item waits for its stock booking), else 0; `item` receives the new item; `followOn` marks a
// sale that belongs to the previous one; `listMark` goes into the item's list mark.
int SellPlu(CProduct& product, int32_t enteredPrice, int* consolidated, item5_def* item, int followOn,
            int listMark);

// The free text of the last item typed by the operator; false when cancelled.
bool FreeTextEntry();
// The price typed for a product (the default shown, 0: "Unpriced item"); false when cancelled.
bool PriceEntry(int32_t defaultPrice, const char* label, int32_t* price);
// The open-price line's text for a quantity and a unit price in pence, by "OPENPRICE_ITEM_FORMAT".
std::string OpenPriceText(double quantity, int32_t price);
// The open-price line after the last item: its quantity at its unit price, by "OPENPRICE_ITEM_FORMAT".
bool OpenPriceLineAdd(CTransaction& t);
// The table tools a sale calls (till/trading/tables): the food-table prompt, which asks the table a food
// item needs; the table's spend limit, checked for the value a sale adds.
int FoodTableRequired();
bool TableLimitCheck(int32_t addedValue);
// Nonzero when a sale may be added: after a subtotal promotion only with "SALEAFTERPROMO" (refused with
// "Sale not allowed after subtotal adjustment").
int SaleCheck();
